/*
 * Converts shortcuts between a packed number and text such as "Ctrl+A". ShortCutToText and
 * TextToShortCut handle the modifiers and leave the key to KeyToText and TextToKey, which share
 * one name table and one limit for function keys, so what one writes the other can read.
 */
#include "platform/ui/shortcuts.h"

#include <cstring>
#include <utility>

#include "platform/rtl/identmap.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/keys.h"

namespace ui {

namespace {

// Keys known by a word rather than their character; the first name of a key
// is the one its text shows.
constexpr auto kKeyNames = rtl::IdentMap<rtl::Word>({
    {VK_BACK, "Backspace"},
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Enter"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
    {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"},
});

constexpr int kFunctionKeys = 24;

// Letters and digits have virtual-key numbers equal to their character codes, so they need no
// table entry. A key that no branch knows gives an empty text, which ShortCutToText takes as
// having no name.
String KeyToText(rtl::Word key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return String(QChar(key));
  if (key >= VK_F1 && key < VK_F1 + kFunctionKeys)
    return QStringLiteral("F%1").arg(key - VK_F1 + 1);
  String name;
  rtl::ValueToIdent(kKeyNames, key, name);
  return name;
}

rtl::Word TextToKey(const String& text) {
  if (text.size() == 1) {
    const QChar c = text.front().toUpper();
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
        (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
      return rtl::Word(c.unicode());
  }
  // A lone "F" was already taken as the letter above. "F5" gives VK_F1 + 4, while "F05" and "F25"
  // are refused here and go on to the name table.
  if (text.size() >= 2 && (text.front() == QLatin1Char('F') || text.front() == QLatin1Char('f'))) {
    bool ok = false;
    const int n = text.mid(1).toInt(&ok);
    if (ok && n >= 1 && n <= kFunctionKeys && !text.mid(1).startsWith(QLatin1Char('0')))
      return rtl::Word(VK_F1 + n - 1);
  }
  rtl::Word key = 0;
  rtl::IdentToValue(kKeyNames, text, key);
  return key;
}

}  // namespace

const rtl::TTypeInfo* TypeInfoShortCut() {
  // Built on the first call and kept, so later calls return the same pointer.
  static const rtl::TTypeInfo* info = rtl::MakeAliasTypeInfo(
      QStringLiteral("TShortCut"), rtl::TypeInfoInteger(), QStringLiteral("Menus"));
  return info;
}

String ShortCutNoneText() { return QStringLiteral("(None)"); }

TShortCut ShortCut(rtl::Word key, TShiftState shift) {
  // The mask keeps a large key number out of the modifier bits. 'A' with ssCtrl gives 0x41 |
  // 0x4000 = 0x4041; other members of the shift state are ignored.
  TShortCut result = TShortCut(key & 0xFF);
  if (shift.Contains(ssShift)) result |= scShift;
  if (shift.Contains(ssCtrl)) result |= scCtrl;
  if (shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

String ShortCutToText(TShortCut shortCut) {
  const String key = KeyToText(rtl::Word(shortCut & 0xFF));
  if (key.isEmpty()) return String();
  String text;
  // The order is fixed, so "Ctrl+Shift+A" read by TextToShortCut comes back as "Shift+Ctrl+A".
  if (shortCut & scShift) text += QStringLiteral("Shift+");
  if (shortCut & scCtrl) text += QStringLiteral("Ctrl+");
  if (shortCut & scAlt) text += QStringLiteral("Alt+");
  return text + key;
}

TShortCut TextToShortCut(const String& text) {
  String rest = text.trimmed();
  TShortCut modifiers = 0;
  // Modifiers end with "+"; the key itself may be "+"-free text only.
  for (;;) {
    // Passes repeat until one removes nothing, which allows modifiers in any order. For
    // "alt+ctrl+f5" the first pass takes Alt, the second Ctrl, and the third ends the loop with
    // "f5" left. A repeated modifier only sets its bit again.
    bool found = false;
    for (const auto& [name, bit] :
         {std::pair{"Shift+", scShift}, std::pair{"Ctrl+", scCtrl}, std::pair{"Alt+", scAlt}}) {
      if (rest.startsWith(QLatin1String(name), Qt::CaseInsensitive)) {
        modifiers |= bit;
        rest = rest.mid(int(std::strlen(name)));
        found = true;
      }
    }
    if (!found) break;
  }
  const rtl::Word key = TextToKey(rest);
  // Modifiers without a known key are dropped, so "Ctrl+" alone gives scNone.
  return key ? TShortCut(modifiers | key) : scNone;
}

}  // namespace ui
