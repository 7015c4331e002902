// Keyboard shortcuts as one number, the way menu items and actions keep
// them: the virtual-key number in the low byte and the modifiers above it;
// their texts ("Shift+Ctrl+F5") and the type information of properties that
// hold them.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/controls.h"

namespace ui {

using TShortCut = rtl::Word;

constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

// The type information of TShortCut properties (an alias of Integer named
// TShortCut).
const rtl::TTypeInfo* TypeInfoShortCut();

// The text of "no shortcut".
String ShortCutNoneText();
// A key with its modifiers (ssShift, ssCtrl and ssAlt of `shift`).
TShortCut ShortCut(rtl::Word key, TShiftState shift);
// "Ctrl+A", "Shift+Ctrl+F1", "Alt+Backspace"; empty for 0 and for a key
// without a name.
String ShortCutToText(TShortCut shortCut);
// The shortcut a text names, modifiers and key case-insensitive; 0 for an
// empty text and for one that names no key.
TShortCut TextToShortCut(const String& text);

}  // namespace ui
