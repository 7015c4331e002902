/*
 * Keeps a horizontal and a vertical scroll position for a control and shows them in two bars. A
 * user's move on a bar is turned into a scroll message to the control itself; WndProc hands it to
 * ScrollMessage, which works out the wanted position and passes it to the setter. The setter
 * clamps and stores it, refreshes the bar through UpdateBar and then tells the descendant, so
 * moves by code and by the user end on the same path. The control's fields hold the true state and
 * the bars mirror them, with FUpdatingBars set while a bar is being written.
 */
#include "report/widgets/scrollwin.h"

#include <QFrame>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/rtl/published.h"
#include "platform/ui/accessible.h"
#include "platform/ui/application.h"

namespace rpt {

namespace {
// Thickness of the edge on one side. The client size loses it twice, and Paint draws one ring of
// lines for each pixel of it.
constexpr int kBorder = 2;

// The frame the control draws round itself (a sunken edge).
class TScrollWinWidget : public QFrame {
 public:
  TScrollWinWidget() {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
  }
};
}  // namespace

RTL_CLASS_INFO(TrptScrollWin, ui::TCustomControl)
void TrptScrollWin::DescribeClass(rtl::TClassBuilder<TrptScrollWin>& c) {
  c.Property("BorderStyle", &TrptScrollWin::BorderStyle, &TrptScrollWin::SetBorderStyle)
      .Default(ui::bsSingleBorder);
  c.Property("HorzPage", &TrptScrollWin::HorzPage, &TrptScrollWin::SetHorzPage).Default(0);
  c.Property("HorzPosition", &TrptScrollWin::HorzPosition, &TrptScrollWin::SetHorzPosition)
      .Default(0);
  c.Property("HorzRange", &TrptScrollWin::HorzRange, &TrptScrollWin::SetHorzRange).Default(0);
  c.Property("LargeChange", &TrptScrollWin::LargeChange, &TrptScrollWin::SetLargeChange)
      .Default(10);
  c.Property("SmallChange", &TrptScrollWin::SmallChange, &TrptScrollWin::SetSmallChange).Default(1);
  c.Property("VertPage", &TrptScrollWin::VertPage, &TrptScrollWin::SetVertPage).Default(0);
  c.Property("VertPosition", &TrptScrollWin::VertPosition, &TrptScrollWin::SetVertPosition)
      .Default(0);
  c.Property("VertRange", &TrptScrollWin::VertRange, &TrptScrollWin::SetVertRange).Default(0);
}

TrptScrollWin::TrptScrollWin(rtl::TComponent* owner) : ui::TCustomControl(owner) {
  SetBounds(0, 0, 185, 41);
  auto* w = new TScrollWinWidget();
  ui::SetAccessibleRole(w, QAccessible::Pane);
  // Both bars are children of w, so Qt deletes them with it and the class keeps plain pointers.
  FHorzBar = new QScrollBar(Qt::Horizontal, w);
  FVertBar = new QScrollBar(Qt::Vertical, w);
  FHorzBar->setAccessibleName(QStringLiteral("Horizontal"));
  FVertBar->setAccessibleName(QStringLiteral("Vertical"));
  for (QScrollBar* bar : {FHorzBar, FVertBar}) {
    const bool horizontal = bar == FHorzBar;
    // A click on a bar must not take the keyboard focus away from the control.
    bar->setFocusPolicy(Qt::NoFocus);
    // The bar's own moves arrive as scroll messages.
    QObject::connect(bar, &QScrollBar::actionTriggered, w, [this, bar, horizontal](int action) {
      if (FUpdatingBars) return;
      int code = -1;
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
          code = SB_LINEDOWN;
          break;
        case QAbstractSlider::SliderSingleStepSub:
          code = SB_LINEUP;
          break;
        case QAbstractSlider::SliderPageStepAdd:
          code = SB_PAGEDOWN;
          break;
        case QAbstractSlider::SliderPageStepSub:
          code = SB_PAGEUP;
          break;
        case QAbstractSlider::SliderToMinimum:
          code = SB_TOP;
          break;
        case QAbstractSlider::SliderToMaximum:
          code = SB_BOTTOM;
          break;
        case QAbstractSlider::SliderMove:
          code = SB_THUMBTRACK;
          break;
        default:
          return;
      }
      // When this signal comes, Qt has moved sliderPosition but not yet value, so the new thumb
      // place is read here. ScrollMessage uses it for the thumb codes and works out the other
      // moves from the control's own position.
      const int position = bar->sliderPosition();
      ui::SafeCall([=, this] {
        // The control steps by its own amounts: with LargeChange 10 and a page of 200, Qt moves
        // the slider by up to 200 but the position by 10. The refresh after this call puts the
        // slider back on the control's position, also when the setter left early because nothing
        // changed.
        Perform(horizontal ? WM_HSCROLL : WM_VSCROLL, code, position);
        // The control keeps the position; the bar shows it.
        UpdateBar(horizontal);
      });
    });
  }
  SetWidget(w);
  SetColor(gfx::clWindow);
  SetTabStop(true);
  // Has to follow SetWidget, as PlaceBars does nothing while there is no widget.
  PlaceBars();
}

TrptScrollWin::~TrptScrollWin() = default;

void TrptScrollWin::SetBorderStyle(ui::TBorderStyle value) {
  FBorderStyle = value;
  if (auto* f = qobject_cast<QFrame*>(Widget()))
    f->setFrameStyle(value == ui::bsSingleBorder ? QFrame::StyledPanel | QFrame::Sunken
                                                 : QFrame::NoFrame);
  // The bars lie inside the border, so they move when it comes or goes.
  PlaceBars();
}

namespace {
int BarExtent(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
}  // namespace

// The vertical bar takes its room from the width. A bar counts unless it is hidden itself, so one
// whose window is not shown yet still takes room. With a single border, a width of 185 and a bar
// 16 thick leave 185 - 4 - 16 = 165; the result never falls below 0.
int TrptScrollWin::ClientWidth() const {
  const int border = FBorderStyle == ui::bsSingleBorder ? 2 * kBorder : 0;
  const int bar = FVertBar && !FVertBar->isHidden() ? BarExtent(FVertBar) : 0;
  return std::max(Width() - border - bar, 0);
}

int TrptScrollWin::ClientHeight() const {
  const int border = FBorderStyle == ui::bsSingleBorder ? 2 * kBorder : 0;
  const int bar = FHorzBar && !FHorzBar->isHidden() ? BarExtent(FHorzBar) : 0;
  return std::max(Height() - border - bar, 0);
}

void TrptScrollWin::PlaceBars() {
  // The constructor sets the bounds before it makes the bars, so a resize may come this early.
  if (!FHorzBar || !Widget()) return;
  const int border = FBorderStyle == ui::bsSingleBorder ? kBorder : 0;
  const int extent = BarExtent(FVertBar);
  const int right = Width() - border, bottom = Height() - border;
  // With both bars shown, each is shortened by the other's thickness to leave the corner free. For
  // 185 by 41 with a border of 2 and bars 16 thick, the vertical bar stands at x 167 and is 21
  // high instead of 37.
  const bool both = !FHorzBar->isHidden() && !FVertBar->isHidden();
  FVertBar->setGeometry(right - extent, border, extent, bottom - border - (both ? extent : 0));
  FHorzBar->setGeometry(border, bottom - extent, right - border - (both ? extent : 0), extent);
}

void TrptScrollWin::Resize() {
  PlaceBars();
  ui::TCustomControl::Resize();
}

void TrptScrollWin::UpdateBar(bool horizontal) {
  QScrollBar* bar = horizontal ? FHorzBar : FVertBar;
  const int range = horizontal ? FHorzRange : FVertRange;
  const int page = horizontal ? FHorzPage : FVertPage;
  const int position = horizontal ? FHorzPosition : FVertPosition;
  FUpdatingBars = true;
  // A range below the page has nothing to scroll.
  const int max = range < page ? 0 : std::max(range - page, 0);
  // A range of 500 with a page of 200 gives 0..300. A range equal to its page gives 0..0, which
  // hides the bar below.
  bar->setRange(0, max);
  bar->setPageStep(std::max(page, 1));
  bar->setSingleStep(FSmallChange);
  bar->setValue(position);
  const bool hidden = max == 0;
  // Showing or hiding one bar changes the length of the other, so both are placed again, but only
  // when the state really changes.
  if (bar->isHidden() != hidden) {
    bar->setHidden(hidden);
    PlaceBars();
  }
  FUpdatingBars = false;
}

// The bar is refreshed first because the setter leaves early when the old position still fits. The
// setter then pulls in a position that no longer does: at page 200 and position 300, a range cut
// from 500 to 400 moves it to 200 and reports the change.
void TrptScrollWin::SetHorzRange(int value) {
  FHorzRange = value;
  UpdateBar(true);
  SetHorzPosition(FHorzPosition);
}
void TrptScrollWin::SetHorzPage(int value) {
  FHorzPage = value;
  UpdateBar(true);
  SetHorzPosition(FHorzPosition);
}
void TrptScrollWin::SetVertRange(int value) {
  FVertRange = value;
  UpdateBar(false);
  SetVertPosition(FVertPosition);
}
void TrptScrollWin::SetVertPage(int value) {
  FVertPage = value;
  UpdateBar(false);
  SetVertPosition(FVertPosition);
}

void TrptScrollWin::SetHorzPosition(int value) {
  // The lower bound is applied last: with a range of 100 and a page of 200 the upper bound is
  // -100, and the result must still be 0.
  value = std::max(std::min(value, FHorzRange - FHorzPage), 0);
  if (value == FHorzPosition) return;
  FHorzPosition = value;
  UpdateBar(true);
  OnHScrollChange();
}

void TrptScrollWin::SetVertPosition(int value) {
  value = std::max(std::min(value, FVertRange - FVertPage), 0);
  if (value == FVertPosition) return;
  FVertPosition = value;
  UpdateBar(false);
  // Runs last, so a descendant reading VertPosition or the bar here finds both up to date.
  OnVScrollChange();
}

// Works out the wanted position without checking its bounds; the setters clamp it, so a line up at
// 0 stays at 0 and reports nothing.
void TrptScrollWin::ScrollMessage(bool horizontal, int code, int position) {
  const int current = horizontal ? FHorzPosition : FVertPosition;
  const int range = horizontal ? FHorzRange : FVertRange;
  int next = current;
  switch (code) {
    case SB_LINEUP:
      next = current - FSmallChange;
      break;
    case SB_LINEDOWN:
      next = current + FSmallChange;
      break;
    case SB_PAGEUP:
      next = current - FLargeChange;
      break;
    case SB_PAGEDOWN:
      next = current + FLargeChange;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      next = position;
      break;
    case SB_TOP:
      next = 0;
      break;
    case SB_BOTTOM:
      // The setter brings this back to range - page: a range of 500 with a page of 200 ends at
      // 300.
      next = range;
      break;
    default:
      return;
  }
  if (horizontal)
    SetHorzPosition(next);
  else
    SetVertPosition(next);
}

void TrptScrollWin::WndProc(ui::TMessage& message) {
  switch (message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      ScrollMessage(message.Msg == WM_HSCROLL, int(message.WParam), int(message.LParam));
      return;
    case ui::WM_GETDLGCODE:
      // Asks for arrows, Tab and the other keys, which a dialog would otherwise use to move
      // between its controls.
      message.Result = ui::DLGC_WANTARROWS | ui::DLGC_WANTTAB | ui::DLGC_WANTALLKEYS;
      return;
    case ui::WM_ERASEBKGND:
      // Reports the background as erased, since Paint fills the whole client area itself; erasing
      // first would only add flicker.
      message.Result = 1;
      return;
    default:
      ui::TCustomControl::WndProc(message);
  }
}

void TrptScrollWin::Paint() {
  gfx::TCanvas& c = *Canvas();
  const int border = FBorderStyle == ui::bsSingleBorder ? kBorder : 0;
  c.Brush()->SetStyle(gfx::bsSolid);
  c.Brush()->SetColor(Color());
  c.FillRect(gfx::Bounds(border, border, ClientWidth(), ClientHeight()));
  if (border == 0) return;
  // A sunken edge: dark above and left, light below and right.
  const int right = Width() - 1, bottom = Height() - 1;
  const gfx::TColor outer[2] = {gfx::clBtnShadow, gfx::clBtnHighlight};
  const gfx::TColor inner[2] = {gfx::cl3DDkShadow, gfx::clBtnFace};
  // Each ring lies one pixel further in. The dark pen goes up the left side and along the top, and
  // the light one carries on from that corner down the right side and back along the bottom.
  for (int i = 0; i < kBorder; ++i) {
    const gfx::TColor* colors = i == 0 ? outer : inner;
    c.Pen()->SetColor(colors[0]);
    c.MoveTo(i, bottom - i);
    c.LineTo(i, i);
    c.LineTo(right - i, i);
    c.Pen()->SetColor(colors[1]);
    c.LineTo(right - i, bottom - i);
    c.LineTo(i, bottom - i);
  }
}

}  // namespace rpt
