/*
 * Lays the design surface over a margins panel that spans the whole sheet, and keeps the
 * selection, modification and editing state of the page shown there. Page size and margins are
 * stored unscaled, and SetScale turns them into the bounds of both panels, so a new size, origin
 * or zoom ends there. The selection and object lists may be null and are kept in step when grouped
 * objects are selected or objects deleted. Edits raise FModifyFlag before DoModify, which reports
 * and clears it. Clipboard commands go to the editors manager of the first selected component, and
 * in-place editors report back through DoFinishInPlace.
 */
#include "report/designer/surface/designerworkspace.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/list.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/keys.h"
#include "report/designer/surface/draglayer.h"
#include "report/designer/surface/marginspanel.h"
#include "report/model/band.h"
#include "report/model/page.h"
#include "report/model/reportcomponent.h"

namespace rpt {

RTL_CLASS_INFO(TrptDesignerWorkspace, TrptDPIAwarePanel)
void TrptDesignerWorkspace::DescribeClass(rtl::TClassBuilder<TrptDesignerWorkspace>& c) {
  using W = TrptDesignerWorkspace;
  c.Property("ShowGrid", &W::ShowGrid, &W::SetShowGrid).Default(true);
  c.Property("GridAlign", &W::GridAlign, &W::SetGridAlign).Default(true);
  c.Property("GridLCD", &W::GridLCD, &W::SetGridLCD).Default(false);
  c.Property("ShowBandCaptions", &W::ShowBandCaptions, &W::SetShowBandCaptions).Default(true);
  c.Property("ShowEdges", &W::ShowEdges, &W::SetShowEdges).Default(true);
  c.Property("FreeBandsPlacement", &W::FreeBandsPlacement, &W::SetFreeBandsPlacement)
      .Default(false);
  // The gap is added below each band when AdjustBands stacks them, on top of the caption strip's
  // height.
  c.Property("GapBetweenBands", &W::GapBetweenBands, &W::SetGapBetweenBands).Default(0);
}

TrptDesignerWorkspace::TrptDesignerWorkspace(rtl::TComponent* owner) : TrptDPIAwarePanel(owner) {
  SetBevelOuter(ui::bvNone);
  SetBevelInner(ui::bvNone);
  SetCaption(String());
  SetColor(gfx::clWhite);
  SetTabStop(true);
  if (QWidget* w = Widget()) {
    w->setMouseTracking(true);
    w->setFocusPolicy(Qt::StrongFocus);
  }
  // The panel belongs to the same owner as the workspace, not to the workspace, so either may be
  // destroyed first. The free notification lets Notification null the pointer if the panel goes
  // first.
  FMarginsPanel = new TMarginsPanel(owner);
  FMarginsPanel->SetWorkspace(this);
  FMarginsPanel->FreeNotification(this);
  FMarginsPanel->SetColor(gfx::clWhite);
  if (QWidget* w = FMarginsPanel->Widget()) w->setMouseTracking(true);
  // The same height UpdateBandHeader gives for gt1cm; it holds until a grid type or caption
  // setting is applied.
  FBandHeader = 5 * rp01cm;
  CreateInPlaceEditorsList();
}

TrptDesignerWorkspace::~TrptDesignerWorkspace() {
  // Null here means the panel was destroyed earlier and Notification has already dropped it.
  // Otherwise the panel outlives this object and must lose both its links to it.
  if (!FMarginsPanel) return;
  FMarginsPanel->RemoveFreeNotification(this);
  FMarginsPanel->SetWorkspace(nullptr);
}

void TrptDesignerWorkspace::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptDPIAwarePanel::Notification(component, operation);
  if (operation == rtl::opRemove && component == FMarginsPanel) FMarginsPanel = nullptr;
}

void TrptDesignerWorkspace::SetParent(ui::TWinControl* parent) {
  // The panel follows the workspace into each new parent and goes to the back so that it lies
  // under it. During destruction it is left where it is.
  if (FMarginsPanel && !ComponentState().Contains(rtl::csDestroying)) {
    FMarginsPanel->SetParent(parent);
    FMarginsPanel->SendToBack();
  }
  TrptDPIAwarePanel::SetParent(parent);
}

// ------------------------------------------------------------------ layout --

void TrptDesignerWorkspace::SetPageDimensions(int width, int height, const gfx::TRect& margins) {
  FPageWidth = width;
  FPageHeight = height;
  FMargins = margins;
  // The scale is unchanged, but SetScale is what applies the new size and margins to both panels.
  SetScale(FScale);
  AdjustBands();
}

// Sizes the sheet first, then places the workspace inside its margins. With a page width of 800,
// left and right margins of 40 and scale 1, the sheet is 800 wide and the workspace starts 40 from
// its left edge with width 800 - 79 = 721; the -1 leaves one unit more than the space between the
// margins.
void TrptDesignerWorkspace::SetScale(Extended value) {
  FScale = value;
  const int pw = int(rtl::Round(FPageWidth * value));
  const int ph = int(rtl::Round(FPageHeight * value));
  FMarginsPanel->SetBounds(FMarginsPanel->Left(), FMarginsPanel->Top(), pw, ph);
  const int l = FMarginsPanel->Left() + int(rtl::Round(FMargins.Left * value));
  const int t = FMarginsPanel->Top() + int(rtl::Round(FMargins.Top * value));
  const int w = pw - int(rtl::Round((FMargins.Left + FMargins.Right - 1) * value));
  const int h = ph - int(rtl::Round((FMargins.Top + FMargins.Bottom - 1) * value));
  // Margins wider than the page would give a negative size, so each side is held at zero or more.
  SetBounds(l, t, std::max(w, 0), std::max(h, 0));
  // A scrolling parent takes the sheet's new extent.
  if (ui::TWinControl* parent = Parent()) parent->Realign();
  FMarginsPanel->Invalidate();
  Invalidate();
}

// The origin is the sheet's corner, not the workspace's own, which lies further in by the scaled
// margins.
gfx::TPoint TrptDesignerWorkspace::Origin() const {
  return {FMarginsPanel->Left(), FMarginsPanel->Top()};
}

void TrptDesignerWorkspace::SetOrigin(gfx::TPoint value) {
  FMarginsPanel->SetBounds(value.X, value.Y, FMarginsPanel->Width(), FMarginsPanel->Height());
  // Moving the sheet does not move the workspace; SetScale derives its position again from the
  // sheet's new corner.
  SetScale(FScale);
}

void TrptDesignerWorkspace::ColorChanged() {
  TrptDPIAwarePanel::ColorChanged();
  // The constructor sets the workspace's colour before it creates the panel, and Notification may
  // null the pointer later, so the panel can be absent here.
  if (FMarginsPanel) FMarginsPanel->SetColor(Color());
}

void TrptDesignerWorkspace::SetShowGrid(bool value) {
  FShowGrid = value;
  Invalidate();
}

void TrptDesignerWorkspace::SetGridType(TrptGridType value) {
  FGridType = value;
  // The caption height must be current before AdjustBands runs, since it is the space left above
  // each band.
  UpdateBandHeader();
  if (FSelectedObjects && FSelectedObjects->Count() > 0) MouseMove({}, 0, 0);
  AdjustBands();
  Invalidate();
}

void TrptDesignerWorkspace::SetShowBandCaptions(bool value) {
  FShowBandCaptions = value;
  UpdateBandHeader();
  AdjustBands();
  Invalidate();
}

// Picks the caption strip's height in the units of the grid type. gtNone keeps the height already
// in force, and hidden captions override every case with 0, so bands then stack without a strip.
void TrptDesignerWorkspace::UpdateBandHeader() {
  switch (FGridType) {
    case gt1pt:
    case gtDialog:
      FBandHeader = 16;
      break;
    case gt1cm:
      FBandHeader = 5 * rp01cm;
      break;
    case gt1in:
      FBandHeader = 2 * rp01in;
      break;
    case gtChar:
      FBandHeader = rp1CharY;
      break;
    case gtNone:
      break;
  }
  if (!FShowBandCaptions) FBandHeader = 0;
}

void TrptDesignerWorkspace::DisableUpdate() {
  // From here on AdjustBands returns at once, so bands are no longer rearranged; the modes are
  // reset so that no mouse operation stays half done.
  FDisableUpdate = true;
  FMode = dmSelect;
  FMode1 = dmNone;
  ClearLastView();
}

void TrptDesignerWorkspace::UpdateView() {
  Invalidate();
  NotifySelectionPosition();
}

void TrptDesignerWorkspace::NotifySelectionPosition() {
  // With nothing countable selected, including a page or report alone, listeners get an empty
  // rectangle.
  NotifyPosition(SelectedCount() > 0 ? GetSelectionBounds() : TrptRect{});
}

void TrptDesignerWorkspace::NotifyPosition(const TrptRect& rect) { OnNotifyPosition(this, rect); }

// ---------------------------------------------------------------- messages --

void TrptDesignerWorkspace::WndProc(ui::TMessage& message) {
  switch (message.Msg) {
    case ui::WM_ERASEBKGND:
      // A result of 1 tells the system that the background is dealt with, so it is not erased
      // before painting, which would flicker.
      message.Result = 1;
      return;
    case ui::WM_PAINT:
      if (FSkipPaintWindow) return;
      break;
    case ui::WM_MOVE:
      // The base class handles the message first, so listeners are told after it has processed the
      // move.
      TrptDPIAwarePanel::WndProc(message);
      OnTopLeftChanged(this);
      return;
    case ui::CM_MOUSEENTER:
      TrptDPIAwarePanel::WndProc(message);
      OnMouseEnter(this);
      return;
    case ui::CM_MOUSELEAVE:
      TrptDPIAwarePanel::WndProc(message);
      FPopUpActive = false;
      ClearLastView();
      HideInsertionMark();
      return;
    default:
      break;
  }
  TrptDPIAwarePanel::WndProc(message);
}

bool TrptDesignerWorkspace::HandleEvent(QEvent* event) {
  // A double click is the classic pair: the double click, then a press
  // that carries ssDouble.
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint p = me->position().toPoint();
    // DblClick runs before the press is passed on, so FDblClicked is already set when MouseDown is
    // called. Other buttons get only the press with ssDouble.
    if (me->button() == Qt::LeftButton) DblClick();
    ui::TShiftState shift = ui::ShiftStateOf(me->modifiers(), me->buttons());
    shift.Include(ui::ssDouble);
    MouseDown(ui::MouseButtonOf(me->button()), shift, p.x(), p.y());
    return true;
  }
  if (event->type() == QEvent::Paint) {
    // The region is kept only while the base class handles this paint. The guard's destructor runs
    // after the return expression is evaluated, and also if painting throws, so no stale region
    // remains.
    FPaintRegion = static_cast<QPaintEvent*>(event)->region();
    struct Clear {
      QRegion& Region;
      ~Clear() { Region = QRegion(); }
    } clear{FPaintRegion};
    return TrptDPIAwarePanel::HandleEvent(event);
  }
  return TrptDPIAwarePanel::HandleEvent(event);
}

// --------------------------------------------------------------- selection --

TrptComponent* TrptDesignerWorkspace::Selected(int index) const {
  // Gives null for a missing list, an index out of range or an entry that is not a component, so
  // callers can loop without checking first.
  if (!FSelectedObjects || index < 0 || index >= FSelectedObjects->Count()) return nullptr;
  return dynamic_cast<TrptComponent*>(FSelectedObjects->Items(index));
}

// A page or report selected alone counts as 0, which keeps it out of deletion and position
// reports. In a selection of several entries every entry counts, whatever its type.
int TrptDesignerWorkspace::SelectedCount() const {
  if (!FSelectedObjects) return 0;
  const int n = FSelectedObjects->Count();
  if (n == 1) {
    rtl::TObject* only = FSelectedObjects->Items(0);
    if (dynamic_cast<TrptPage*>(only) || (FPage && only == FPage->Report())) return 0;
    if (auto* c = dynamic_cast<TrptComponent*>(only); c && c->AsReportBase()) return 0;
  }
  return n;
}

TrptRect TrptDesignerWorkspace::GetSelectionBounds() const {
  const int n = SelectedCount();
  if (n == 0) return TrptRect{};
  if (n == 1) {
    TrptComponent* c = Selected(0);
    if (!c) return TrptRect{};
    // A single component reports Left and Top as it stores them, while several are joined in
    // absolute coordinates because their parents may differ.
    return TrptRect{c->Left(), c->Top(), c->Width(), c->Height()};
  }
  // Starts inverted so that the first component sets all four edges. Spans 10 to 30 and 50 to 90
  // give left 10 and width 80; if no entry is a component, l stays above r and the result is
  // empty.
  Extended l = 1e10, t = 1e10, r = -1e10, b = -1e10;
  for (int i = 0; i < n; ++i) {
    TrptComponent* c = Selected(i);
    if (!c) continue;
    l = std::min(l, c->AbsLeft());
    t = std::min(t, c->AbsTop());
    r = std::max(r, c->AbsLeft() + c->Width());
    b = std::max(b, c->AbsTop() + c->Height());
  }
  if (l > r) return TrptRect{};
  return TrptRect{l, t, r - l, b - t};
}

void TrptDesignerWorkspace::SelectionChanged() {
  if (FSelectedObjects && FObjects) {
    // The count is taken before any additions. Added objects share the group of one already
    // visited, so they need no pass of their own. Group 0 means ungrouped, and the IndexOf test
    // prevents duplicates.
    const int count = FSelectedObjects->Count();
    for (int i = 0; i < count; ++i) {
      auto* sel = dynamic_cast<TrptReportComponent*>(FSelectedObjects->Items(i));
      if (!sel || sel->GroupIndex() == 0) continue;
      for (int j = 0; j < FObjects->Count(); ++j) {
        auto* other = dynamic_cast<TrptReportComponent*>(FObjects->Items(j));
        if (other && other->GroupIndex() == sel->GroupIndex() &&
            FSelectedObjects->IndexOf(other) < 0)
          FSelectedObjects->Add(other);
      }
    }
  }
  OnSelectionChanged(this);
  Repaint();
}

void TrptDesignerWorkspace::CheckSelectionUpdated() {
  if (FSelectedObjects && FSelectedObjects->Updated) {
    SelectionChanged();
    // Cleared last, so a flag raised while SelectionChanged adds group members does not trigger
    // another round.
    FSelectedObjects->Updated = false;
  }
}

// Callers set FModifyFlag first; without it no event is raised. The flag is still set while the
// handlers run.
void TrptDesignerWorkspace::DoModify() {
  if (FModifyFlag) OnModify(this);
  FModifyFlag = false;
}

std::vector<rtl::TObject*> TrptDesignerWorkspace::SelectionSnapshot() const {
  std::vector<rtl::TObject*> list;
  if (FSelectedObjects)
    for (int i = 0; i < FSelectedObjects->Count(); ++i) list.push_back(FSelectedObjects->Items(i));
  return list;
}

bool TrptDesignerWorkspace::SelectionEquals(const std::vector<rtl::TObject*>& other) const {
  // Compares pointers in order, so the same objects selected in another order count as different.
  return SelectionSnapshot() == other;
}

// --------------------------------------------------------- object commands --

void TrptDesignerWorkspace::DeleteObjects() {
  if (SelectedCount() == 0) return;
  int i = 0;
  // The index advances only past entries that are kept, because removing one moves the next into
  // its place.
  while (i < FSelectedObjects->Count()) {
    TrptComponent* c = Selected(i);
    if (!c || c == FPage || c->AsReportBase() || c->Restrictions().Contains(rfDontDelete)) {
      ++i;
      continue;
    }
    if (c->IsAncestor())
      throw rtl::Exception(QStringLiteral("Could not delete ") + c->Name() +
                           QStringLiteral(", it was introduced in the ancestor report"));
    FSelectedObjects->Remove(c);
    if (FObjects) FObjects->Remove(c);
    // A copy, as are those in the recursion. The whole subtree leaves both lists and the two
    // remembered pointers before the component is deleted, so a selected child is not met again by
    // the loop.
    std::vector<TrptComponent*> children(c->Objects().List());
    RemoveObjectsFromLits(children);
    if (c == FLastObjectOver) FLastObjectOver = nullptr;
    if (c == FSizedBand) FSizedBand = nullptr;
    delete c;
  }
  // An emptied selection falls back to the page.
  if (FSelectedObjects->Count() == 0 && FPage) FSelectedObjects->Add(FPage);
  AdjustBands();
  FModifyFlag = true;
  DoModify();
  SelectionChanged();
}

void TrptDesignerWorkspace::RemoveObjectsFromLits(const std::vector<TrptComponent*>& objects) {
  for (TrptComponent* c : objects) {
    if (FSelectedObjects) FSelectedObjects->Remove(c);
    if (FObjects) FObjects->Remove(c);
    if (c == FLastObjectOver) FLastObjectOver = nullptr;
    if (c == FSizedBand) FSizedBand = nullptr;
    RemoveObjectsFromLits(std::vector<TrptComponent*>(c->Objects().List()));
  }
}

void TrptDesignerWorkspace::EditObject() {
  // Uses the raw count, so a page or report selected alone can still be edited, unlike with
  // SelectedCount.
  if (FSelectedObjects && FSelectedObjects->Count() == 1) OnEdit(this);
}

void TrptDesignerWorkspace::DblClick() {
  EditObject();
  FDblClicked = true;
}

// -------------------------------------------------------- in-place editors --

void TrptDesignerWorkspace::CreateInPlaceEditorsList() {
  // Destroys the old editors before the new ones are created; the second reset alone would build
  // the new list while the old one still existed.
  FInPlaceditorsList.reset();
  FInPlaceditorsList.reset(rptComponentEditors().CreateEditorsInstances(evDesigner, this));
}

void TrptDesignerWorkspace::SetClipboardObject(rtl::TObject* clipboard) {
  if (!FInPlaceditorsList) return;
  for (int i = 0; i < FInPlaceditorsList->Count(); ++i)
    if (TrptComponentEditorsManager* m = FInPlaceditorsList->Editors(i))
      m->SetClipboardObject(clipboard);
}

void TrptDesignerWorkspace::SetDefaultEventParams(TrptInteractiveEventsParams& params) {
  // Starts from fresh defaults so that nothing from an earlier use remains. OnFinish captures this
  // workspace, so it must not be called after the workspace is gone.
  params = TrptInteractiveEventsParams{};
  params.Sender = this;
  params.EventSender = esDesigner;
  params.OnFinish = [this](rtl::TObject* sender, bool refresh, bool modified) {
    DoFinishInPlace(sender, refresh, modified);
  };
  params.EditorsList = FInPlaceditorsList.get();
  params.OffsetX = 0;
  params.OffsetY = 0;
  params.Scale = FScale;
  params.DevicePPI = CurrentPPI();
  params.GridAlign = FGridAlign;
  params.GridType = FGridType;
  params.GridX = FGridX;
  params.GridY = FGridY;
}

void TrptDesignerWorkspace::DoFinishInPlace(rtl::TObject*, bool refresh, bool modified) {
  // Overwrites the flag rather than adding to it, so an unmodified finish also clears a pending
  // one.
  FModifyFlag = modified;
  if (modified) DoModify();
  if (refresh) Invalidate();
}

// Returns null and leaves params untouched when the first entry is missing or not a component.
// Otherwise params are filled before the lookup, even if no manager is found, so callers test the
// result first.
TrptComponentEditorsManager* TrptDesignerWorkspace::FirstSelectedEditors(
    TrptComponent*& first, TrptInteractiveEventsParams& params) {
  first = Selected(0);
  if (!first) return nullptr;
  SetDefaultEventParams(params);
  return rptFindEditorsManager(FInPlaceditorsList.get(), first);
}

void TrptDesignerWorkspace::InternalCopy() {
  TrptComponent* first = nullptr;
  TrptInteractiveEventsParams params;
  if (TrptComponentEditorsManager* m = FirstSelectedEditors(first, params))
    m->CopyContent(first, params, cptDefault);
}

void TrptDesignerWorkspace::InternalPaste() {
  TrptComponent* first = nullptr;
  TrptInteractiveEventsParams params;
  if (TrptComponentEditorsManager* m = FirstSelectedEditors(first, params))
    m->PasteContent(first, params, cptDefault);
}

bool TrptDesignerWorkspace::InternalIsPasteAvailable() {
  TrptComponent* first = nullptr;
  TrptInteractiveEventsParams params;
  TrptComponentEditorsManager* m = FirstSelectedEditors(first, params);
  return m && m->IsPasteAvailable(first, params, cptDefault);
}

}  // namespace rpt
