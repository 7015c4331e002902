/*
 * Builds the designer's text, frame and alignment toolbars, applies their commands to the selected
 * objects and shows the selection's formatting back on them. Most controls carry a tag for the
 * attribute they change: the handler passes it to ApplyTag, which asks once for any dialog or box
 * input, applies it object by object and reports a single change through OnModified. Alignment
 * buttons go through AlignClick to rptAlignObjects instead. Chosen colours and the line style are
 * kept in shared fields that the apply methods read, so they must be set before ApplyTag runs.
 * FUpdatingControls marks the times when controls are loaded from the model, not by the user.
 */
#include "report/designer/format/formatbars.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/combobox.h"
#include "platform/ui/commondialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/controls/selectors.h"
#include "report/designer/customdesigner.h"
#include "report/designer/format/alignment.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/engine/report.h"
#include "report/model/dialogpage.h"
#include "report/model/dmpobjects.h"
#include "report/model/dmppage.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/shapeview.h"
#include "report/model/styles.h"
#include "report/model/utils.h"
#include "report/model/view.h"
#include "report/widgets/reportdialogs.h"
#include "report/widgets/rptcombobox.h"

namespace rpt {

namespace {

// The attribute each text and frame control applies.
enum Tag {
  // The numbers matter outside this list: CreateTextBar passes 7 to 13 as literals, ClearsStyle
  // tests ranges of them and ApplyTag compares with 34. Renumbering a tag means adjusting those
  // places too.
  tgFontName = 0,
  tgFontSize = 1,
  tgBold = 2,
  tgItalic = 3,
  tgUnderline = 4,
  tgFontColor = 5,
  tgHighlight = 6,
  tgAlignLeft = 7,
  tgAlignCenter = 8,
  tgAlignRight = 9,
  tgAlignBlock = 10,
  tgAlignTop = 11,
  tgAlignMiddle = 12,
  tgAlignBottom = 13,
  tgFrameTop = 20,
  tgFrameBottom = 21,
  tgFrameLeft = 22,
  tgFrameRight = 23,
  tgFrameAll = 24,
  tgFrameNo = 25,
  tgFillColor = 26,
  tgFrameColor = 27,
  tgFrameStyle = 28,
  tgFrameWidth = 29,
  tgRotation = 30,
  tgFitToGrid = 31,
  tgFrameEdit = 32,
  tgStyle = 33,
  tgFontDialog = 43,
  tgFillEdit = 44
};

// Tags whose change drops a memo's style.
bool ClearsStyle(int tag) {
  // Covers the tags 0 to 5 and 20 to 29, plus 32 and 44. So tgFillColor (26) drops the style,
  // while tgRotation (30) does not. tgStyle (33) has to stay outside: otherwise TakeAsSample would
  // clear the style that ApplyTextTag has just set.
  return (tag >= tgFontName && tag <= tgFontColor) || (tag >= tgFrameTop && tag <= tgFrameWidth) ||
         tag == tgFrameEdit || tag == tgFillEdit;
}

constexpr int kPopupDelayMs = 50;

const char* const kFontSizes[] = {"5",  "6",  "7",  "8",  "9",  "10", "11", "12", "14", "16",
                                  "18", "20", "22", "24", "26", "28", "36", "48", "72"};
// Written with a point; UpdateControls swaps in the locale's decimal separator before the box
// shows them.
const char* const kWidths[] = {"0.1", "0.5", "1", "1.5", "2", "3", "4",
                               "5",   "6",   "7", "8",   "9", "10"};

// Also guards the casts: callers treat the object as a TrptComponent and use its Font only after
// this returned true. Null gives false, so it can be asked with nothing selected. A TrptDMPPage is
// refused even if it publishes a Font.
bool HasFont(rtl::TObject* obj) {
  return obj && rtl::IsPublishedProp(obj, QStringLiteral("Font")) &&
         !dynamic_cast<TrptDMPPage*>(obj);
}

// The frame a tag changes: a view's, or a report page's.
TrptFrame* FrameOf(rtl::TObject* obj) {
  // Null passes through both casts and comes back as null, which UpdateControls relies on when
  // nothing is selected.
  if (auto* view = dynamic_cast<TrptView*>(obj)) return view->Frame();
  if (auto* page = dynamic_cast<TrptReportPage*>(obj)) return page->Frame();
  return nullptr;
}

// Reads the whole set, changes one member and writes the set back, so the other styles survive:
// switching bold off in a bold italic font leaves italic.
void SwitchFontStyle(gfx::TFont* font, gfx::TFontStyle style, bool on) {
  gfx::TFontStyles styles = font->Style();
  if (on)
    styles.Include(style);
  else
    styles.Exclude(style);
  font->SetStyle(styles);
}

// Works as SwitchFontStyle does, on the frame's sides: with left and top on, switching top off
// leaves left.
void SetSide(TrptFrame* frame, TrptFrameType side, bool on) {
  TrptFrameTypes typ = frame->Typ();
  if (on)
    typ.Include(side);
  else
    typ.Exclude(side);
  frame->SetTyp(typ);
}

}  // namespace

RTL_CLASS_INFO(TrptFormatBars, rtl::TComponent)
void TrptFormatBars::DescribeClass(rtl::TClassBuilder<TrptFormatBars>&) {}

// The order of the calls matters. CreateFrameBar gives FontColorB its arrow menu, so the text bar
// has to exist by then. ShowPictures uses FBarImages and the buttons of all three bars, so it
// comes last.
TrptFormatBars::TrptFormatBars(rtl::TComponent* owner, TrptCustomDesigner* designer,
                               TrptDesignerWorkspace* workspace, ui::TWinControl* site)
    : rtl::TComponent(owner), FDesigner(designer), FWorkspace(workspace) {
  rptAddFormatStrings();
  FBarImages = new gfx::TImageList(this);
  CreateTextBar(site);
  CreateFrameBar(site);
  CreateAlignBar(site);
  ShowPictures();
}

TrptFormatBars::~TrptFormatBars() = default;

// The button belongs to Owner() and starts with ToolButtonClick as its handler; callers that need
// another one assign OnClick afterwards. Grouped buttons may all be up at once, which
// UpdateControls needs when nothing or several objects are selected.
ui::TToolButton* TrptFormatBars::AddButton(ui::TToolBar* bar, const char* name, const char* caption,
                                           const char* hint, int tag, bool check, bool grouped) {
  auto* b = new ui::TToolButton(Owner());
  b->SetName(QString::fromLatin1(name));
  b->SetParent(bar);
  b->SetCaption(QString::fromLatin1(caption));
  b->SetHint(QString::fromLatin1(hint));
  b->SetShowHint(true);
  b->SetTag(tag);
  if (check) b->SetStyle(ui::tbsCheck);
  b->SetGrouped(grouped);
  b->SetAllowAllUp(grouped);
  b->OnClick = [this](rtl::TObject* sender) { ToolButtonClick(sender); };
  return b;
}

void TrptFormatBars::AddSeparator(ui::TToolBar* bar) {
  auto* s = new ui::TToolButton(Owner());
  s->SetStyle(ui::tbsSeparator);
  s->SetWidth(6);
  s->SetParent(bar);
}

void TrptFormatBars::CreateTextBar(ui::TWinControl* site) {
  TextTB = new ui::TToolBar(Owner());
  TextTB->SetName(QStringLiteral("TextTB"));
  TextTB->SetCaption(QStringLiteral("Text"));
  TextTB->SetParent(site);
  TextTB->SetAlign(ui::alTop);

  // The list is empty until FillStyleList loads it. Its first entry then stands for no style, and
  // ApplyTextTag depends on that position.
  StyleCB = new ui::TComboBox(Owner());
  StyleCB->SetName(QStringLiteral("StyleCB"));
  StyleCB->SetTag(tgStyle);
  StyleCB->SetWidth(100);
  StyleCB->SetParent(TextTB);
  StyleCB->OnChange = [this](rtl::TObject* sender) { ToolButtonClick(sender); };

  FontNameCB = new TrptFontComboBox(Owner());
  FontNameCB->SetName(QStringLiteral("FontNameCB"));
  FontNameCB->SetTag(tgFontName);
  FontNameCB->SetWidth(130);
  FontNameCB->SetParent(TextTB);
  FontNameCB->OnClick = [this](rtl::TObject* sender) { ToolButtonClick(sender); };

  FontSizeCB = new ui::TComboBox(Owner());
  FontSizeCB->SetName(QStringLiteral("FontSizeCB"));
  // This style lets the user type a size that is not in the list, so ApplyFontTag parses the text
  // instead of using the list index.
  FontSizeCB->SetStyle(ui::csDropDown);
  FontSizeCB->SetTag(tgFontSize);
  FontSizeCB->SetWidth(50);
  FontSizeCB->SetParent(TextTB);
  QStringList sizes;
  for (const char* s : kFontSizes) sizes << QString::fromLatin1(s);
  FontSizeCB->SetItems(sizes);
  FontSizeCB->SetDropDownCount(int(sizes.size()));
  FontSizeCB->OnChange = [this](rtl::TObject* sender) { ToolButtonClick(sender); };
  FontSizeCB->OnExit = [this](rtl::TObject* sender) { ToolButtonClick(sender); };

  AddSeparator(TextTB);
  BoldB = AddButton(TextTB, "BoldB", "B", "Bold", tgBold, true);
  ItalicB = AddButton(TextTB, "ItalicB", "I", "Italic", tgItalic, true);
  UnderlineB = AddButton(TextTB, "UnderlineB", "U", "Underline", tgUnderline, true);
  FontB = AddButton(TextTB, "FontB", "Font", "Font", tgFontDialog);
  FontColorB = AddButton(TextTB, "FontColorB", "Color", "Font Color", tgFontColor);
  // Replaces the handler from AddButton, because the remembered colour has to be copied to
  // FCurrentColor before the tag is applied. The fill and frame colour buttons do the same.
  FontColorB->OnClick = [this](rtl::TObject* s) { FontColorBClick(s); };
  HighlightB = AddButton(TextTB, "HighlightB", "Highlight", "Highlight", tgHighlight);
  HighlightB->OnClick = [this](rtl::TObject* s) { HighlightBClick(s); };

  RotationPopup = new ui::TPopupMenu(Owner());
  RotationPopup->SetName(QStringLiteral("RotationPopup"));
  for (int angle : {0, 45, 90, 180, 270}) {
    auto* item = new ui::TMenuItem(Owner());
    item->SetName(QStringLiteral("Rotation%1MI").arg(angle));
    // The items share one tag, and ApplyTextTag reads the angle back from the caption. It must
    // therefore stay a bare number: a caption with a degree sign would convert to 0.
    item->SetCaption(QString::number(angle));
    item->SetTag(tgRotation);
    item->SetOnClick([this](rtl::TObject* sender) { ToolButtonClick(sender); });
    RotationPopup->Items()->Add(item);
  }
  // No case in ApplyTagTo has the tag -1: the button itself changes nothing, it only opens the
  // menu whose items do.
  RotateB = AddButton(TextTB, "RotateB", "Rotation", "Text Rotation", -1);
  RotateB->SetStyle(ui::tbsDropDown);
  RotateB->SetDropdownMenu(RotationPopup);
  RotateB->OnClick = [this](rtl::TObject*) { RotateB->CheckMenuDropdown(); };

  AddSeparator(TextTB);
  // Two sets of exclusive buttons, horizontal and vertical. ApplyTextTag looks at which one of a
  // set is down, not at the tag that was clicked, so the tag only has to pick the right set.
  TextAlignLeftB = AddButton(TextTB, "TextAlignLeftB", "Left", "Align Left", 7, true, true);
  TextAlignCenterB = AddButton(TextTB, "TextAlignCenterB", "Center", "Align Center", 8, true, true);
  TextAlignRightB = AddButton(TextTB, "TextAlignRightB", "Right", "Align Right", 9, true, true);
  TextAlignBlockB = AddButton(TextTB, "TextAlignBlockB", "Block", "Justify", 10, true, true);
  AddSeparator(TextTB);
  TextAlignTopB = AddButton(TextTB, "TextAlignTopB", "Top", "Align Top", 11, true, true);
  TextAlignMiddleB =
      AddButton(TextTB, "TextAlignMiddleB", "Middle", "Align Middle", 12, true, true);
  TextAlignBottomB =
      AddButton(TextTB, "TextAlignBottomB", "Bottom", "Align Bottom", 13, true, true);
}

void TrptFormatBars::CreateFrameBar(ui::TWinControl* site) {
  FrameTB = new ui::TToolBar(Owner());
  FrameTB->SetName(QStringLiteral("FrameTB"));
  FrameTB->SetCaption(QStringLiteral("Frame"));
  FrameTB->SetParent(site);
  FrameTB->SetAlign(ui::alTop);
  FrameTopB = AddButton(FrameTB, "FrameTopB", "Top", "Top Line", tgFrameTop, true);
  FrameBottomB = AddButton(FrameTB, "FrameBottomB", "Bottom", "Bottom Line", tgFrameBottom, true);
  FrameLeftB = AddButton(FrameTB, "FrameLeftB", "Left", "Left Line", tgFrameLeft, true);
  FrameRightB = AddButton(FrameTB, "FrameRightB", "Right", "Right Line", tgFrameRight, true);
  AddSeparator(FrameTB);
  FrameAllB = AddButton(FrameTB, "FrameAllB", "All", "All Frame Lines", tgFrameAll);
  FrameNoB = AddButton(FrameTB, "FrameNoB", "None", "No Frame", tgFrameNo);
  FrameEditB = AddButton(FrameTB, "FrameEditB", "Frame...", "Edit Frame", tgFrameEdit);
  AddSeparator(FrameTB);
  FillColorB = AddButton(FrameTB, "FillColorB", "Fill", "Background Color", tgFillColor);
  FillColorB->OnClick = [this](rtl::TObject* s) { FillColorBClick(s); };
  FillEditB = AddButton(FrameTB, "FillEditB", "Fill...", "Edit Fill", tgFillEdit);
  FrameColorB = AddButton(FrameTB, "FrameColorB", "Line Color", "Frame Color", tgFrameColor);
  FrameColorB->OnClick = [this](rtl::TObject* s) { FrameColorBClick(s); };
  FrameStyleB = AddButton(FrameTB, "FrameStyleB", "Style", "Frame Style", tgFrameStyle);
  FrameStyleB->OnClick = [this](rtl::TObject* s) { FrameStyleBClick(s); };
  // The colour buttons' arrows open the colour pickers.
  for (ui::TToolButton* b : {FontColorB, FillColorB, FrameColorB}) {
    // The menu has no items. It is there for its OnPopup, which puts up the colour picker when the
    // arrow is used, while a click on the button's face applies the remembered colour.
    auto* menu = new ui::TPopupMenu(Owner());
    menu->SetOnPopup([this, b](rtl::TObject*) { ColorPopup(b); });
    b->SetStyle(ui::tbsDropDown);
    b->SetDropdownMenu(menu);
  }

  FrameWidthCB = new ui::TComboBox(Owner());
  FrameWidthCB->SetName(QStringLiteral("FrameWidthCB"));
  // The list of widths is not filled here; UpdateControls loads it when a single object is
  // selected.
  FrameWidthCB->SetStyle(ui::csDropDown);
  FrameWidthCB->SetTag(tgFrameWidth);
  FrameWidthCB->SetWidth(50);
  FrameWidthCB->SetParent(FrameTB);
  FrameWidthCB->OnChange = [this](rtl::TObject* sender) { ToolButtonClick(sender); };
}

void TrptFormatBars::CreateAlignBar(ui::TWinControl* site) {
  AlignTB = new ui::TToolBar(Owner());
  AlignTB->SetName(QStringLiteral("AlignTB"));
  AlignTB->SetCaption(QStringLiteral("Alignment Palette"));
  AlignTB->SetParent(site);
  AlignTB->SetAlign(ui::alTop);
  SetToGridB = AddButton(AlignTB, "SetToGridB", "Grid", "Fit to Grid", tgFitToGrid);
  AddSeparator(AlignTB);
  struct Row {
    // Address of the member that receives the created button, so the loop below can both create
    // the buttons and store them.
    ui::TToolButton** Button;
    const char* Name;
    const char* Caption;
    const char* Hint;
    TrptAlignCommand Command;
  };
  const Row rows[] = {
      {&AlignLeftsB, "AlignLeftsB", "|<", "Align Left", TrptAlignCommand::AlignLefts},
      {&AlignHorzCentersB, "AlignHorzCentersB", "|", "Align Middle",
       TrptAlignCommand::AlignHorzCenters},
      {&AlignRightsB, "AlignRightsB", ">|", "Align Right", TrptAlignCommand::AlignRights},
      {&AlignTopsB, "AlignTopsB", "T", "Align Top", TrptAlignCommand::AlignTops},
      {&AlignVertCentersB, "AlignVertCentersB", "-", "Align Center",
       TrptAlignCommand::AlignVertCenters},
      {&AlignBottomsB, "AlignBottomsB", "_", "Align Bottom", TrptAlignCommand::AlignBottoms},
      {&SpaceHorzB, "SpaceHorzB", "<->", "Space Horizontally", TrptAlignCommand::SpaceHorz},
      {&SpaceVertB, "SpaceVertB", "<|>", "Space Vertically", TrptAlignCommand::SpaceVert},
      {&CenterHorzB, "CenterHorzB", "<o>", "Center Horizontally in Band",
       TrptAlignCommand::CenterHorz},
      {&CenterVertB, "CenterVertB", "^o^", "Center Vertically in Band",
       TrptAlignCommand::CenterVert},
      {&SameWidthB, "SameWidthB", "W", "Same Width", TrptAlignCommand::SameWidth},
      {&SameHeightB, "SameHeightB", "H", "Same Height", TrptAlignCommand::SameHeight},
  };
  // The tag here is the number of a TrptAlignCommand, which overlaps the attribute tags:
  // AlignRights is 2, and so is tgBold. That is why the handler must be replaced by AlignClick;
  // through ToolButtonClick the button would change the font instead of the position.
  for (const Row& r : rows) {
    *r.Button = AddButton(AlignTB, r.Name, r.Caption, r.Hint, int(r.Command));
    (*r.Button)->OnClick = [this](rtl::TObject* sender) { AlignClick(sender); };
  }
}

void TrptFormatBars::ShowPictures() {
  // The pictures of the designer's button pictures: the letters, the text
  // alignments, the frame lines, all and none as the frame editor shows
  // them, the colour buttons', the windows' buttons and the alignment
  // commands'.
  const std::pair<ui::TToolButton*, int> pictures[] = {
      {BoldB, 7},
      {ItalicB, 8},
      {UnderlineB, 9},
      {FontB, 59},
      {FontColorB, 23},
      {HighlightB, 41},
      {RotateB, 42},
      {TextAlignLeftB, 10},
      {TextAlignCenterB, 11},
      {TextAlignRightB, 12},
      {TextAlignBlockB, 43},
      {TextAlignTopB, 44},
      {TextAlignMiddleB, 45},
      {TextAlignBottomB, 46},
      {FrameTopB, 32},
      {FrameBottomB, 33},
      {FrameLeftB, 34},
      {FrameRightB, 35},
      {FrameAllB, 36},
      {FrameNoB, 37},
      {FrameEditB, 47},
      {FillColorB, 38},
      {FillEditB, 48},
      {FrameColorB, 39},
      {FrameStyleB, 49},
      {SetToGridB, 50},
      {AlignLeftsB, 81},
      {AlignHorzCentersB, 82},
      {AlignRightsB, 83},
      {AlignTopsB, 84},
      {AlignVertCentersB, 85},
      {AlignBottomsB, 86},
      {SpaceHorzB, 87},
      {SpaceVertB, 88},
      {CenterHorzB, 89},
      {CenterVertB, 90},
      {SameWidthB, 91},
      {SameHeightB, 92},
  };
  // The shared list of the resources. It is only read here; the bars show their own copy,
  // FBarImages.
  gfx::TImageList* images = rptGetResources()->MainButtonImages();
  // Pictures are used for all the buttons or for none. The highest number in the table is 92, so
  // the list needs at least 93 pictures; with fewer, the bars get no image list and the buttons
  // the index -1. A button added with a higher number raises this demand for the whole set.
  int last = 0;
  for (const auto& [button, picture] : pictures) last = std::max(last, picture);
  const bool pictured = images && images->Count() > last;
  // The bars' own copy of the pictures, whose colour buttons show the
  // remembered colours.
  if (pictured) {
    // The size has to be copied before PaintColorButtons is called, because that method compares
    // the two sizes and empties FBarImages when they differ.
    FBarImages->SetWidth(images->Width());
    FBarImages->SetHeight(images->Height());
  }
  for (ui::TToolBar* bar : {TextTB, FrameTB, AlignTB}) {
    bar->SetShowCaptions(false);
    bar->SetImages(pictured ? FBarImages : nullptr);
    // A picture's button is the picture and a margin.
    if (pictured) {
      // With pictures 16 pixels wide the buttons become 23 wide.
      bar->SetButtonWidth(images->Width() + 7);
      bar->SetButtonHeight(images->Height() + 7);
    }
  }
  PaintColorButtons();
  for (const auto& [button, picture] : pictures) button->SetImageIndex(pictured ? picture : -1);
}

void TrptFormatBars::PaintColorButtons() {
  gfx::TImageList* images = rptGetResources()->MainButtonImages();
  // Without pictures, or when the bars' list does not have the size of the source pictures, there
  // is nothing to paint on. The list is emptied rather than left with old pictures.
  if (!images || images->Count() == 0 || images->Width() != FBarImages->Width() ||
      images->Height() != FBarImages->Height()) {
    FBarImages->Clear();
    return;
  }
  // Each colour button's picture with a bar of its colour along the bottom
  // edge, 3 pixels high (at 96 pixels per inch) from 1 pixel in from the
  // left to the right edge.
  const std::tuple<ui::TToolButton*, int, gfx::TColor> faces[] = {
      {FontColorB, 23, FFontColor}, {FillColorB, 38, FFillColor}, {FrameColorB, 39, FFrameColor}};
  const int w = images->Width(), h = images->Height();
  const double ppi = double(rptGetResources()->ImagesPPI());
  // Both measures follow the resolution of the pictures: 96 gives a bar of 3 pixels and an inset
  // of 1, 144 gives 5 and 2 (4.5 and 1.5 rounded up). The bar is at least 1 pixel high, so it does
  // not vanish at low resolutions.
  const int barHeight = std::max(1, int(std::lround(3 * ppi / 96)));
  const int inset = int(std::lround(ppi / 96));
  gfx::TBitmap strip;
  // The strip is taken afresh from the resources on each call, so no bar of an earlier colour is
  // left under the new one.
  strip.FromImage(images->Bitmap()->Image());
  gfx::TCanvas* canvas = strip.Canvas();
  canvas->Brush()->SetStyle(gfx::bsSolid);
  for (const auto& [button, picture, color] : faces) {
    if (picture >= images->Count()) continue;
    canvas->Brush()->SetColor(color);
    // The pictures lie side by side in one strip, so a picture's left edge is its number times the
    // width. For picture 23, at 16 by 16 pixels and 96 pixels per inch, the bar runs from x 369 to
    // 384 and from y 13 to 16.
    canvas->FillRect(gfx::Rect(picture * w + inset, h - barHeight, (picture + 1) * w, h));
  }
  FBarImages->SetBitmap(&strip);
  // The buttons keep their picture numbers while the pictures behind them change, so they are told
  // to refresh.
  for (const auto& face : faces) std::get<0>(face)->UpdateLook();
}

// ------------------------------------------------------------- applying --

void TrptFormatBars::Changed() {
  if (OnModified) OnModified();
}

void TrptFormatBars::ToolButtonClick(rtl::TObject* sender) {
  // While controls are being loaded, a change event must not be applied; it would write the values
  // just shown back into the selection.
  if (FUpdatingControls) return;
  auto* component = dynamic_cast<rtl::TComponent*>(sender);
  if (!component) return;
  ApplyTag(component->Tag(), sender);
}

// What the dialogs and boxes give a tag, asked for once for the whole
// selection.
struct TrptFormatBars::TTagInput {
  // The pointers stay null except for the tag that needs them: AskTagInput fills Font for
  // tgFontDialog, Frame for tgFrameEdit and Fill for tgFillEdit. The apply methods use them
  // without a check, so a new tag that reads one must be filled in there as well.
  std::unique_ptr<gfx::TFont> Font;
  std::unique_ptr<TrptFrame> Frame;
  std::unique_ptr<TrptCustomFill> Fill;
  Extended FrameWidth = 0;
};

void TrptFormatBars::ApplyTag(int tag, rtl::TObject* sender) {
  TrptSelectedObjectsList& selection = FDesigner->SelectedObjects();
  if (selection.Count() == 0) return;
  TTagInput input;
  // The first selected object supplies the starting values of a dialog. A false result ends the
  // command before any object has been touched, even if other objects in the selection could have
  // taken it.
  if (!AskTagInput(tag, selection.Items(0), input)) return;
  bool changed = false;
  for (int i = 0; i < selection.Count(); ++i) {
    auto* c = dynamic_cast<TrptComponent*>(selection.Items(i));
    // Objects that must not be modified are skipped one by one; the rest of the selection is still
    // formatted.
    if (!c || c->Restrictions().Contains(rfDontModify)) continue;
    ApplyTagTo(tag, c, input, sender);
    // Comes after the value is applied, so that the memo is taken as the sample with its new
    // formatting.
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(c)) TakeAsSample(tag, memo);
    changed = true;
  }
  // One change for the whole selection.
  if (changed) {
    Changed();
    // These commands alter more than the control that was clicked shows. All and None change the
    // four side buttons, for instance, and the font dialog (43) changes the name, size and letter
    // buttons, so the bars are read again from the selection.
    if (tag == tgFrameAll || tag == tgFrameNo || tag >= 34) UpdateControls();
  }
}

bool TrptFormatBars::AskTagInput(int tag, rtl::TObject* first, TTagInput& input) {
  // Checked before anything changes: a bad width leaves every object as it
  // was, a cancelled dialog changes nothing.
  switch (tag) {
    // The dialog is gone when this case ends, so the chosen font is copied into the input, where
    // it lasts for the whole loop over the selection.
    case tgFontDialog: {
      if (!HasFont(first)) return false;
      ui::TFontDialog dialog(nullptr);
      dialog.SetFont(static_cast<TrptComponent*>(first)->Font());
      if (!dialog.Execute()) return false;
      input.Font = std::make_unique<gfx::TFont>();
      input.Font->Assign(dialog.Font());
      return true;
    }
    case tgFrameEdit: {
      TrptFrame* current = FrameOf(first);
      if (!current || !EditFrame) return false;
      // The editor works on a copy. The object's own frame changes only when ApplyFrameTag assigns
      // the result, so a cancelled edit leaves no trace.
      input.Frame = std::make_unique<TrptFrame>();
      input.Frame->Assign(current);
      return EditFrame(*input.Frame);
    }
    case tgFillEdit: {
      auto* view = dynamic_cast<TrptView*>(first);
      if (!view || !EditFill) return false;
      // A new fill of the view's current type, loaded with its values, so the view's own fill is
      // not edited directly. The flag passed to the editor says whether the view is a shape.
      input.Fill = rptCreateFill(view->FillType());
      input.Fill->Assign(view->Fill());
      return EditFill(input.Fill, dynamic_cast<TrptShapeView*>(view) != nullptr);
    }
    case tgFrameWidth:
      input.FrameWidth = rptParseFloat(FrameWidthCB->Text());
      return true;
    // The remaining tags take their values from buttons, boxes or remembered fields at the time
    // they are applied, so there is nothing to ask.
    default:
      return true;
  }
}

void TrptFormatBars::ApplyTagTo(int tag, TrptComponent* c, const TTagInput& input,
                                rtl::TObject* sender) {
  // Sends the tag to the method for its kind of attribute, after checking that the object has such
  // an attribute. Objects it does not fit are passed over silently, which lets a mixed selection
  // be formatted at once: with a line and a memo selected, an alignment tag reaches only the memo.
  switch (tag) {
    case tgFontName:
    case tgFontSize:
    case tgBold:
    case tgItalic:
    case tgUnderline:
    case tgFontColor:
    case tgFontDialog:
      if (HasFont(c)) ApplyFontTag(tag, c->Font(), input);
      break;
    case tgAlignLeft:
    case tgAlignCenter:
    case tgAlignRight:
    case tgAlignBlock:
    case tgAlignTop:
    case tgAlignMiddle:
    case tgAlignBottom:
    case tgRotation:
    case tgStyle:
      if (auto* memo = dynamic_cast<TrptCustomMemoView*>(c)) ApplyTextTag(tag, memo, sender);
      break;
    case tgFrameTop:
    case tgFrameBottom:
    case tgFrameLeft:
    case tgFrameRight:
    case tgFrameAll:
    case tgFrameNo:
    case tgFrameColor:
    case tgFrameStyle:
    case tgFrameWidth:
    case tgFrameEdit:
      if (TrptFrame* frame = FrameOf(c)) ApplyFrameTag(tag, frame, input);
      break;
    case tgFillColor:
      ApplyFillColor(c);
      break;
    case tgFillEdit:
      if (auto* view = dynamic_cast<TrptView*>(c)) view->SetFill(input.Fill.get());
      break;
    case tgFitToGrid:
      FitToGrid(c);
      break;
    default:
      break;
  }
}

void TrptFormatBars::ApplyFontTag(int tag, gfx::TFont* font, const TTagInput& input) {
  switch (tag) {
    case tgFontName:
      font->SetName(FontNameCB->Text());
      break;
    case tgFontSize: {
      bool ok = false;
      const int size = FontSizeCB->Text().trimmed().toInt(&ok);
      // Text that is not a whole number, such as an empty box or "10.5", leaves the font's size
      // alone.
      if (ok) font->SetSize(size);
      break;
    }
    case tgBold:
      // The button's state is copied, not toggled object by object, so a selection of bold and
      // plain objects ends up uniform. Italic and underline work the same way.
      SwitchFontStyle(font, gfx::fsBold, BoldB->Down());
      break;
    case tgItalic:
      SwitchFontStyle(font, gfx::fsItalic, ItalicB->Down());
      break;
    case tgUnderline:
      SwitchFontStyle(font, gfx::fsUnderline, UnderlineB->Down());
      break;
    case tgFontColor:
      font->SetColor(FCurrentColor);
      break;
    case tgFontDialog:
      font->Assign(input.Font.get());
      break;
    default:
      break;
  }
}

void TrptFormatBars::ApplyTextTag(int tag, TrptCustomMemoView* memo, rtl::TObject* sender) {
  switch (tag) {
    case tgAlignLeft:
    case tgAlignCenter:
    case tgAlignRight:
    case tgAlignBlock:
      // The buttons of the set may all be up, and then the last branch decides: haBlock here,
      // vaBottom for the vertical set below.
      memo->SetHAlign(TextAlignLeftB->Down()     ? haLeft
                      : TextAlignCenterB->Down() ? haCenter
                      : TextAlignRightB->Down()  ? haRight
                                                 : haBlock);
      break;
    case tgAlignTop:
    case tgAlignMiddle:
    case tgAlignBottom:
      memo->SetVAlign(TextAlignTopB->Down()      ? vaTop
                      : TextAlignMiddleB->Down() ? vaCenter
                                                 : vaBottom);
      break;
    case tgRotation:
      // The rotation menu's items carry the angle in their captions.
      if (auto* item = dynamic_cast<ui::TMenuItem*>(sender))
        memo->SetRotation(item->Caption().toInt());
      break;
    case tgStyle:
      // Index 0 is the entry for no style, whose text is a caption and must not be stored as a
      // style name. A negative index, with no entry chosen, also gives an empty style.
      memo->SetStyle(StyleCB->ItemIndex() <= 0 ? String() : StyleCB->Text());
      break;
    default:
      break;
  }
}

void TrptFormatBars::ApplyFrameTag(int tag, TrptFrame* frame, const TTagInput& input) {
  switch (tag) {
    case tgFrameTop:
      SetSide(frame, ftTop, FrameTopB->Down());
      break;
    case tgFrameBottom:
      SetSide(frame, ftBottom, FrameBottomB->Down());
      break;
    case tgFrameLeft:
      SetSide(frame, ftLeft, FrameLeftB->Down());
      break;
    case tgFrameRight:
      SetSide(frame, ftRight, FrameRightB->Down());
      break;
    case tgFrameAll:
      // Replaces the whole set, unlike the side buttons, which change one side and keep the
      // others.
      frame->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
      break;
    case tgFrameNo:
      frame->SetTyp(TrptFrameTypes{});
      break;
    case tgFrameColor:
      frame->SetColor(FCurrentColor);
      break;
    case tgFrameStyle:
      frame->SetStyle(TrptFrameStyle(FLineStyle));
      break;
    case tgFrameWidth:
      frame->SetWidth(input.FrameWidth);
      break;
    case tgFrameEdit:
      frame->Assign(input.Frame.get());
      break;
    default:
      break;
  }
}

void TrptFormatBars::ApplyFillColor(TrptComponent* c) {
  // A view takes a brush fill of the colour; a page its own colour, which a
  // dialog page's surface shows at once.
  if (auto* view = dynamic_cast<TrptView*>(c)) {
    // The type is set first and the fill fetched afterwards, so the colour goes into the fill the
    // view has now and not into one of its former type.
    view->SetFillType(ftBrush);
    if (auto* brush = dynamic_cast<TrptBrushFill*>(view->Fill()))
      brush->SetBackColor(FCurrentColor);
  } else if (auto* rp = dynamic_cast<TrptReportPage*>(c)) {
    rp->SetColor(FCurrentColor);
  } else if (auto* dp = dynamic_cast<TrptDialogPage*>(c)) {
    dp->SetColor(FCurrentColor);
    if (FWorkspace) FWorkspace->SetColor(FCurrentColor);
  }
}

void TrptFormatBars::FitToGrid(TrptComponent* c) {
  // Edges on the nearest grid lines; a side that would vanish keeps one
  // grid step.
  if (!FWorkspace) return;
  // Both steps are divisors in snap, so they must not be zero.
  const Extended gx = FWorkspace->GridX(), gy = FWorkspace->GridY();
  auto snap = [](Extended v, Extended step) {
    // Rounds to a whole number of steps: with a step of 4, a left edge at 9 gives 2.25, rounds to
    // 2 and lands on 8.
    return rptRound8(Extended(rtl::Round(v / step)) * step);
  };
  c->SetLeft(snap(c->Left(), gx));
  c->SetTop(snap(c->Top(), gy));
  const Extended w = snap(c->Width(), gx), h = snap(c->Height(), gy);
  // With a step of 4, a width of 1 snaps to 0 and is therefore set to 4.
  c->SetWidth(w == 0 ? gx : w);
  c->SetHeight(h == 0 ? gy : h);
}

void TrptFormatBars::TakeAsSample(int tag, TrptCustomMemoView* memo) {
  // A formatted memo drops its style and becomes the sample.
  if (ClearsStyle(tag)) {
    memo->SetStyle(String());
    // The style box has ToolButtonClick as its change handler. The flag keeps this reset from
    // being applied as a style command in the middle of the loop over the selection.
    FUpdatingControls = true;
    StyleCB->SetItemIndex(0);
    FUpdatingControls = false;
  }
  // Runs for tags that keep the style too, so a memo that was only realigned or rotated is also
  // taken as the sample.
  FSampleFormat.SetAsSample(memo);
}

// --------------------------------------------------------------- colours --

void TrptFormatBars::FontColorBClick(rtl::TObject*) {
  // FCurrentColor serves all the colour tags, so it has to be loaded with the font colour just
  // before applying. Otherwise the colour last used for a fill or a frame would be written.
  FCurrentColor = FFontColor;
  ApplyTag(tgFontColor, FontColorB);
}

void TrptFormatBars::FillColorBClick(rtl::TObject*) {
  FCurrentColor = FFillColor;
  ApplyTag(tgFillColor, FillColorB);
}

void TrptFormatBars::FrameColorBClick(rtl::TObject*) {
  FCurrentColor = FFrameColor;
  ApplyTag(tgFrameColor, FrameColorB);
}

void TrptFormatBars::ColorPopup(ui::TToolButton* button) {
  if (!rptPopupMayOpen(kPopupDelayMs)) return;
  // Black is what the picker starts with when nothing is selected or the first object has no
  // matching colour.
  gfx::TColor color = gfx::clBlack;
  if (FDesigner->SelectedObjects().Count() > 0) {
    rtl::TObject* first = FDesigner->SelectedObjects().Items(0);
    if (button == FontColorB && HasFont(first)) {
      color = static_cast<TrptComponent*>(first)->Font()->Color();
    } else if (button == FrameColorB) {
      if (TrptFrame* f = FrameOf(first)) color = f->Color();
    } else if (auto* view = dynamic_cast<TrptView*>(first)) {
      if (auto* brush = dynamic_cast<TrptBrushFill*>(view->Fill())) color = brush->BackColor();
    }
  }
  // The picker starts from the first object's colour, not from the remembered one. Its handler
  // runs later, after this method has returned, so it takes what it needs from the sender and the
  // fields.
  auto* selector = new TrptColorSelector(button);
  selector->SetColor(color);
  selector->SetBtnCaption(rptFormatStr("dsColorOth"));
  selector->OnColorChanged = [this](rtl::TObject* sender) {
    auto* s = static_cast<TrptColorSelector*>(sender);
    FCurrentColor = s->Color();
    // Each colour button remembers its own colour. The choice is stored under the picker's tag, so
    // a later click on the button's face applies it again without opening the picker.
    switch (s->Tag()) {
      case tgFontColor:
        FFontColor = FCurrentColor;
        break;
      case tgFillColor:
        FFillColor = FCurrentColor;
        break;
      case tgFrameColor:
        FFrameColor = FCurrentColor;
        break;
      default:
        break;
    }
    // Done apart from applying: with nothing selected ApplyTag returns at once, but the button
    // still shows the new colour for the next use.
    PaintColorButtons();
    ApplyTag(s->Tag(), s);
  };
}

void TrptFormatBars::FrameStyleBClick(rtl::TObject*) {
  auto* selector = new TrptLineSelector(FrameStyleB);
  // Starts with the line style used last, not with the one of the selected frame. The handler
  // stores the choice in FLineStyle before applying, because ApplyFrameTag reads it from there.
  selector->SetStyle(FLineStyle);
  selector->OnStyleChanged = [this](rtl::TObject* sender) {
    FLineStyle = static_cast<TrptLineSelector*>(sender)->Style();
    ApplyTag(tgFrameStyle, sender);
  };
}

void TrptFormatBars::HighlightBClick(rtl::TObject*) {
  // Does not go through ApplyTag: the callback is given neither the selection nor a value, and
  // only its true result is reported as a change. If no callback is set, the button does nothing.
  if (EditHighlight && EditHighlight()) Changed();
}

// ------------------------------------------------------------- alignment --

void TrptFormatBars::AlignClick(rtl::TObject* sender) {
  auto* button = dynamic_cast<ui::TToolButton*>(sender);
  if (!button) return;
  // Pages are left out, so they neither move nor count towards the number of objects a command
  // needs. The order of the selection is kept, because rptAlignObjects takes the first entry as
  // the reference.
  std::vector<TrptComponent*> selection;
  TrptSelectedObjectsList& list = FDesigner->SelectedObjects();
  for (int i = 0; i < list.Count(); ++i)
    if (auto* c = dynamic_cast<TrptComponent*>(list.Items(i)); c && !dynamic_cast<TrptPage*>(c))
      selection.push_back(c);
  // Used only for centring objects that are not in a band. The workspace's size is divided by its
  // zoom to get page units: 800 at a scale of 2 makes 400.
  Extended width = 0, height = 0;
  if (FWorkspace && FWorkspace->Scale() > 0) {
    width = FWorkspace->Width() / FWorkspace->Scale();
    height = FWorkspace->Height() / FWorkspace->Scale();
  }
  // The tag is turned straight back into the command it was made from in CreateAlignBar. With too
  // few objects the result is false and no change is reported.
  if (rptAlignObjects(TrptAlignCommand(button->Tag()), selection, width, height)) Changed();
}

// ----------------------------------------------------------------- state --

void TrptFormatBars::FillStyleList() {
  // Loading the list must not be taken for a choice of style, hence the flag. The entry for no
  // style comes first, and it is the only one when there is no report. Selecting the memo's entry
  // is left to UpdateControls.
  FUpdatingControls = true;
  QStringList items{rptFormatStr("dsNoStyle")};
  if (TrptReport* report = FDesigner->Report()) {
    rtl::TStringList names;
    report->Styles()->GetList(names);
    for (int i = 0; i < names.Count(); ++i) items << names.Strings(i);
  }
  StyleCB->SetItems(items);
  FUpdatingControls = false;
}

void TrptFormatBars::UpdateControls() {
  // Stays set until the last line of the method, so that showing values does not apply them. A
  // return added in between would have to clear it, or the bars would ignore the user from then
  // on.
  FUpdatingControls = true;
  TrptSelectedObjectsList& selection = FDesigner->SelectedObjects();
  const int count = selection.Count();
  rtl::TObject* first = count > 0 ? selection.Items(0) : nullptr;
  auto* memo = dynamic_cast<TrptCustomMemoView*>(first);
  const bool dmpPage = dynamic_cast<TrptDMPPage*>(FDesigner->Page()) != nullptr;
  const bool page = FDesigner->Page() != nullptr;
  const bool several = count > 1;

  // 1. One object: its values.
  QStringList widths;
  for (const char* w : kWidths) {
    String text = QString::fromLatin1(w);
    // With a comma as the separator, "0.1" is listed as "0,1".
    text.replace(QLatin1Char('.'), rtl::FormatSettings().DecimalSeparator);
    widths << text;
  }
  // Only a single object has its values shown. An attribute it lacks is not reset here; the
  // buttons concerned are raised further down, when they are disabled.
  if (count == 1 && first) {
    if (HasFont(first)) {
      gfx::TFont* f = static_cast<TrptComponent*>(first)->Font();
      FontNameCB->SetText(f->Name());
      FontSizeCB->SetText(QString::number(f->Size()));
      BoldB->SetDown(f->Style().Contains(gfx::fsBold));
      ItalicB->SetDown(f->Style().Contains(gfx::fsItalic));
      UnderlineB->SetDown(f->Style().Contains(gfx::fsUnderline));
    }
    if (memo) {
      TextAlignLeftB->SetDown(memo->HAlign() == haLeft);
      TextAlignCenterB->SetDown(memo->HAlign() == haCenter);
      TextAlignRightB->SetDown(memo->HAlign() == haRight);
      TextAlignBlockB->SetDown(memo->HAlign() == haBlock);
      TextAlignTopB->SetDown(memo->VAlign() == vaTop);
      TextAlignMiddleB->SetDown(memo->VAlign() == vaCenter);
      TextAlignBottomB->SetDown(memo->VAlign() == vaBottom);
      if (!dynamic_cast<TrptDMPMemoView*>(memo)) {
        const int index = StyleCB->IndexOf(memo->Style());
        // A memo without a style, or with one that is not in the list, shows the first entry.
        StyleCB->SetItemIndex(memo->Style().isEmpty() || index < 0 ? 0 : index);
      }
    }
    FrameWidthCB->SetItems(widths);
    if (TrptFrame* f = FrameOf(first)) {
      FrameTopB->SetDown(f->Typ().Contains(ftTop));
      FrameBottomB->SetDown(f->Typ().Contains(ftBottom));
      FrameLeftB->SetDown(f->Typ().Contains(ftLeft));
      FrameRightB->SetDown(f->Typ().Contains(ftRight));
      FrameWidthCB->SetText(rptFormatFloat2(f->Width()));
    }
  } else {
    // 2. Nothing or several: empty boxes, buttons up.
    FontNameCB->SetText(String());
    // Several objects may differ, so no value is shown for them, not even one they share.
    FontSizeCB->SetText(String());
    FrameWidthCB->SetText(String());
    for (ui::TToolButton* b :
         {BoldB, ItalicB, UnderlineB, TextAlignLeftB, TextAlignCenterB, TextAlignRightB,
          TextAlignBlockB, TextAlignTopB, TextAlignMiddleB, TextAlignBottomB, FrameTopB,
          FrameBottomB, FrameLeftB, FrameRightB, FrameEditB})
      b->SetDown(false);
  }

  // 3. What applies to the selection.
  const bool dmpObject =
      first && (dynamic_cast<TrptDMPMemoView*>(first) || dynamic_cast<TrptDMPPage*>(first));
  // These look at the first object only. The objects named in dmpObject count as having no font,
  // frame or colour of their own here, even if they do publish one.
  const bool F = HasFont(first) && !dmpObject;
  const bool R = FrameOf(first) != nullptr && !dmpObject;
  const bool C = first && rtl::IsPublishedProp(first, QStringLiteral("Color")) && !dmpObject;
  const bool L = dynamic_cast<TrptView*>(first) != nullptr;
  // A disabled button is also raised, so it does not keep the pressed look it had for the object
  // selected before.
  auto enable = [](ui::TControl* control, bool on) {
    control->SetEnabled(on);
    if (auto* b = dynamic_cast<ui::TToolButton*>(control); b && !on) b->SetDown(false);
  };
  // With several objects the first one's type does not matter: the controls are enabled, and
  // ApplyTagTo passes over the objects that cannot take the attribute. On a TrptDMPPage these
  // controls stay off in both cases.
  const bool fontOn = ((F && page) || several) && !dmpPage;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{FontNameCB, FontSizeCB, BoldB,
                                                              ItalicB, UnderlineB, FontColorB})
    enable(c, fontOn);
  // Unlike the other font controls, this button stays available for several objects on a
  // TrptDMPPage.
  enable(FontB, (F && page) || several);
  // The alignment buttons work on a TrptDMPPage as well; the style, highlight and rotation
  // controls below do not.
  const bool memoOn = (memo && page) || several;
  for (ui::TToolButton* b : {TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB,
                             TextAlignTopB, TextAlignMiddleB, TextAlignBottomB})
    enable(b, memoOn);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{StyleCB, HighlightB, RotateB})
    enable(c, memoOn && !dmpPage);
  // A single line or shape gets no side buttons and no frame editor, but can still have its line
  // colour, style and width set, because frameOn does not test for this.
  const bool lineOrShape =
      dynamic_cast<TrptCustomLineView*>(first) || dynamic_cast<TrptShapeView*>(first);
  const bool sidesOn = (R && !lineOrShape && page) || several;
  for (ui::TToolButton* b :
       {FrameTopB, FrameBottomB, FrameLeftB, FrameRightB, FrameAllB, FrameNoB, FrameEditB})
    enable(b, sidesOn);
  const bool frameOn = ((R && page) || several) && !dmpPage;
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{FrameColorB, FrameStyleB, FrameWidthCB})
    enable(c, frameOn);
  // Several objects make no difference here: the first one has to be a view or publish a Color.
  // These are the kinds that ApplyFillColor handles, a view's brush or a page's own colour.
  enable(FillColorB, (C || L) && page && !dmpPage);
  // The same condition as in AskTagInput, which gives up when the first object is not a view.
  enable(FillEditB, L);
  FUpdatingControls = false;
}

}  // namespace rpt
