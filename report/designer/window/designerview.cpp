/*
 * Builds what surrounds the designer's page surface, from the zoom box and rulers to the status
 * bar, View menu and tool-window docking, and keeps it in step with the form. Units and scale live
 * in the form; grid steps and the switches for rulers and guides are kept here. A change of units
 * runs through SetUnits to status bar, rulers, grid and inspector, while ScaleChanged shows the
 * form's scale in the box and on the rulers. The surface reports pointer moves and scrolling
 * through callbacks, so it must exist before this object is made.
 */
#include "report/designer/window/designerview.h"

#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <functional>

#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/extratools.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/widgets/toolwindowdocking.h"

namespace rpt {

namespace {

constexpr int kRulerSize = 24;
// Only the wheel is held to this lowest zoom of 30 %; a zoom typed into the box does not pass
// through it.
constexpr Extended kMinWheelScale = 0.3L;

// The text of `name` in the string table, or the English text when the
// table has none.
String ViewStr(const char* name, const char* english) {
  // The table answers an unknown name with the name itself, which is how a missing text is
  // noticed.
  const String key = QString::fromLatin1(name);
  const String text = rptGetResources()->Get(key);
  return text == key ? QString::fromUtf8(english) : text;
}

// A dot-matrix page passes the first cast too, so it is ruled out by the second. A null page gives
// false.
bool IsReportPage(TrptPage* page) {
  return dynamic_cast<TrptReportPage*>(page) && !dynamic_cast<TrptDMPPage*>(page);
}

// Two decimals, the system's decimal separator.
String Two(Extended v) { return QString::number(double(v), 'f', 2); }

// Reports where a widget is double-clicked, before the widget handles it.
class DoubleClickSpy : public QObject {
 public:
  using QObject::QObject;
  // Gets the x position within the watched widget.
  std::function<void(int x)> OnAt;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick && OnAt)
      OnAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    // The event is passed on, so the widget's own double-click handler still runs, after OnAt has
    // stored the position.
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

RTL_CLASS_INFO(TrptDesignerView, rtl::TComponent)
void TrptDesignerView::DescribeClass(rtl::TClassBuilder<TrptDesignerView>&) {}

// The order matters: the format strings are needed by the zoom box and the status panels, the View
// menu reads the Standard bar's state, and the closing ScaleChanged needs both the box and the
// rulers.
TrptDesignerView::TrptDesignerView(TrptDesignerForm* form) : rtl::TComponent(form), FForm(form) {
  rptAddFormatStrings();
  CreateZoomBox();
  CreateRulers();
  CreateStatusPanels();
  CreateViewMenu();
  CreateToolWindowDocking();
  form->Workspace->OnNotifyPosition = [this](rtl::TObject*, const TrptRect& r) {
    NotifyPosition(r);
  };
  form->Workspace->OnTopLeftChanged = [this](rtl::TObject*) { PlaceRulers(); };
  // The rulers' pointer lines go when the pointer comes onto the page.
  form->Workspace->OnMouseEnter = [this](rtl::TObject*) {
    FForm->Workspace->SetVirtualGuids(TrptRect{});
    FForm->Workspace->Invalidate();
  };
  form->Workspace->SetShowGuides(FShowGuides);
  form->Workspace->SetStickToGuides(true);
  form->Workspace->SetGuidesAsAnchor(true);
  // A resized scroll box can shift the surface against the rulers, so they are lined up again.
  form->ScrollBox1->OnResize = [this](rtl::TObject*) { PlaceRulers(); };
  ScaleChanged();
}

TrptDesignerView::~TrptDesignerView() = default;

// ------------------------------------------------------------- creation --

void TrptDesignerView::CreateZoomBox() {
  StandardTB = new ui::TToolBar(FForm);
  StandardTB->SetName(QStringLiteral("StandardTB"));
  StandardTB->SetCaption(ViewStr("StandardTBCmd", "Standard"));
  StandardTB->SetHeight(28);
  StandardTB->SetParent(FForm->DockTop);
  // The first row.
  FForm->DockTop->MoveBand(StandardTB, -1, 0);
  CreateStandardButtons();
  ScaleCB = new ui::TComboBox(FForm);
  ScaleCB->SetName(QStringLiteral("ScaleCB"));
  ScaleCB->SetStyle(ui::csDropDown);
  ScaleCB->SetParent(StandardTB);
  ScaleCB->SetWidth(90);
  // ScaleCBClick knows page width and whole page by their places, 6 and 7, so an entry added
  // before them would change what they do.
  ScaleCB->SetItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                     QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"),
                     rptFormatStr("zmPageWidth"), rptFormatStr("zmWholePage")});
  ScaleCB->OnChange = [this](rtl::TObject*) { ScaleCBClick(); };
  ScaleCB->OnKeyDown = [this](rtl::TObject*, rtl::Word& key, ui::TShiftState) {
    if (key == ui::VK_RETURN) {
      // The typed zoom counts, not a list entry; leaving the entry clears
      // the box's edit, so the typed text is put back first.
      const String typed = ScaleCB->Text();
      ScaleCB->SetItemIndex(-1);
      ScaleCB->SetText(typed);
      ScaleCBClick();
      // A zero key marks the keystroke as dealt with.
      key = 0;
    }
  };
}

void TrptDesignerView::CreateRulers() {
  auto ruler = [this](const char* name, ui::TAlign align) {
    auto* r = new TrptRuler(FForm);
    r->SetName(QString::fromLatin1(name));
    r->SetParent(FForm->ScrollBoxPanel);
    r->SetAlign(align);
    if (align == ui::alTop)
      r->SetHeight(kRulerSize);
    else
      r->SetWidth(kRulerSize);
    // A first value only; SetUnits gives both rulers the units in force.
    r->SetUnits(ruCM);
    r->OnPointerAdded = [this](rtl::TObject*) { FForm->Workspace->Invalidate(); };
    // Pulled onto the page, the ruler is dragged through the drag manager:
    // the surface takes it as a new guide.
    r->OnDragMove = [](TrptRuler* sender, gfx::TPoint screen) {
      // The ruler can report many moves during one pull, so a drag is begun only when none is
      // running.
      ui::TDragManager& drag = ui::TDragManager::Instance();
      if (!drag.Active()) drag.BeginDrag(sender, screen, true, 0, nullptr, nullptr);
    };
    // The pointer line of one ruler is the surface's; the other's goes.
    r->OnUpdateVirtualLines = [this, r](rtl::TObject*, Extended position) {
      TrptRect lines;
      // A vertical ruler measures down the page, so its pointer line is a Top; the other
      // coordinate stays as the empty rectangle has it.
      if (r->Vertical())
        lines.Top = position;
      else
        lines.Left = position;
      FForm->Workspace->SetVirtualGuids(lines);
      FForm->Workspace->Invalidate();
    };
    return r;
  };
  TopRuler = ruler("TopRuler", ui::alTop);
  LeftRuler = ruler("LeftRuler", ui::alLeft);
  TopRuler->SetVisible(FShowRulers);
  LeftRuler->SetVisible(FShowRulers);
}

void TrptDesignerView::CreateStatusPanels() {
  ui::TStatusBar* bar = FForm->StatusBar;
  // The panels are found by position later: 0 holds the units, which SetUnits and the double click
  // rely on, and 1 the coordinates.
  bar->Panels()->Clear();
  ui::TStatusPanel* units = bar->Panels()->Add();
  units->SetWidth(75);
  units->SetText(UnitsName());
  ui::TStatusPanel* coords = bar->Panels()->Add();
  coords->SetWidth(230);
  // Drawn by DrawCoordPanel, because it shows up to two texts at fixed places, which a plain panel
  // text cannot do.
  coords->SetStyle(ui::psOwnerDraw);
  bar->Panels()->Add();
  bar->OnDrawPanel = [this](ui::TStatusBar* b, ui::TStatusPanel* p, const gfx::TRect& r) {
    DrawCoordPanel(b, p, r);
  };
  // The double click counts on the units' panel only: where it was is
  // taken from the double click itself.
  auto* spy = new DoubleClickSpy(bar->Widget());
  spy->OnAt = [this](int x) { FStatusDownX = x; };
  bar->Widget()->installEventFilter(spy);
  bar->OnDblClick = [this](rtl::TObject*) {
    if (FStatusDownX < FForm->StatusBar->PanelRect(0).Right) StatusBarDblClick();
  };
}

void TrptDesignerView::CreateViewMenu() {
  // The menu is found by its component name. A form without it gets no items, and UpdateViewMenu
  // then does nothing.
  auto* view = dynamic_cast<ui::TMenuItem*>(FForm->FindComponent(QStringLiteral("ViewMenu")));
  if (!view) return;
  auto item = [this](ui::TMenuItem* parent, const char* name, const String& caption,
                     const std::function<void()>& click) {
    auto* mi = new ui::TMenuItem(FForm);
    mi->SetName(QString::fromLatin1(name));
    mi->SetCaption(caption);
    if (click) mi->SetOnClick([click](rtl::TObject*) { click(); });
    parent->Add(mi);
    return mi;
  };
  // The check marks are read again each time the menu opens: a tool window
  // closed by its own button or a bar hidden from the tool-bar area leaves
  // no mark behind.
  view->SetOnClick([this](rtl::TObject*) { UpdateViewMenu(); });
  ToolbarsMI = item(view, "ToolbarsMI", ViewStr("ToolbarsCmd", "Toolbars"), nullptr);
  ToolbarsMI->SetOnClick([this](rtl::TObject*) { UpdateViewMenu(); });
  auto bar = [this, item](const char* name, const char* res, const char* english,
                          ui::TWinControl* (*of)(TrptDesignerForm*)) {
    // The bar is looked up at each click, so one made after the menu is found, and one that does
    // not exist is skipped.
    return item(ToolbarsMI, name, ViewStr(res, english), [this, of] {
      ui::TWinControl* w = of(FForm);
      if (!w) return;
      // A floating bar goes and comes with its window.
      if (ui::TControlBar* dock = ui::TControlBar::BarOf(w))
        dock->SetBandVisible(w, !w->Visible());
      else
        w->SetVisible(!w->Visible());
      // A bar shown or hidden changes the room in the rows, so the bars are fitted before the
      // marks are read again.
      FForm->FitToolBars();
      UpdateViewMenu();
    });
  };
  StandardTBMI = bar("StandardTBMI", "StandardTBCmd", "Standard", [](TrptDesignerForm* f) {
    return static_cast<ui::TWinControl*>(f->View->StandardTB);
  });
  TextTBMI = bar("TextTBMI", "TextTBCmd", "Text", [](TrptDesignerForm* f) {
    return static_cast<ui::TWinControl*>(f->FormatBars->TextTB);
  });
  FrameTBMI = bar("FrameTBMI", "FrameTBCmd", "Frame", [](TrptDesignerForm* f) {
    return static_cast<ui::TWinControl*>(f->FormatBars->FrameTB);
  });
  AlignTBMI = bar("AlignTBMI", "AlignTBCmd", "Alignment Palette", [](TrptDesignerForm* f) {
    return static_cast<ui::TWinControl*>(f->FormatBars->AlignTB);
  });
  ExtraToolsTBMI = bar("ExtraToolsTBMI", "ExtraTBCmd", "Extra Tools", [](TrptDesignerForm* f) {
    return static_cast<ui::TWinControl*>(f->ExtraTools().ExtraToolsTB);
  });
  ExtraToolsTBMI->SetVisible(false);
  auto window = [this, item](const char* name, const char* res, const char* english,
                             ui::TWinControl* (*of)(TrptDesignerForm*)) {
    // Unlike the tool bars, these windows are shown and hidden through the docking object, by way
    // of ShowToolWindow.
    return item(ToolbarsMI, name, ViewStr(res, english), [this, of] {
      ui::TWinControl* w = of(FForm);
      if (w) ShowToolWindow(w, !w->Visible());
    });
  };
  InspectorTBMI = window("InspectorTBMI", "InspectorTBCmd", "Object Inspector",
                         [](TrptDesignerForm* f) { return f->Inspector; });
  DataTreeTBMI = window("DataTreeTBMI", "DataTreeTBCmd", "Data Tree", [](TrptDesignerForm* f) {
    return static_cast<ui::TWinControl*>(f->DataTreePanel);
  });
  ReportTreeTBMI =
      window("ReportTreeTBMI", "ReportTreeTBCmd", "Report Tree",
             [](TrptDesignerForm* f) { return static_cast<ui::TWinControl*>(f->ReportTreePanel); });
  ShowRulersMI = item(view, "ShowRulersMI", ViewStr("ShowRulersCmd", "Rulers"),
                      [this] { SetShowRulers(!FShowRulers); });
  ShowGuidesMI = item(view, "ShowGuidesMI", ViewStr("ShowGuidesCmd", "Guides"),
                      [this] { SetShowGuides(!FShowGuides); });
  DeleteGuidesMI = item(view, "DeleteGuidesMI", ViewStr("DeleteGuidesCmd", "Delete Guides"),
                        [this] { DeleteGuides(); });
  // Gives the new items their first check marks.
  UpdateViewMenu();
}

void TrptDesignerView::CreateToolWindowDocking() {
  ToolWindows = new TrptToolWindowDocking(FForm);
  ToolWindows->AddSite(FForm->LeftDockSite1);
  ToolWindows->AddSite(FForm->RightDockSite);
  // The captions come from the same strings as the menu items, so a window has one name in both
  // places.
  ToolWindows->AddWindow(FForm->Inspector, ViewStr("InspectorTBCmd", "Object Inspector"));
  ToolWindows->AddWindow(FForm->ReportTreePanel, ViewStr("ReportTreeTBCmd", "Report Tree"));
  ToolWindows->AddWindow(FForm->DataTreePanel, ViewStr("DataTreeTBCmd", "Data Tree"));
}

void TrptDesignerView::UpdateViewMenu() {
  // Without a View menu there are no items to mark, yet the ruler and guide switches still call
  // this.
  if (!ToolbarsMI) return;
  StandardTBMI->SetChecked(StandardTB->Visible());
  TextTBMI->SetChecked(FForm->FormatBars->TextTB->Visible());
  FrameTBMI->SetChecked(FForm->FormatBars->FrameTB->Visible());
  AlignTBMI->SetChecked(FForm->FormatBars->AlignTB->Visible());
  // The extra tools bar may not exist; its item is then unchecked.
  ui::TToolBar* extra = FForm->ExtraTools().ExtraToolsTB;
  ExtraToolsTBMI->SetChecked(extra && extra->Visible());
  InspectorTBMI->SetChecked(FForm->Inspector && FForm->Inspector->Visible());
  DataTreeTBMI->SetChecked(FForm->DataTreePanel && FForm->DataTreePanel->Visible());
  ReportTreeTBMI->SetChecked(FForm->ReportTreePanel && FForm->ReportTreePanel->Visible());
  ShowRulersMI->SetChecked(FShowRulers);
  ShowGuidesMI->SetChecked(FShowGuides);
}

void TrptDesignerView::ShowToolWindow(ui::TWinControl* window, bool show) {
  // A docked window's site keeps its width while it shows no window.
  ToolWindows->SetWindowVisible(window, show);
  UpdateViewMenu();
}

// ------------------------------------------------------- units and grid --

String TrptDesignerView::UnitsName() const {
  switch (FForm->Units) {
    case duCM:
      return rptFormatStr("dsCm");
    case duInches:
      return rptFormatStr("dsInch");
    case duPixels:
      return rptFormatStr("dsPix");
    case duChars:
      return rptFormatStr("dsChars");
  }
  return String();
}

// The form's units are set first, because UnitsName and ApplyGrid read them from there.
// FRememberedUnits is left alone, so a caller that wants the choice remembered has to set it.
void TrptDesignerView::SetUnits(TrptDesignerUnits value) {
  FForm->Units = value;
  if (FForm->StatusBar->Panels()->Count() > 0)
    FForm->StatusBar->Panels()->Items(0)->SetText(UnitsName());
  // Indexed by the unit's number, so the entries must stand in the order of TrptDesignerUnits, and
  // `value` must be one of its four.
  const TrptRulerUnits units[] = {ruCM, ruInches, ruPixels, ruChars};
  TopRuler->SetUnits(units[value]);
  LeftRuler->SetUnits(units[value]);
  ApplyGrid();
  FForm->Workspace->AdjustBands();
  FForm->Workspace->Invalidate();
  // The inspector shows the selection's values in the new units.
  if (FForm->SelectedObjects().Count() > 0) FForm->SelectionChanged(FForm);
}

// Counts from 1: ApplyGrid takes 1 for centimetres, 2 for inches and 3 for pixels. A number
// outside 1 to 4 gives 0.
Extended TrptDesignerView::GridSize(int which) const {
  return which >= 1 && which <= 4 ? FGridSize[which - 1] : 0;
}

void TrptDesignerView::SetGridSize(int which, Extended value) {
  // Written as a negated test so that a value that is not a number is refused along with zero and
  // negative steps.
  if (which < 1 || which > 4 || !(value > 0)) return;
  FGridSize[which - 1] = value;
  ApplyGrid();
}

void TrptDesignerView::SetShowGrid(bool value) {
  FForm->Workspace->SetShowGrid(value);
  FForm->Workspace->Invalidate();
  UpdateGridButtons();
}

void TrptDesignerView::SetGridAlign(bool value) {
  FForm->Workspace->SetGridAlign(value);
  UpdateGridButtons();
}

void TrptDesignerView::ApplyGrid() {
  TDesignerWorkspace* w = FForm->Workspace;
  // Pages of other kinds, and the code page, keep the grid they have.
  if (!IsReportPage(FForm->Page())) return;
  switch (FForm->Units) {
    case duCM:
      w->SetGridType(gt1cm);
      // The step is kept in centimetres and turned into surface units here; the inch step works
      // alike, while the pixel step is used as it stands.
      w->SetGridX(FGridSize[0] * rp1cm);
      w->SetGridY(FGridSize[0] * rp1cm);
      break;
    case duInches:
      w->SetGridType(gt1in);
      w->SetGridX(FGridSize[1] * rp1in);
      w->SetGridY(FGridSize[1] * rp1in);
      break;
    case duPixels:
      w->SetGridType(gt1pt);
      w->SetGridX(FGridSize[2]);
      w->SetGridY(FGridSize[2]);
      break;
    case duChars:
      w->SetGridType(gtChar);
      // A character is wider or narrower than it is high, so this grid has a step for each
      // direction and takes no stored size.
      w->SetGridX(rp1CharX);
      w->SetGridY(rp1CharY);
      break;
  }
  w->Invalidate();
}

// `x` tells a width from a height and counts only for characters. 25.4 mm gives 2.54 cm, 1 inch or
// 96 pixels.
Extended TrptDesignerView::mmToUnits(Extended mm, bool x) const {
  switch (FForm->Units) {
    case duCM:
      return mm / 10;
    case duInches:
      return mm / 25.4L;
    case duPixels:
      return mm * 96 / 25.4L;
    case duChars:
      // Whole characters, halves to even.
      return std::nearbyint(mm * rp01cm / (x ? rp1CharX : rp1CharY));
  }
  return mm;
}

Extended TrptDesignerView::UnitsTomm(Extended value, bool x) const {
  switch (FForm->Units) {
    case duCM:
      return value * 10;
    case duInches:
      return value * 25.4L;
    case duPixels:
      return value / 96 * 25.4L;
    case duChars:
      return std::nearbyint(value) * (x ? rp1CharX : rp1CharY) / rp01cm;
  }
  return value;
}

// ------------------------------------------------------------------ zoom --

void TrptDesignerView::ScaleChanged() {
  if (!ScaleCB) return;
  // The box shows whole percents while the form keeps the exact scale: 0.333 reads "33%".
  ScaleCB->SetText(QString::number(qRound64(double(FForm->Scale * 100))) + QLatin1Char('%'));
  TopRuler->SetScale(FForm->Scale);
  LeftRuler->SetScale(FForm->Scale);
  PlaceRulers();
}

// Every choice is turned into a percent text first, whether typed, picked or worked out from the
// page, and then takes the same path to the form's scale.
void TrptDesignerView::ScaleCBClick() {
  auto* page = dynamic_cast<TrptReportPage*>(FForm->Page());
  const int index = ScaleCB->ItemIndex();
  String text;
  ui::TScrollBox* box = FForm->ScrollBox1;
  if ((index == 6 || index == 7) && page) {
    // Paper size in pixels at 96 to the inch: 210 by 297 mm gives 794 by 1123.
    const Extended w = std::round(page->PaperWidth() * 96 / 25.4L);
    const Extended h = std::round(page->PaperHeight() * 96 / 25.4L);
    Extended percent = 100;
    // Stays at 100 for a page without a size. In a client area of 834 by 600, page width gives
    // (834 - 40) / 794 = 100 %, and whole page takes the smaller ratio, 580 / 1123, for 52 %.
    if (index == 6 && w > 0)
      percent = std::round((box->ClientWidth() - 40) / w * 100);
    else if (w > 0 && h > 0)
      percent =
          std::round(std::min((box->ClientWidth() - 20) / w, (box->ClientHeight() - 20) / h) * 100);
    text = QString::number(qint64(percent));
  } else {
    text = ScaleCB->Text();
  }
  // "150 %" and "150%" alike: the first "%" and every blank go.
  const qsizetype pc = text.indexOf(QLatin1Char('%'));
  if (pc >= 0) text[pc] = QLatin1Char(' ');
  text.remove(QLatin1Char(' '));
  // An emptied box leaves the zoom as it is.
  if (text.isEmpty()) return;
  const Extended number = rptParseFloat(text);
  // A zoom of zero or less means nothing: the box shows the zoom again.
  if (number <= 0) {
    ScaleChanged();
    return;
  }
  // The form may settle on another scale than the one asked for, so it is read back and compared,
  // with a small allowance for rounding. A zoom taken as asked keeps its typed digits: "33.3%"
  // stays, where ScaleChanged would show "33%".
  FForm->SetScale(number / 100);
  // A zoom beyond the limit shows as the zoom taken.
  if (std::abs(FForm->Scale * 100 - number) < 1e-9)
    ScaleCB->SetText(text + QLatin1Char('%'));
  else
    ScaleChanged();
  // The focus leaves the box, so the next keys go to the page area.
  if (box->CanFocus()) box->SetFocus();
}

void TrptDesignerView::WheelZoom(int wheelDelta) {
  if (wheelDelta == 0) return;
  // Only the direction of the turn counts: each call moves the zoom by five percentage points,
  // however large the delta.
  Extended scale = FForm->Scale + (wheelDelta > 0 ? 0.05L : -0.05L);
  // From 32 % a turn down stops at 30 % instead of 27 %. A typed zoom of 10 % jumps to 30 % at a
  // turn either way.
  if (scale < kMinWheelScale) scale = kMinWheelScale;
  FForm->SetScale(scale);
  if (FForm->ScrollBox1->CanFocus()) FForm->ScrollBox1->SetFocus();
}

// ------------------------------------------------------ rulers and guides --

void TrptDesignerView::SetShowRulers(bool value) {
  FShowRulers = value;
  TopRuler->SetVisible(value);
  LeftRuler->SetVisible(value);
  // The rulers are lined up only after their visibility has changed, since that can move the
  // surface.
  PlaceRulers();
  UpdateViewMenu();
}

void TrptDesignerView::SetShowGuides(bool value) {
  FShowGuides = value;
  // Guides are drawn in two places, so the surface and the rulers are both told.
  FForm->Workspace->SetShowGuides(value);
  UpdateRulerGuides();
  FForm->Workspace->Invalidate();
  UpdateViewMenu();
}

void TrptDesignerView::UpdateRulerGuides() {
  auto* page = IsReportPage(FForm->Page()) ? static_cast<TrptReportPage*>(FForm->Page()) : nullptr;
  // A vertical guide stands at an x position and so belongs to the top ruler, a horizontal one to
  // the left. Null takes the guides off the ruler. This has to run again when another page is
  // shown, or the rulers go on with the former page's guides.
  TopRuler->SetGuides(page && FShowGuides ? page->VGuides() : nullptr);
  LeftRuler->SetGuides(page && FShowGuides ? page->HGuides() : nullptr);
}

void TrptDesignerView::DeleteGuides() {
  // Unlike UpdateRulerGuides, this takes any page derived from a report page, dot-matrix ones
  // included.
  auto* page = dynamic_cast<TrptReportPage*>(FForm->Page());
  if (!page) return;
  page->ClearGuides();
  TopRuler->Invalidate();
  LeftRuler->Invalidate();
  FForm->Workspace->Invalidate();
  FForm->SetModified(true);
}

// Works from screen positions, so it holds for every scroll position and ruler size. It has to run
// after each scroll, resize or zoom.
void TrptDesignerView::PlaceRulers() {
  // Nothing while the window's parts are being destroyed.
  if (!TopRuler || !FForm->Workspace || FForm->FDestroying) return;
  // Where the surface's corner is, seen from each ruler.
  const gfx::TPoint corner = FForm->Workspace->ClientToScreen(gfx::TPoint{0, 0});
  const gfx::TPoint top = TopRuler->ClientToScreen(gfx::TPoint{0, 0});
  const gfx::TPoint left = LeftRuler->ClientToScreen(gfx::TPoint{0, 0});
  // A positive distance means the surface begins after the ruler's edge, a negative one that it is
  // scrolled past it. With dx = 24 the offset is 24 and the start 0; scrolled on by 100, dx is
  // -76, so the offset is 0 and the start 76.
  const int dx = corner.X - top.X, dy = corner.Y - left.Y;
  TopRuler->SetOffset(std::max(dx, 0));
  TopRuler->SetStart(std::max(-dx, 0));
  LeftRuler->SetOffset(std::max(dy, 0));
  LeftRuler->SetStart(std::max(-dy, 0));
  TopRuler->SetSize(FForm->Workspace->Width());
  LeftRuler->SetSize(FForm->Workspace->Height());
}

// ------------------------------------------------------------ status bar --

void TrptDesignerView::NotifyPosition(const TrptRect& rect) {
  // The factors turn surface pixels into the shown units; for pixels they stay at 1.
  Extended fx = 1, fy = 1;
  switch (FForm->Units) {
    case duCM:
      fx = fy = 2.54L / 96;
      break;
    case duInches:
      fx = fy = 1.0L / 96;
      break;
    case duPixels:
      break;
    case duChars:
      fx = 1 / rp1CharX;
      fy = 1 / rp1CharY;
      break;
  }
  using M = TrptDesignMode1;
  const M mode = FForm->Workspace->Mode();
  // While scaling, Right and Bottom carry factors rather than a width and a height, so they are
  // not converted: 1.5 shows as "%150.00".
  const bool scaling = mode == M::dmScale;
  Extended l = rect.Left * fx, t = rect.Top * fy;
  Extended w = scaling ? rect.Right : rect.Right * fx;
  Extended h = scaling ? rect.Bottom : rect.Bottom * fy;
  if (FForm->Units == duChars) {
    // Only whole characters show, cut off rather than rounded: 3.9 columns read 3.
    l = std::trunc(l), t = std::trunc(t), w = std::trunc(w), h = std::trunc(h);
  }
  // Cleared first, so a mode that sets only some of the texts shows none left from the mode
  // before.
  FCoord1.clear();
  FCoord2.clear();
  FCoord3.clear();
  const String lt = Two(l) + QStringLiteral("; ") + Two(t);
  const String wh = Two(w) + QStringLiteral("; ") + Two(h);
  switch (mode) {
    case M::dmMove:
    case M::dmSize:
    case M::dmSizeBand:
    case M::dmInsertObject:
    case M::dmInsertLine:
      FCoord1 = lt;
      FCoord2 = wh;
      break;
    case M::dmScale:
      FCoord1 = lt;
      FCoord3 = QStringLiteral("%") + Two(w * 100) + QStringLiteral("; %") + Two(h * 100);
      break;
    case M::dmNone: {
      TrptSelectedObjectsList& sel = FForm->SelectedObjects();
      FCoord1 = lt;
      // With a page selected only the position is shown, not the size.
      if (!(sel.Count() > 0 && dynamic_cast<TrptPage*>(sel.Items(0)))) FCoord2 = wh;
      break;
    }
    default:
      break;
  }
  // The rulers get the position in surface pixels, not in the shown units.
  TopRuler->SetPosition(rect.Left);
  LeftRuler->SetPosition(rect.Top);
  // The repaint makes the bar call DrawCoordPanel, which draws the three texts stored here.
  FForm->StatusBar->Invalidate();
}

void TrptDesignerView::DrawCoordPanel(ui::TStatusBar* bar, ui::TStatusPanel*, const gfx::TRect& r) {
  gfx::TCanvas* c = bar->Canvas();
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(gfx::clBtnFace);
  c->FillRect(r);
  // The texts are drawn without a background of their own over the panel just filled.
  c->Brush()->SetStyle(gfx::bsClear);
  // The height of a digit centres all texts on the same line, whatever they hold.
  const int y = r.Top + (r.Height() - c->TextHeight(QStringLiteral("0"))) / 2;
  if (!FCoord1.isEmpty()) c->TextOut(r.Left + 20, y, FCoord1);
  if (!FCoord2.isEmpty()) c->TextOut(r.Left + 130, y, FCoord2);
  // Starts left of the second text and would run into it, but NotifyPosition never fills both at
  // once.
  if (!FCoord3.isEmpty()) c->TextOut(r.Left + 110, y, FCoord3);
}

void TrptDesignerView::StatusBarDblClick() {
  // A dialog page, and a page measured in characters, have units of their own that the user cannot
  // switch.
  if (dynamic_cast<TrptDialogPage*>(FForm->Page()) || FForm->Units == duChars) return;
  // Goes round from centimetres to inches to pixels and back; pixels match neither test below and
  // so keep this first value.
  TrptDesignerUnits next = duCM;
  if (FForm->Units == duCM)
    next = duInches;
  else if (FForm->Units == duInches)
    next = duPixels;
  // Stored as the user's own choice, so CurrentPreferences can still save it while a page with its
  // own units is shown.
  FForm->FRememberedUnits = next;
  SetUnits(next);
}

}  // namespace rpt
