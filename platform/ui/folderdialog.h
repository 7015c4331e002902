// The desktop's folder chooser.
#pragma once

#include <functional>

#include "platform/rtl/ustring.h"

namespace ui {

using rtl::String;

// Shows the desktop's folder chooser titled `caption`, opened at
// `directory` (or at `root` when that is no folder). True when the user
// chose a folder, which is then in `directory`; `directory` is kept
// otherwise.
bool SelectDirectory(const String& caption, const String& root, String& directory);

// Replaces the chooser (tests choose the folder); returns the previous
// hook. The hook gets the caption and the folder shown first, sets the
// chosen folder and returns whether one was chosen. An empty hook restores
// the desktop's chooser.
using TSelectDirectoryHook =
    std::function<bool(const String& caption, const String& start, String& chosen)>;
TSelectDirectoryHook SetSelectDirectoryHook(TSelectDirectoryHook hook);

}  // namespace ui
