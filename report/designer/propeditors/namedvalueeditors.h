// The editors of numbers known by names: a font's character set, keyboard
// shortcuts and cursors; each shows the name, takes a name or a number, and
// offers the names in its value list.
#pragma once

#include "report/designer/propeditors/propertyeditor.h"

namespace rpt {

class TrptFontCharsetProperty : public TrptIntegerProperty {
  RTL_CLASS(TrptFontCharsetProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

// Shortcuts: "(None)" for none, then the common keys with Ctrl, Ctrl+Alt and
// Shift, the function keys and the editing keys.
class TrptShortCutProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptShortCutProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

class TrptCursorProperty : public TrptIntegerProperty {
  RTL_CLASS(TrptCursorProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

// Registers the three editors: the character set of fonts, the TShortCut
// and TCursor types, and the Cursor of report views (kept as a plain
// number).
void rptRegisterNamedValueEditors();

}  // namespace rpt
