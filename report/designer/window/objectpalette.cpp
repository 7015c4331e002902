// The object palette: the vertical tool bar at the window's left with the
// tools, the band button and one button per registered object class or
// category; choosing a class puts the design surface into insertion mode,
// and bands are inserted from the band menu.
#include "report/designer/window/objectpalette.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "platform/graphics/imglist.h"
#include "platform/rtl/list.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolbar.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagepopup.h"
#include "report/designer/window/surfacelink.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/datapage.h"
#include "report/model/dialogcomponent.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// Tag shared by the band button and the five tools. Buttons of registry items carry their registry
// index as tag instead, so the scheme holds only while those indexes stay below 1000.
constexpr int kFixedTag = 1000;
// The pictures of the tools and the band button.
constexpr int kSelectToolPicture = 0, kBandPicture = 1, kHandToolPicture = 27,
              kZoomToolPicture = 28, kTextToolPicture = 29, kFormatToolPicture = 30;

// Menu items are made in the order of kBandItems and captioned by position, so entry i of the
// table must stay item i of BandsPopup.
struct BandItem {
  int Tag;
  const char* Resource;
};
// The band menu: the tag modulo 100 is the band class's number, tags from
// 100 on make a vertical band.
const BandItem kBandItems[] = {
    {0, "2429"},   {1, "2430"},   {2, "2431"},   {3, "2432"},   {4, "2433"},   {5, "2434"},
    {6, "2435"},   {7, "2436"},   {8, "2437"},   {9, "2438"},   {10, "2439"},  {11, "2440"},
    {12, "2441"},  {13, "2442"},  {14, "2443"},  {15, "2444"},  {16, "2445"},  {17, "2446"},
    {104, "2448"}, {105, "2449"}, {106, "2450"}, {107, "2451"}, {108, "2452"}, {112, "2453"},
    {113, "2454"}, {114, "2455"}};
// The bands a page holds once.
constexpr int kSingleBands[] = {0, 1, 2, 3, 15, 16};

// The description a report class gives of itself, asked of a temporary
// instance; empty when the class cannot be made or says nothing of its own.
String ClassDescription(const rtl::TClassInfo* cls) {
  // Only classes derived from TrptComponent are instantiated, since no other has a GetDescription
  // to ask.
  if (!cls || !cls->InheritsFrom(TrptComponent::StaticClass())) return String();
  try {
    std::unique_ptr<rtl::TObject> probe(cls->CreateInstance(nullptr));
    auto* component = dynamic_cast<TrptComponent*>(probe.get());
    if (!component) return String();
    const String text = component->GetDescription();
    // A description equal to the class name counts as none, so ClassHint goes on to the shortened
    // name instead.
    return text == cls->ClassName() ? String() : text;
  } catch (...) {
    return String();
  }
}

// The hint of a class: its string-table text, else the class's
// description, else its name without the library's prefix.
String ClassHint(const TrptObjectItem* item) {
  // ButtonHint holds a string-table key, not the text itself, so it is looked up on each call.
  if (!item->ButtonHint.isEmpty()) return rptGetResources()->Get(item->ButtonHint);
  if (String described = ClassDescription(item->ClassRef); !described.isEmpty()) return described;
  // An item without a class is a category and goes by its category name. A leading "Trpt" is then
  // cut: TrptChild would read "Child".
  String name = item->ClassRef ? item->ClassRef->ClassName() : item->CategoryName;
  if (name.startsWith(QLatin1String("Trpt"))) name = name.mid(4);
  return name;
}

// The categories an item stands for (a category's: its first class's).
TrptObjectCategories CategoriesOf(int index) {
  // The index must be a valid registry position; UpdatePaletteForPage sorts out the buttons with
  // kFixedTag before it asks.
  const TrptObjectCollection& reg = GetObjectRegistry();
  const TrptObjectItem* item = reg.GetObjectItem(index);
  if (item->ClassRef) return item->Category;
  for (int i = 0; i < reg.Count(); ++i) {
    const TrptObjectItem* c = reg.GetObjectItem(i);
    if (c->ClassRef && c->CategoryName == item->CategoryName) return c->Category;
  }
  // A category with no class gets the empty set, which matches no kind of page.
  return {};
}

// Keeps a category off the palette when its button could only open an empty menu.
bool CategoryHasClasses(const String& name) {
  const TrptObjectCollection& reg = GetObjectRegistry();
  for (int i = 0; i < reg.Count(); ++i)
    if (reg.GetObjectItem(i)->ClassRef && reg.GetObjectItem(i)->CategoryName == name) return true;
  return false;
}

}  // namespace

// Both the bar and FPaletteButtons take the new button at the front, so callers add buttons from
// the bottom of the palette to the top. The click handler is left for the caller to set.
ui::TToolButton* TrptObjectPalette::AddPaletteButton(int tag, int imageIndex, const String& hint) {
  auto* b = new ui::TToolButton(&F);
  b->SetStyle(ui::tbsCheck);
  b->SetGrouped(true);
  // One button of the whole palette is down: the band button parts the
  // bar's groups, so the palette raises the others itself (PressButton).
  b->SetAllowAllUp(true);
  b->SetTag(tag);
  b->SetImageIndex(imageIndex);
  b->SetHint(hint);
  b->SetShowHint(true);
  // The words show where the picture is missing.
  b->SetCaption(hint);
  // One button a row.
  b->SetWrap(true);
  // Each new button goes before those already on the bar.
  b->SetParent(F.ObjectsTB1);
  // The list must mirror the bar's top-down order, because BuildObjectPalette later brings the
  // buttons to the front by walking it.
  FPaletteButtons.insert(FPaletteButtons.begin(), b);
  return b;
}

// The first call makes the bar and the two menus; a later call keeps them and replaces only the
// buttons. Since each button goes in front, the reversed steps end as select, hand, zoom, text,
// format, band, then the single classes and last the categories, both in registry order.
void TrptObjectPalette::BuildObjectPalette() {
  if (!F.ObjectsTB1) {
    F.ObjectsTB1 = new ui::TToolBar(&F);
    F.ObjectsTB1->SetName(QStringLiteral("ObjectsTB1"));
    F.ObjectsTB1->SetParent(&F);
    F.ObjectsTB1->SetAlign(ui::alLeft);
    F.ObjectsTB1->SetWrapable(true);
    F.ObjectsTB1->SetWidth(F.ObjectsTB1->ButtonWidth() + 4);
    F.BandsPopup = new ui::TPopupMenu(&F);
    F.BandsPopup->SetName(QStringLiteral("BandsPopup"));
    F.BandsPopup->SetOnPopup([this](rtl::TObject* s) { BandsPopupPopup(s); });
    for (const BandItem& b : kBandItems) {
      auto* item = new ui::TMenuItem(&F);
      item->SetTag(b.Tag);
      item->SetOnClick([this](rtl::TObject* s) { InsertBandClick(s); });
      F.BandsPopup->Items()->Add(item);
    }
    F.ObjectsPopup = new ui::TPopupMenu(&F);
    F.ObjectsPopup->SetName(QStringLiteral("ObjectsPopup"));
  }
  // The tool and band pointers in F refer to these deleted buttons until they are assigned again
  // below, which has to happen before CaptionPalette reads them.
  for (ui::TToolButton* b : FPaletteButtons) delete b;
  FPaletteButtons.clear();
  // The object pictures at the resolution in force, on the palette and in
  // its categories' menu.
  F.ObjectsTB1->SetImages(rptGetResources()->ObjectImages());
  F.ObjectsPopup->SetImages(rptGetResources()->ObjectImages());
  TrptObjectCollection& reg = GetObjectRegistry();
  gfx::TImageList* images = rptGetResources()->ObjectImages();
  // Adds an item's bitmap to the shared pictures once: after that its index is no longer negative,
  // so a rebuild reuses the index rather than adding a second copy.
  auto takeImage = [&](TrptObjectItem* item) {
    if (item->ButtonBmp && item->ButtonImageIndex < 0 && images) {
      item->ButtonImageIndex = images->Add(*item->ButtonBmp);
    }
  };
  auto objectClick = [this](rtl::TObject* s) { ObjectsButtonClick(s); };
  for (int i = reg.Count() - 1; i >= 0; --i) {
    TrptObjectItem* item = reg.GetObjectItem(i);
    // Done for every item, also those that get no button, because the category menu shows the
    // pictures of its classes by the same index.
    takeImage(item);
    if (!item->ClassRef && CategoryHasClasses(item->CategoryName))
      AddPaletteButton(i, item->ButtonImageIndex, ClassHint(item))->OnClick = objectClick;
  }
  // A second pass, after the categories, puts the single classes above them. A class with a
  // category name gets no button here and is reached through its category's menu.
  for (int i = reg.Count() - 1; i >= 0; --i) {
    TrptObjectItem* item = reg.GetObjectItem(i);
    if (item->ClassRef && item->CategoryName.isEmpty())
      AddPaletteButton(i, item->ButtonImageIndex, ClassHint(item))->OnClick = objectClick;
  }
  // The band button and the tools with their pictures (the palette's
  // object pictures); without the picture files they show their words.
  F.ObjectBandB = AddPaletteButton(kFixedTag, kBandPicture, String());
  // Overrides the check style set by AddPaletteButton: this button opens a menu and does not stand
  // for a lasting mode.
  F.ObjectBandB->SetStyle(ui::tbsButton);
  F.ObjectBandB->OnClick = [this](rtl::TObject* s) { ObjectBandBClick(s); };
  F.FormatToolB = AddPaletteButton(kFixedTag, kFormatToolPicture, String());
  F.TextToolB = AddPaletteButton(kFixedTag, kTextToolPicture, String());
  F.ZoomToolB = AddPaletteButton(kFixedTag, kZoomToolPicture, String());
  F.HandToolB = AddPaletteButton(kFixedTag, kHandToolPicture, String());
  F.ObjectSelectB = AddPaletteButton(kFixedTag, kSelectToolPicture, String());
  // The fixed buttons were made with empty hints, so their words come from here, once all six
  // pointers are set.
  CaptionPalette();
  F.ObjectSelectB->SetDown(true);
  for (ui::TToolButton* tool :
       {F.FormatToolB, F.TextToolB, F.ZoomToolB, F.HandToolB, F.ObjectSelectB})
    tool->OnClick = [this](rtl::TObject* s) { ToolButtonClick(s); };
  // The bar shows them top down in the order of the list.
  for (ui::TToolButton* b : FPaletteButtons) b->BringToFront();
  F.ObjectsTB1->Realign();
  if (F.IsPreviewDesigner()) F.ObjectBandB->SetEnabled(false);
}

// Fetches every text anew, so it can be repeated when the strings change. Called before the
// palette is built, it finds null buttons, an empty list and no menu, and does nothing.
void TrptObjectPalette::CaptionPalette() {
  const std::pair<ui::TToolButton*, const char*> tools[] = {
      {F.ObjectSelectB, "2372"}, {F.HandToolB, "2373"},   {F.ZoomToolB, "2374"},
      {F.TextToolB, "2375"},     {F.FormatToolB, "2376"}, {F.ObjectBandB, "2377"}};
  for (const auto& [button, resource] : tools)
    if (button) {
      button->SetHint(rptDesignerStr(resource));
      button->SetCaption(button->Hint());
    }
  const TrptObjectCollection& reg = GetObjectRegistry();
  for (ui::TToolButton* b : FPaletteButtons)
    if (b->Tag() != kFixedTag && b->Tag() >= 0 && b->Tag() < reg.Count()) {
      b->SetHint(ClassHint(reg.GetObjectItem(int(b->Tag()))));
      b->SetCaption(b->Hint());
    }
  // New captions can change the width of buttons that show their words, so the palette is fitted
  // again.
  FitPalette();
  if (!F.BandsPopup) return;
  const String vertical = rptDesignerStr("2447") + QStringLiteral(": ");
  ui::TMenuItem* items = F.BandsPopup->Items();
  // Tags from 100 on get the prefix: the entry {104, "2448"} reads as the text of 2447, a colon
  // and the text of 2448, while {4, "2433"} shows its own text alone.
  for (int i = 0; i < items->Count() && i < int(std::size(kBandItems)); ++i)
    items->Items(i)->SetCaption((kBandItems[i].Tag >= 100 ? vertical : String()) +
                                rptDesignerStr(kBandItems[i].Resource));
}

void TrptObjectPalette::ToolButtonClick(rtl::TObject* sender) {
  // The sender decides the tool; anything but the four buttons named here means the select tool.
  const TrptDesignTool tool = sender == F.HandToolB     ? dtHand
                              : sender == F.ZoomToolB   ? dtZoom
                              : sender == F.TextToolB   ? dtText
                              : sender == F.FormatToolB ? dtFormat
                                                        : dtSelect;
  // A class still waiting to be inserted is dropped before the tool changes.
  F.Workspace->SetInsertion(nullptr, 0, 0, 0);
  F.Workspace->SetTool(tool);
  PressButton(dynamic_cast<ui::TToolButton*>(sender));
}

// Gives the palette its one-button-down rule by raising all the others. A null button is ignored,
// so callers can pass the result of a failed cast.
void TrptObjectPalette::PressButton(ui::TToolButton* pressed) {
  if (!pressed) return;
  pressed->SetDown(true);
  for (ui::TToolButton* b : FPaletteButtons)
    if (b != pressed) b->SetDown(false);
}

// Ending a pending insertion is a separate SetInsertion call, made by the callers that need it.
// The button is pressed even while there is no surface yet.
void TrptObjectPalette::PressSelectTool() {
  PressButton(F.ObjectSelectB);
  if (F.Workspace) F.Workspace->SetTool(dtSelect);
}

// Fits the palette to the current page: any pending insertion ends, the select tool comes back,
// and a button stays visible only if its categories include the page's kind.
void TrptObjectPalette::UpdatePaletteForPage() {
  if (!F.ObjectsTB1) return;
  F.Workspace->SetInsertion(nullptr, 0, 0, 0);
  PressSelectTool();
  TrptPage* page = F.Page();
  const bool dialog = dynamic_cast<TrptDialogPage*>(page) != nullptr;
  const bool data = dynamic_cast<TrptDataPage*>(page) != nullptr;
  const bool dmp = dynamic_cast<TrptDMPPage*>(page) != nullptr;
  for (ui::TToolButton* b : FPaletteButtons) {
    // The select tool is passed over, so it stays available on every page and even without one.
    if (b == F.ObjectSelectB) continue;
    bool visible = false;
    if (page) {
      // The band button and the other tools are hidden on dialog and data pages.
      if (b->Tag() == kFixedTag) {
        visible = !dialog && !data;
      } else {
        const TrptObjectCategories cats = CategoriesOf(int(b->Tag()));
        visible = dialog ? cats.Contains(ctDialog)
                  : data ? cats.Contains(ctData)
                  : dmp  ? cats.Contains(ctDMP)
                         : cats.Contains(ctReport);
      }
    }
    b->SetVisible(visible);
  }
  FitPalette();
}

void TrptObjectPalette::FitPalette() {
  if (!F.ObjectsTB1) return;
  // Realigned first so that the widths measured below are the current ones.
  F.ObjectsTB1->Realign();
  // A button that shows its words (its picture missing) is as wide as they
  // are; the palette is as wide as its widest shown button.
  int widest = F.ObjectsTB1->ButtonWidth();
  for (int i = 0; i < F.ObjectsTB1->ButtonCount(); ++i)
    if (ui::TToolButton* b = F.ObjectsTB1->Buttons(i); b->Visible())
      widest = std::max(widest, b->Width());
  // The 4 pixels are the same margin as at creation: a widest button of 60 makes a palette of 64.
  // An unchanged width is not set again.
  if (F.ObjectsTB1->Width() != widest + 4) F.ObjectsTB1->SetWidth(widest + 4);
}

// Serves both the palette buttons and the items of the category menu, as both carry a registry
// index in their tag. A class starts an insertion, a category opens its menu. The select tool is
// restored first, so every early return leaves the palette in that state.
void TrptObjectPalette::ObjectsButtonClick(rtl::TObject* sender) {
  PressSelectTool();
  F.Workspace->SetInsertion(nullptr, 0, 0, 0);
  TrptPage* page = F.Page();
  auto* component = dynamic_cast<rtl::TComponent*>(sender);
  if (!page || !component) return;
  const TrptObjectCollection& reg = GetObjectRegistry();
  const int index = int(component->Tag());
  if (index < 0 || index >= reg.Count()) return;
  const TrptObjectItem* item = reg.GetObjectItem(index);
  if (item->ClassRef) {
    Extended width = 0, height = 0;
    try {
      // A temporary object made for this page tells the default size. It is destroyed at the end
      // of the try block and only its width and height are kept.
      std::unique_ptr<TrptComponent> probe(
          TrptComponent::DesignCreate(item->ClassRef, page, item->Flags));
      if (!probe) return;
      width = probe->Width();
      height = probe->Height();
    } catch (...) {
      // A class that cannot be made is not inserted.
      return;
    }
    // The surface's default size steps in only when both sides are zero; an object with one zero
    // side keeps its own size.
    if (width == 0 && height == 0) {
      const TrptPoint size = F.FSurfaceLink->DefaultObjectSize();
      width = size.X;
      height = size.Y;
    }
    // For a choice from the category menu the sender is a menu item, the cast gives null and the
    // select button stays down while the insertion still starts.
    PressButton(dynamic_cast<ui::TToolButton*>(sender));
    F.Workspace->SetInsertion(item->ClassRef, width, height, item->Flags);
    return;
  }
  // A category: its classes in a menu at the button's top right corner.
  // The items are owned by the menu; the old ones go.
  while (F.ObjectsPopup->Items()->Count() > 0) delete F.ObjectsPopup->Items()->Items(0);
  const bool dmp = dynamic_cast<TrptDMPPage*>(page) != nullptr;
  for (int i = 0; i < reg.Count(); ++i) {
    const TrptObjectItem* c = reg.GetObjectItem(i);
    if (!c->ClassRef || c->CategoryName != item->CategoryName) continue;
    if (dmp && !c->ClassRef->InheritsFrom(TrptDialogComponent::StaticClass())) continue;
    auto* mi = new ui::TMenuItem(F.ObjectsPopup);
    mi->SetCaption(ClassHint(c));
    mi->SetImageIndex(c->ButtonImageIndex);
    // Choosing the item calls this method again with the index of a class, so the second call
    // takes the class branch above and opens no further menu.
    mi->SetTag(i);
    mi->SetOnClick([this](rtl::TObject* s) { ObjectsButtonClick(s); });
    F.ObjectsPopup->Items()->Add(mi);
  }
  if (auto* b = dynamic_cast<ui::TControl*>(sender)) {
    const gfx::TPoint at = b->ClientToScreen(gfx::Point(b->Width(), 0));
    F.ObjectsPopup->Popup(at.X, at.Y);
  }
}

// ------------------------------------------------------------------ bands --

void TrptObjectPalette::ObjectBandBClick(rtl::TObject*) {
  const gfx::TPoint at = F.ObjectBandB->ClientToScreen(gfx::Point(F.ObjectBandB->Width(), 0));
  F.BandsPopup->Popup(at.X, at.Y);
}

// Runs at each opening of the menu, so the items follow the page as it is now. Every item starts
// enabled and is disabled only if the page already holds an object of exactly that band class.
// Tags from 100 on are not in kSingleBands, so vertical bands stay enabled.
void TrptObjectPalette::BandsPopupPopup(rtl::TObject*) {
  TrptPage* page = F.Page();
  for (int i = 0; i < F.BandsPopup->Items()->Count(); ++i) {
    ui::TMenuItem* item = F.BandsPopup->Items()->Items(i);
    const int tag = int(item->Tag());
    bool enabled = true;
    if (page &&
        std::find(std::begin(kSingleBands), std::end(kSingleBands), tag) != std::end(kSingleBands))
      for (TrptComponent* c : page->Objects().List())
        if (c->ClassType() == rptBandClass(tag)) enabled = false;
    item->SetEnabled(enabled);
  }
}

// The starting height of a horizontal band, and both the left position and the width of a vertical
// one, chosen by the units in use.
Extended TrptObjectPalette::BandSize() const {
  switch (F.Units) {
    case duCM:
      return 6 * rp01cm;
    case duInches:
      return 0.3L * rp1in;
    case duPixels:
      return 20;
    case duChars:
      return 17;
  }
  // A value outside the enumeration gets the same size as pixels.
  return 20;
}

// Makes the band, places it, selects it alone and returns to the select tool. It returns null,
// with nothing changed, when there is no page or no class for the tag. Tag 107 gives class number
// 7 as a vertical band, tag 7 the same class as a horizontal one.
TrptBand* TrptObjectPalette::InsertBand(int tag) {
  TrptPage* page = F.Page();
  const rtl::TClassInfo* cls = rptBandClass(tag % 100);
  if (!page || !cls) return nullptr;
  auto* band = static_cast<TrptBand*>(TrptComponent::DesignCreate(cls, page, 0));
  band->CreateUniqueName();
  const Extended h = BandSize();
  if (tag >= 100) {
    band->SetVertical(true);
    band->SetLeft(h);
    band->SetWidth(h);
  } else {
    // Without free placement the band keeps this large top, which puts it after any band whose top
    // is smaller.
    Extended top = 10000;
    if (F.Workspace->FreeBandsPlacement()) {
      Extended bottom = 0;
      // Finds the lowest edge of the page's horizontal bands. The new band is left out, as it may
      // already be among the page's objects.
      for (TrptComponent* c : page->Objects().List())
        if (auto* b = dynamic_cast<TrptBand*>(c); b && b != band && !b->Vertical())
          bottom = std::max(bottom, b->Top() + b->Height());
      // A grid step of zero or less becomes 1, which keeps the division below defined.
      const Extended step = F.Workspace->GridY() > 0 ? F.Workspace->GridY() : 1;
      // Rounds to the nearest grid line, up or down: with bottom 100, a header of 20 and a step of
      // 10, 124 / 10 is 12.4, rounds to 12 and gives a top of 120.
      top = rptRound8(rtl::Round((bottom + F.Workspace->BandHeader() + 4) / step) * step);
    }
    band->SetTop(top);
    band->SetHeight(h);
  }
  F.Objects().Add(band);
  // The new band becomes the whole selection before SelectionChanged is called; EditAfterInsert
  // depends on this too.
  F.SelectedObjects().Clear();
  F.SelectedObjects().Add(band);
  F.SetModified(true);
  F.SelectionChanged(&F);
  PressSelectTool();
  return band;
}

void TrptObjectPalette::EditAfterInsert() {
  // The editor opens on the selection, so this must follow a successful InsertBand.
  if (F.Prefs.EditAfterInsert) F.Popup().EditSelectedObject();
}

void TrptObjectPalette::InsertBandClick(rtl::TObject* sender) {
  auto* item = dynamic_cast<rtl::TComponent*>(sender);
  if (item && InsertBand(int(item->Tag()))) EditAfterInsert();
}

void TrptObjectPalette::AddChildMIClick(rtl::TObject*) {
  // The parent band is taken from the selection now, because InsertBand replaces the selection
  // with the new band.
  auto* band = F.SelectedObjects().Count() > 0
                   ? dynamic_cast<TrptBand*>(F.SelectedObjects().Items(0))
                   : nullptr;
  if (!band) return;
  // Kept before the link is overwritten, so the new child goes between the two: a band A with
  // child B becomes A, new child, B. With no earlier child, null is passed on and the new one ends
  // the chain.
  TrptChild* remembered = band->Child();
  // The cast relies on band class number 14 being TrptChild.
  auto* child = static_cast<TrptChild*>(InsertBand(14));
  if (!child) return;
  band->SetChild(child);
  child->SetChild(remembered);
  F.SetModified(true);
  EditAfterInsert();
}

}  // namespace rpt
