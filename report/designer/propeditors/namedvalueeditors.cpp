/*
 * Shows stored numbers by name in the inspector and turns the chosen or typed name back into a
 * number. GetValue converts what GetOrdValue reads, and SetValue converts the text and hands the
 * result to SetOrdValue, which writes it to the selected objects. GetValues must call the base
 * method first, since that empties the list and sets its sorting from GetAttributes. The
 * registration function at the end ties these editors to property types and, for plain integers,
 * to a class and property name.
 */
#include "report/designer/propeditors/namedvalueeditors.h"

#include "platform/graphics/charsets.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/cursornames.h"
#include "platform/ui/keys.h"
#include "platform/ui/shortcuts.h"
#include "report/model/registries.h"
#include "report/model/view.h"

namespace rpt {

RTL_CLASS_INFO(TrptFontCharsetProperty, TrptIntegerProperty)
void TrptFontCharsetProperty::DescribeClass(rtl::TClassBuilder<TrptFontCharsetProperty>&) {}
RTL_CLASS_INFO(TrptShortCutProperty, TrptPropertyEditor)
void TrptShortCutProperty::DescribeClass(rtl::TClassBuilder<TrptShortCutProperty>&) {}
RTL_CLASS_INFO(TrptCursorProperty, TrptIntegerProperty)
void TrptCursorProperty::DescribeClass(rtl::TClassBuilder<TrptCursorProperty>&) {}

// ------------------------------------------------------- character set ---

TrptPropertyAttributes TrptFontCharsetProperty::GetAttributes() {
  return {paValueList, paSortList, paMultiSelect};
}

String TrptFontCharsetProperty::GetValue() {
  const rtl::Int64 v = GetOrdValue();
  String ident;
  // A code that has no name is shown as its number, which SetValue can read back through the
  // integer editor.
  return gfx::CharsetToIdent(int(v), ident) ? ident : QString::number(v);
}

void TrptFontCharsetProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  gfx::GetCharsetValues([this](const String& name) { AddValue(name); });
}

void TrptFontCharsetProperty::SetValue(const String& value) {
  int charset = 0;
  // The name is tried first. Text that is no character set name goes to the integer editor, so a
  // bare number can be typed as well.
  if (gfx::IdentToCharset(value.trimmed(), charset))
    SetOrdValue(charset);
  else
    TrptIntegerProperty::SetValue(value);
}

// ------------------------------------------------------------ shortcut ---

namespace {

// The shortcuts the value list offers, in order.
std::vector<ui::TShortCut> OfferedShortCuts() {
  // Gives 108 entries: 26 letters with Ctrl, 26 with Ctrl+Alt, 48 function keys, three each for
  // Insert and Delete, and two for Backspace.
  std::vector<ui::TShortCut> list;
  for (char key = 'A'; key <= 'Z'; ++key) list.push_back(ui::TShortCut(ui::scCtrl | key));
  for (char key = 'A'; key <= 'Z'; ++key)
    list.push_back(ui::TShortCut(ui::scCtrl | ui::scAlt | key));
  // The modifiers form the outer loop, so plain F1 to F12 come first, then the twelve with Ctrl,
  // with Shift and with both. The last f is 11, and VK_F1 + 11 is F12.
  for (ui::TShortCut modifiers :
       {ui::TShortCut(0), ui::scCtrl, ui::scShift, ui::TShortCut(ui::scShift | ui::scCtrl)})
    for (int f = 0; f < 12; ++f) list.push_back(ui::TShortCut(modifiers | (ui::VK_F1 + f)));
  for (ui::TShortCut modifiers : {ui::TShortCut(0), ui::scShift, ui::scCtrl})
    list.push_back(ui::TShortCut(modifiers | ui::VK_INSERT));
  for (ui::TShortCut modifiers : {ui::TShortCut(0), ui::scShift, ui::scCtrl})
    list.push_back(ui::TShortCut(modifiers | ui::VK_DELETE));
  list.push_back(ui::TShortCut(ui::scAlt | ui::VK_BACK));
  list.push_back(ui::TShortCut(ui::scShift | ui::scAlt | ui::VK_BACK));
  return list;
}

}  // namespace

TrptPropertyAttributes TrptShortCutProperty::GetAttributes() {
  // Without paSortList the list keeps the order in which GetValues adds it, with the entry for no
  // shortcut on top.
  return {paValueList, paMultiSelect};
}

String TrptShortCutProperty::GetValue() {
  const auto shortCut = ui::TShortCut(GetOrdValue());
  // None is tested first so that it gets its own text; the number below is left for codes that
  // ShortCutToText has no words for.
  if (shortCut == ui::scNone) return ui::ShortCutNoneText();
  const String text = ui::ShortCutToText(shortCut);
  return text.isEmpty() ? QString::number(shortCut) : text;
}

void TrptShortCutProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  AddValue(ui::ShortCutNoneText());
  for (ui::TShortCut shortCut : OfferedShortCuts()) AddValue(ui::ShortCutToText(shortCut));
}

void TrptShortCutProperty::SetValue(const String& value) {
  const String text = value.trimmed();
  // Clearing the field means the same as choosing the none entry, whose case does not matter.
  if (text.isEmpty() || text.compare(ui::ShortCutNoneText(), Qt::CaseInsensitive) == 0) {
    SetOrdValue(ui::scNone);
    return;
  }
  const ui::TShortCut shortCut = ui::TextToShortCut(text);
  // A text that names no key would clear the shortcut without a word.
  if (shortCut == ui::scNone) RaiseInvalidValue();
  SetOrdValue(shortCut);
}

// -------------------------------------------------------------- cursor ---

TrptPropertyAttributes TrptCursorProperty::GetAttributes() {
  return {paValueList, paSortList, paMultiSelect};
}

// The ordinal is read as 64 bits, so it is cast to TCursor before its name is looked up.
String TrptCursorProperty::GetValue() { return ui::CursorToString(ui::TCursor(GetOrdValue())); }

void TrptCursorProperty::GetValues() {
  TrptPropertyEditor::GetValues();
  ui::GetCursorValues([this](const String& name) { AddValue(name); });
}

void TrptCursorProperty::SetValue(const String& value) { SetOrdValue(ui::StringToCursor(value)); }

// -------------------------------------------------------- registration ---

void rptRegisterNamedValueEditors() {
  TrptPropertyEditorCollection& r = GetPropertyEditorRegistry();
  // Font character sets are plain integers, so the class and property name are needed to tell them
  // from other numbers.
  r.Register(rtl::TypeInfoInteger(), gfx::TFont::StaticClass(), QStringLiteral("Charset"),
             TrptFontCharsetProperty::StaticClass());
  // Shortcuts and cursors have types of their own, so the type alone picks the editor.
  r.Register(ui::TypeInfoShortCut(), nullptr, String(), TrptShortCutProperty::StaticClass());
  r.Register(ui::TypeInfoCursor(), nullptr, String(), TrptCursorProperty::StaticClass());
  // Report views keep their cursor as a small number rather than a TCursor.
  r.Register(rtl::TypeInfoInteger(), TrptView::StaticClass(), QStringLiteral("Cursor"),
             TrptCursorProperty::StaticClass());
}

}  // namespace rpt
