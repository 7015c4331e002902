/*
 * Puts child controls on an inner widget, FContent, that a QScrollArea moves behind its viewport.
 * AlignControls places the controls first and then calls UpdateExtent, which sizes FContent from
 * the ranges of the two scroll bar objects and the room in the viewport; a resize of the box does
 * the same. Scroll positions are read and set through those scroll bar objects, while the client
 * size comes from the viewport.
 */
#include "platform/ui/scrollbox.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/rtl/published.h"

namespace ui {

// The names stand in the order of the enumerators, so the two lists have to change together.
RTL_DEFINE_ENUM(TBorderStyle, "bsNone", "bsSingle")

namespace {
// Gives null while there is no widget or when it is not a QScrollArea, so callers test the result
// before using it.
QScrollArea* Area(const TControl* c) { return qobject_cast<QScrollArea*>(c->Widget()); }
}  // namespace

RTL_CLASS_INFO(TScrollBox, TScrollingWinControl)
void TScrollBox::DescribeClass(rtl::TClassBuilder<TScrollBox>& c) {
  c.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle)
      .Default(bsSingleBorder);
}

TScrollBox::TScrollBox(rtl::TComponent* owner) : TScrollingWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  auto* area = new QScrollArea();
  FContent = new QWidget();
  FContent->setAutoFillBackground(false);
  // The scroll area becomes the parent of FContent and deletes it, so this class has no delete of
  // its own.
  area->setWidget(FContent);
  // With resizing on, Qt would fit the content to the viewport and override the size that
  // UpdateExtent sets.
  area->setWidgetResizable(false);
  SetWidget(area);
  // Must follow SetWidget, because the frame is applied to the widget that Area finds.
  SetBorderStyle(bsSingleBorder);
}

TScrollBox::~TScrollBox() = default;

QWidget* TScrollBox::ClientWidget() const { return FContent; }

void TScrollBox::SetBorderStyle(TBorderStyle value) {
  FBorderStyle = value;
  if (QScrollArea* a = Area(this))
    a->setFrameShape(value == bsSingleBorder ? QFrame::StyledPanel : QFrame::NoFrame);
  // A frame takes room from the viewport, so aligned controls and the content size have to be
  // worked out again.
  Realign();
}

int TScrollBox::ClientWidth() const {
  QScrollArea* a = Area(this);
  return a ? a->viewport()->width() : Width();
}

// Works from the viewport size without any bars, so the answer does not depend on what shows now.
// With a 200 by 100 viewport and a 16 pixel bar, a height of 100 gives 200 and a height of 101
// gives 184.
int TScrollBox::ClientWidthFor(int height) const {
  QScrollArea* a = Area(this);
  if (!a) return Width();
  const QSize view = a->maximumViewportSize();
  const int bar = a->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return VertScrollBar()->Visible() && height > view.height() ? view.width() - bar : view.width();
}

int TScrollBox::ClientHeight() const {
  QScrollArea* a = Area(this);
  return a ? a->viewport()->height() : Height();
}

int TScrollBox::HorzPosition() const { return HorzScrollBar()->Position(); }
void TScrollBox::SetHorzPosition(int value) { HorzScrollBar()->SetPosition(value); }
int TScrollBox::VertPosition() const { return VertScrollBar()->Position(); }
void TScrollBox::SetVertPosition(int value) { VertScrollBar()->SetPosition(value); }
// These report the content widget as UpdateExtent last sized it, so they include the empty space
// that fills up the viewport.
int TScrollBox::HorzRange() const { return FContent ? FContent->width() : 0; }
int TScrollBox::VertRange() const { return FContent ? FContent->height() : 0; }

void TScrollBox::ScrollInView(TControl* control) {
  QScrollArea* a = Area(this);
  if (a && control && control->Widget()) a->ensureWidgetVisible(control->Widget(), 0, 0);
}

void TScrollBox::AlignControls(gfx::TRect& rect) {
  TWinControl::AlignControls(rect);
  UpdateExtent();
}

QScrollBar* TScrollBox::ScrollBarWidget(TScrollBarKind kind) const {
  QScrollArea* a = Area(this);
  if (!a) return nullptr;
  return kind == sbHorizontal ? a->horizontalScrollBar() : a->verticalScrollBar();
}

// The furthest right or bottom edge of the visible, unaligned controls, or 0 without any. Controls
// at Left 10, Width 100 and Left 150, Width 40 give 190. Aligned controls are left out because
// they take their size from the visible part; counting them would stop the range from shrinking
// with the box.
int TScrollBox::ScrollExtent(TScrollBarKind kind) const {
  int extent = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || c->Align() != alNone) continue;
    extent =
        std::max(extent, kind == sbHorizontal ? c->Left() + c->Width() : c->Top() + c->Height());
  }
  return extent;
}

void TScrollBox::UpdateExtent() {
  QScrollArea* a = Area(this);
  if (!a || !FContent) return;
  a->setHorizontalScrollBarPolicy(HorzScrollBar()->Visible() ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
  a->setVerticalScrollBarPolicy(VertScrollBar()->Visible() ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
  a->horizontalScrollBar()->setSingleStep(HorzScrollBar()->Increment());
  a->verticalScrollBar()->setSingleStep(VertScrollBar()->Increment());
  const int right = HorzScrollBar()->Range(), bottom = VertScrollBar()->Range();
  // The viewport shrinks by a scroll bar's width when the other bar shows.
  const QSize view = a->maximumViewportSize();
  // One bar can make the other necessary. With a 200 by 100 view, a 16 pixel bar, right 190 and
  // bottom 150, the first test fails, the second cuts the width to 184, and the third then finds
  // 190 too wide and cuts the height to 84. The comparison with view.height() keeps the bar from
  // being subtracted twice. The content becomes 190 by 150.
  const int bar = a->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int width = view.width(), height = view.height();
  const bool horz = HorzScrollBar()->Visible(), vert = VertScrollBar()->Visible();
  if (horz && right > width) height -= bar;
  if (vert && bottom > height) width -= bar;
  if (horz && right > width && height == view.height()) height -= bar;
  FContent->resize(std::max(right, width), std::max(bottom, height));
}

bool TScrollBox::HandleEvent(QEvent* event) {
  const bool handled = TWinControl::HandleEvent(event);
  // The viewport may have changed even when no control moved, so the content is measured again
  // after the base class has handled the event.
  if (event->type() == QEvent::Resize) UpdateExtent();
  return handled;
}

}  // namespace ui
