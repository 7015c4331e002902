/*
 * Counts the live wait cursor components and the open scopes in two shared counters; the start
 * hook runs when the depth leaves zero and the stop hook when it returns there.
 */
#include "platform/db/waitcursor.h"

#include "platform/rtl/published.h"

namespace db {

namespace {
int gCursors = 0;  // wait cursor components alive
int gDepth = 0;    // work in progress
std::function<void()>& StartHook() {
  static std::function<void()> hook;
  return hook;
}
std::function<void()>& StopHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

RTL_CLASS_INFO(TFDGUIxWaitCursor, rtl::TComponent)
void TFDGUIxWaitCursor::DescribeClass(rtl::TClassBuilder<TFDGUIxWaitCursor>& c) {
  c.Property("Provider", &TFDGUIxWaitCursor::Provider);
}

TFDGUIxWaitCursor::TFDGUIxWaitCursor(rtl::TComponent* owner) : rtl::TComponent(owner) {
  ++gCursors;
}
TFDGUIxWaitCursor::~TFDGUIxWaitCursor() { --gCursors; }

void TFDGUIxWaitCursor::SetHooks(std::function<void()> start, std::function<void()> stop) {
  StartHook() = std::move(start);
  StopHook() = std::move(stop);
}

TWaitCursorScope::TWaitCursorScope() {
  if (gCursors <= 0) {
    return;
  }
  // Remembers that this scope was counted, so the destructor keeps gDepth balanced even if
  // components come or go in between.
  FStarted = true;
  if (gDepth++ == 0 && StartHook()) {
    StartHook()();
  }
}

TWaitCursorScope::~TWaitCursorScope() {
  if (!FStarted) {
    return;
  }
  if (--gDepth == 0 && StopHook()) {
    // An exception leaving a destructor would end the program, so one from the hook is dropped.
    try {
      StopHook()();
    } catch (...) {
    }
  }
}

}  // namespace db
