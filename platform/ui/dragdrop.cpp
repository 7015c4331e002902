/*
 * Carries one drag at a time from press to drop through an event filter on the whole application.
 * BeginDrag records the source and callbacks; the filter then turns moves into DragTo and the left
 * release or Escape into EndDrag. DragTo finds the control through a property on its widget and
 * asks it by CM_DRAG, which AnswerDragMessage hands to handlers on the receiving side. Handlers
 * may end the drag or destroy controls, which is why Active() and the two widget pointers are
 * rechecked along the way.
 */
#include "platform/ui/dragdrop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/qtglue.h"

namespace ui {

RTL_DEFINE_ENUM(TDragMode, "dmManual", "dmAutomatic")
RTL_DEFINE_ENUM(TDragState, "dsDragEnter", "dsDragLeave", "dsDragMove")

namespace {

constexpr const char* kControlProperty = "korviControl";

gfx::TPoint ToPoint(const QPoint& p) { return gfx::Point(p.x(), p.y()); }

// The source and target widgets tell whether their controls still exist.
QPointer<QWidget>& SourceWidget() {
  // QPointer turns null when the widget is destroyed, whereas FSource would keep the old address.
  static QPointer<QWidget> w;
  return w;
}
QPointer<QWidget>& TargetWidget() {
  static QPointer<QWidget> w;
  return w;
}

}  // namespace

// A null control stores an invalid QVariant, which removes the property, so ControlOfWidget then
// climbs on to the parent widget.
void MarkControlWidget(QWidget* widget, TControl* control) {
  if (widget)
    widget->setProperty(kControlProperty,
                        control ? QVariant::fromValue(static_cast<void*>(control)) : QVariant());
}

bool AnswerDragMessage(TMessage& message,
                       const std::function<void(rtl::TObject* source, int x, int y,
                                                TDragState state, bool& accept)>& over,
                       const std::function<void(rtl::TObject* source, int x, int y)>& drop) {
  if (message.Msg != CM_DRAG) return false;
  const auto* rec = reinterpret_cast<const TDragRec*>(message.LParam);
  // Refusal is the default answer: a null record returns with Result 0 and neither handler is run.
  message.Result = 0;
  if (!rec) return true;
  switch (TDragMessage(message.WParam)) {
    case dmDragEnter:
    case dmDragMove:
    case dmDragLeave: {
      const TDragState state = message.WParam == dmDragEnter   ? dsDragEnter
                               : message.WParam == dmDragLeave ? dsDragLeave
                                                               : dsDragMove;
      bool accept = false;
      if (over) over(rec->Source, rec->Pos.X, rec->Pos.Y, state, accept);
      message.Result = accept ? 1 : 0;
      break;
    }
    case dmDragDrop:
      if (drop) drop(rec->Source, rec->Pos.X, rec->Pos.Y);
      message.Result = 1;
      break;
    case dmDragCancel:
      break;
  }
  return true;
}

// ---------------------------------------------------------------- filter --

// Sees the program's mouse and key events while a drag is pending or runs.
class TDragManager::Filter : public QObject {
 public:
  explicit Filter(TDragManager* manager) : FManager(manager) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (!FManager->Active()) return false;
    switch (event->type()) {
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const gfx::TPoint at = ToPoint(me->globalPosition().toPoint());
        SafeCall([&] { FManager->DragTo(at); });
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return true;
        const bool started = FManager->Dragging();
        const gfx::TPoint at = ToPoint(me->globalPosition().toPoint());
        SafeCall([&] {
          // Asks the control at the release point, since the last move may have been elsewhere. A
          // pending drag skips this, as DragTo could start it when the user only clicked.
          if (started) FManager->DragTo(at);
          FManager->EndDrag(started);
        });
        // A release before the drag began is the end of a plain click.
        return started;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return FManager->Dragging();
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          SafeCall([&] { FManager->EndDrag(false); });
          return true;
        }
        return FManager->Dragging();
      default:
        return false;
    }
  }

 private:
  TDragManager* FManager;
};

// --------------------------------------------------------------- manager --

TDragManager::TDragManager() = default;

TDragManager& TDragManager::Instance() {
  static TDragManager manager;
  return manager;
}

TControl* TDragManager::ControlOfWidget(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kControlProperty);
    if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
  }
  return nullptr;
}

TControl* TDragManager::FindControlAt(gfx::TPoint screen) {
  const QPoint p(screen.X, screen.Y);
  QWidget* hit = QApplication::widgetAt(p);
  if (!hit) {
    // Platforms without a stacking order: the last shown window that holds
    // the point.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.rbegin(); it != windows.rend() && !hit; ++it) {
      QWidget* w = *it;
      if (!w->isVisible() || !w->geometry().contains(p)) continue;
      QWidget* child = w->childAt(w->mapFromGlobal(p));
      hit = child ? child : w;
    }
  }
  return ControlOfWidget(hit);
}

void TDragManager::BeginDrag(TControl* source, gfx::TPoint from, bool immediate, int threshold,
                             std::function<void()> onStart,
                             std::function<void(TControl*, gfx::TPoint)> onEnd) {
  // A drag still active is cancelled first, even when the new source is null; its onEnd can run
  // here, before the new callbacks are stored.
  if (Active()) EndDrag(false);
  if (!source) return;
  // Installed by the first drag and kept; between drags the filter passes events on because
  // Active() is false.
  if (!FFilter) {
    FFilter = new Filter(this);
    qApp->installEventFilter(FFilter);
  }
  FSource = source;
  SourceWidget() = source->Widget();
  FTarget = nullptr;
  TargetWidget() = nullptr;
  FAccepted = false;
  FStarted = false;
  FFrom = FLast = from;
  FPendingThreshold = threshold < 0 ? FThreshold : threshold;
  FOnStart = std::move(onStart);
  FOnEnd = std::move(onEnd);
  if (immediate) {
    // Set before the callback so that onStart sees Dragging() as true. No target has been asked
    // yet, so the cursor is crNoDrop until the first DragTo, unless a rule was set.
    FStarted = true;
    if (FOnStart) FOnStart();
    ShowCursor();
  }
}

TCursor TDragManager::DragCursor() const {
  if (!Dragging()) return crDefault;
  if (FCursorRule) return FCursorRule(TargetWidget() ? FTarget : nullptr, FLast);
  return FAccepted ? crDrag : crNoDrop;
}

void TDragManager::SetCursorRule(std::function<TCursor(TControl*, gfx::TPoint)> rule) {
  if (!Active()) return;
  FCursorRule = std::move(rule);
  ShowCursor();
}

void TDragManager::ShowCursor() {
  // Qt keeps override cursors on a stack; popping ours before pushing leaves at most one entry,
  // which the call from Reset removes.
  if (FCursorSet) QApplication::restoreOverrideCursor();
  FCursorSet = false;
  if (!Dragging()) return;
  QApplication::setOverrideCursor(detail::ToQtCursor(DragCursor()));
  FCursorSet = true;
}

// The record lives on this stack frame, so a receiver must not keep its address.
bool TDragManager::Ask(TControl* target, TDragMessage msg, gfx::TPoint screen) {
  TDragRec rec;
  rec.Source = FSource;
  rec.Target = target;
  rec.Pos = target->ScreenToClient(screen);
  return target->Perform(CM_DRAG, msg, reinterpret_cast<std::intptr_t>(&rec)) != 0;
}

void TDragManager::SetTarget(TControl* target, gfx::TPoint screen) {
  if (FTarget && TargetWidget() && FTarget != target) Ask(FTarget, dmDragLeave, screen);
  // The leave handler may have ended the drag; an idle manager must not be given a target.
  if (!Active()) return;
  // A dead widget counts as entering even if the pointers match, because a new control can reuse
  // the old address.
  const bool entering = target != FTarget || !TargetWidget();
  FTarget = target;
  TargetWidget() = target ? target->Widget() : nullptr;
  FAccepted = target && Ask(target, entering ? dmDragEnter : dmDragMove, screen);
}

void TDragManager::DragTo(gfx::TPoint screen) {
  if (!Active()) return;
  // With the source widget gone the drag is cancelled, and EndDrag skips onEnd for the same
  // reason.
  if (!SourceWidget()) {
    EndDrag(false);
    return;
  }
  FLast = screen;
  if (!FStarted) {
    // Each axis is tested alone: with threshold 5 and a start at (100, 100), (104, 96) stays
    // pending and (105, 100) begins the drag. Threshold 0 begins on the first move.
    if (std::abs(screen.X - FFrom.X) < FPendingThreshold &&
        std::abs(screen.Y - FFrom.Y) < FPendingThreshold)
      return;
    FStarted = true;
    if (FOnStart) FOnStart();
    if (!Active()) return;
  }
  SetTarget(FindControlAt(screen), screen);
  ShowCursor();
}

void TDragManager::EndDrag(bool drop) {
  if (!Active()) return;
  TControl* source = FSource;
  QPointer<QWidget> sourceWidget = SourceWidget();
  TControl* target = TargetWidget() ? FTarget : nullptr;
  const bool started = FStarted;
  const bool dropping = started && target && drop && FAccepted;
  gfx::TPoint at = FLast;
  if (started && target && !dropping) Ask(target, dmDragLeave, FLast);
  if (dropping) at = target->ScreenToClient(FLast);
  // Taken out before Reset clears it, and called last, so onEnd may begin a new drag.
  auto onEnd = std::move(FOnEnd);
  Reset();
  // Stored before the handlers run so they can read it; a plain click gives false because the drag
  // never started.
  FLastReleased = started && drop;
  // The drag is over before the target handles the drop, so a drop that
  // shows a window or starts another drag finds the manager idle.
  if (dropping) {
    TDragRec rec;
    rec.Source = source;
    rec.Target = target;
    rec.Pos = at;
    target->Perform(CM_DRAG, dmDragDrop, reinterpret_cast<std::intptr_t>(&rec));
  }
  // The drop handler may have destroyed the source, and Reset has cleared SourceWidget(), so the
  // local copy is tested.
  if (started && onEnd && sourceWidget) onEnd(dropping ? target : nullptr, at);
}

void TDragManager::Reset() {
  FOnEnd = nullptr;
  FOnStart = nullptr;
  FCursorRule = nullptr;
  FSource = nullptr;
  SourceWidget() = nullptr;
  FTarget = nullptr;
  TargetWidget() = nullptr;
  FAccepted = false;
  FStarted = false;
  // Comes last: ShowCursor restores the normal cursor only because Dragging() is already false.
  ShowCursor();
}

}  // namespace ui
