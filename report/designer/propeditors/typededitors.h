// The editors of the report library's own property types: component
// names, colours, fonts and their names, modal results, dates and times;
// and the start-up registration that puts them in the property-editor
// registry.
#pragma once

#include "report/designer/propeditors/propertyeditor.h"

namespace rpt {

// A component's name: not kept when several objects are selected.
class TrptNameProperty : public TrptStringProperty {
  RTL_CLASS(TrptNameProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
};

class TrptColorProperty : public TrptIntegerProperty {
  RTL_CLASS(TrptColorProperty)
 public:
  // The colour dialog preset to the value; the chosen colour on OK.
  bool Edit() override;
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
  void OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                    bool selected) override;
  void OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) override;
};

class TrptFontProperty : public TrptClassProperty {
  RTL_CLASS(TrptFontProperty)
 public:
  // The font dialog preset to the first object's font; on OK the chosen
  // font goes to every object (a symbol character set keeps each font's
  // own).
  bool Edit() override;
  TrptPropertyAttributes GetAttributes() override;
};

class TrptFontNameProperty : public TrptStringProperty {
  RTL_CLASS(TrptFontNameProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  void GetValues() override;
};

class TrptModalResultProperty : public TrptIntegerProperty {
  RTL_CLASS(TrptModalResultProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

class TrptDateTimeProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptDateTimeProperty)
 public:
  String GetValue() override;
  void SetValue(const String& value) override;
};

class TrptDateProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptDateProperty)
 public:
  String GetValue() override;
  void SetValue(const String& value) override;
};

class TrptTimeProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptTimeProperty)
 public:
  String GetValue() override;
  void SetValue(const String& value) override;
};

// Registers the editors above for their types and properties (once).
void rptRegisterLibraryPropertyEditors();

}  // namespace rpt
