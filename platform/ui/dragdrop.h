// Dragging between controls, inside the program: a control starts a drag
// (at once, or once the pointer has moved past a threshold), the control
// under the pointer (in any of the program's windows) is asked whether it
// takes the dragged control, the pointer shows the drag or the no-drop
// cursor accordingly, and releasing the button drops onto an accepting
// control or cancels.
//
// One drag manager runs the drag. While a drag is pending or running it sees
// every mouse event of the program first: pointer moves become drag moves
// and are not seen by the controls; the release ends the drag; Escape
// cancels it. A target hears of the drag through the CM_DRAG message (enter,
// move, leave, drop) with a TDragRec whose Pos is in the target's client
// coordinates; a control that does not answer the message refuses every
// drag. AnswerDragMessage turns the message into a control's OnDragOver and
// OnDragDrop style handlers.
#pragma once

#include <functional>

#include "platform/ui/controls.h"

namespace ui {

enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
const rtl::TTypeInfo* RtlTypeInfo(TDragMode*);
const rtl::TTypeInfo* RtlTypeInfo(TDragState*);

using TStartDragEvent = rtl::TEvent<void(rtl::TObject* Sender)>;
using TDragOverEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::TObject* Source, int X, int Y,
                                        TDragState State, bool& Accept)>;
using TDragDropEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::TObject* Source, int X, int Y)>;
// The drag ended: Target is the control it was dropped on (nullptr when it
// was cancelled or refused).
using TEndDragEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::TObject* Target, int X, int Y)>;

// The cursors of a drag: over a control that takes it, and over one that
// does not.
constexpr TCursor crDrag = -12, crNoDrop = -13, crMultiDrag = -16;

// The message a drag target receives; WParam is one of TDragMessage, LParam
// a TDragRec*. A target accepts by answering a non-zero Result to enter and
// move.
constexpr unsigned CM_DRAG = CM_BASE + 36;
enum TDragMessage { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel };

struct TDragRec {
  TControl* Source = nullptr;
  TControl* Target = nullptr;
  gfx::TPoint Pos{};  // target's client coordinates
};

// Answers a CM_DRAG message through the two handlers: enter, move and leave
// ask `over` (which starts from Accept = false), a drop runs `drop`. True
// when `message` was a CM_DRAG (it is then answered).
bool AnswerDragMessage(TMessage& message,
                       const std::function<void(rtl::TObject* source, int x, int y,
                                                TDragState state, bool& accept)>& over,
                       const std::function<void(rtl::TObject* source, int x, int y)>& drop);

class TDragManager {
 public:
  // The one manager of the program.
  static TDragManager& Instance();

  // How far (pixels) the pointer moves before a pending drag begins.
  int DragThreshold() const { return FThreshold; }
  void SetDragThreshold(int value) { FThreshold = value; }

  // Starts dragging `source` from the screen point `from`. `immediate`
  // begins now; otherwise the drag is pending until the pointer is
  // `threshold` pixels away (the manager's DragThreshold for a negative
  // value), and a release before that ends it unnoticed. `onStart` runs
  // when the drag begins, `onEnd` when it ends (the target, or nullptr, and
  // the point in the target's client coordinates, else the screen's).
  void BeginDrag(TControl* source, gfx::TPoint from, bool immediate, int threshold,
                 std::function<void()> onStart,
                 std::function<void(TControl* target, gfx::TPoint at)> onEnd);
  // Ends the drag: dropping it where the pointer is (when the control there
  // accepts) or cancelling it.
  void EndDrag(bool drop);

  // A drag is pending or running.
  bool Active() const { return FSource != nullptr; }
  // The drag that ended last ended with the button released (dropped,
  // whether or not a control took it), not cancelled.
  bool LastReleased() const { return FLastReleased; }
  // A drag is running (past its threshold).
  bool Dragging() const { return FSource && FStarted; }
  TControl* Source() const { return FSource; }
  // The control under the pointer that was last asked, and its answer.
  TControl* Target() const { return FTarget; }
  bool Accepted() const { return FAccepted; }
  // The cursor the drag shows now.
  TCursor DragCursor() const;
  // For the running or pending drag only: the cursor is chosen by `rule`
  // from the control under the pointer (or nullptr) and the screen point,
  // in place of the target's answer. For a drag whose drop does something
  // wherever it lands (a window moved or floated), which no target need
  // accept.
  void SetCursorRule(std::function<TCursor(TControl* under, gfx::TPoint screen)> rule);

  // The pointer moved to a screen point: the pending drag may begin, the
  // target under the point is asked. Called by the manager's own event
  // filter; a host without mouse events may call it itself.
  void DragTo(gfx::TPoint screen);

  // The control of the program under a screen point (the innermost one),
  // across all its windows; nullptr over none.
  static TControl* FindControlAt(gfx::TPoint screen);
  // The control a widget belongs to (a widget of its own or one inside it).
  static TControl* ControlOfWidget(QWidget* widget);

 private:
  TDragManager();
  class Filter;
  friend class Filter;
  // Enter, move or leave for the target; its answer.
  bool Ask(TControl* target, TDragMessage msg, gfx::TPoint screen);
  void SetTarget(TControl* target, gfx::TPoint screen);
  void ShowCursor();
  // Back to idle, without telling anyone.
  void Reset();

  Filter* FFilter = nullptr;
  TControl* FSource = nullptr;
  TControl* FTarget = nullptr;
  bool FAccepted = false;
  bool FStarted = false;
  bool FCursorSet = false;
  bool FLastReleased = false;
  int FThreshold = 5;
  int FPendingThreshold = 5;
  gfx::TPoint FFrom{};
  gfx::TPoint FLast{};
  std::function<void()> FOnStart;
  std::function<void(TControl*, gfx::TPoint)> FOnEnd;
  std::function<TCursor(TControl*, gfx::TPoint)> FCursorRule;
};

// Marks `widget` as showing `control`, so the drag manager finds the
// control under the pointer (every control's widget is marked).
void MarkControlWidget(QWidget* widget, TControl* control);

}  // namespace ui
