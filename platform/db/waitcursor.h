// The wait cursor while the database layer works: while a TFDGUIxWaitCursor
// exists, opening a dataset, running a statement or procedure and writing
// an edit are bracketed by the start and stop hooks the user interface sets
// (it owns the cursor; the layer draws nothing itself). Nested work starts
// the cursor once.
#pragma once

#include <functional>

#include "platform/rtl/classes.h"

namespace db {

class TFDGUIxWaitCursor : public rtl::TComponent {
  RTL_CLASS(TFDGUIxWaitCursor)
 public:
  explicit TFDGUIxWaitCursor(rtl::TComponent* owner = nullptr);
  ~TFDGUIxWaitCursor() override;

  rtl::String Provider = QStringLiteral("Forms");

  // Set by the user interface layer; empty hooks do nothing.
  static void SetHooks(std::function<void()> start, std::function<void()> stop);
};

// Brackets one piece of work of the layer.
class TWaitCursorScope {
 public:
  TWaitCursorScope();
  ~TWaitCursorScope();
  TWaitCursorScope(const TWaitCursorScope&) = delete;
  TWaitCursorScope& operator=(const TWaitCursorScope&) = delete;

 private:
  bool FStarted = false;
};

}  // namespace db
