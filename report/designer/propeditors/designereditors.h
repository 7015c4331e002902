// The designer's own property editors: sizes, positions and paper
// measures in the designer's unit, datasets and data fields of the report,
// event handlers that open the script at their procedure, owner-drawn
// Boolean, brush-style and frame-style lists, printers, papers and style
// names; and the start-up registration that also hides the properties the
// inspector does not show.
#pragma once

#include "report/designer/propeditors/propertyeditor.h"

namespace rpt {

// A length in pixels at 96 per inch, shown in the designer's unit.
class TrptLocSizeXProperty : public TrptFloatProperty {
  RTL_CLASS(TrptLocSizeXProperty)
 public:
  TrptLocSizeXProperty();
  String GetValue() override;
  void SetValue(const String& value) override;
  // Pixels of one character cell.
  rtl::Extended FRatio;
};

class TrptLocSizeYProperty : public TrptLocSizeXProperty {
  RTL_CLASS(TrptLocSizeYProperty)
 public:
  TrptLocSizeYProperty();
};

// A paper length in millimetres, shown in the designer's unit.
class TrptPaperXProperty : public TrptFloatProperty {
  RTL_CLASS(TrptPaperXProperty)
 public:
  TrptPaperXProperty();
  String GetValue() override;
  void SetValue(const String& value) override;
  rtl::Extended FRatio;
};

class TrptPaperYProperty : public TrptPaperXProperty {
  RTL_CLASS(TrptPaperYProperty)
 public:
  TrptPaperYProperty();
};

class TrptDataSetProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptDataSetProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

class TrptDataFieldProperty : public TrptPropertyEditor {
  RTL_CLASS(TrptDataFieldProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

// An event: the name of a procedure of the report's script. Edit opens
// the script at the handler, making an empty one first when it is new.
class TrptEventProperty : public TrptStringProperty {
  RTL_CLASS(TrptEventProperty)
 public:
  bool Edit() override;
  // A handler's name, or nothing to leave the event without one; any other
  // text is refused (the script could never call it).
  void SetValue(const String& value) override;
  TrptPropertyAttributes GetAttributes() override;
  void GetValues() override;
};

class TrptBooleanProperty : public TrptEnumProperty {
  RTL_CLASS(TrptBooleanProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  void OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                    bool selected) override;
  void OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) override;
};

class TrptBrushProperty : public TrptEnumProperty {
  RTL_CLASS(TrptBrushProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  void OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                    bool selected) override;
  void OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) override;
};

class TrptFrameStyleProperty : public TrptEnumProperty {
  RTL_CLASS(TrptFrameStyleProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  int GetExtraLBSize() override { return 36; }
  void OnDrawLBItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                    bool selected) override;
  void OnDrawItem(gfx::TCanvas& canvas, const gfx::TRect& rect) override;
};

class TrptPrinterProperty : public TrptStringProperty {
  RTL_CLASS(TrptPrinterProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  void GetValues() override;
};

// A paper number shown by the current printer's paper names.
class TrptPaperProperty : public TrptIntegerProperty {
  RTL_CLASS(TrptPaperProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& value) override;
};

class TrptStyleProperty : public TrptStringProperty {
  RTL_CLASS(TrptStyleProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  void GetValues() override;
};

// Registers the editors above and hides the properties the inspector
// leaves out (once; after the library's own editors).
void rptRegisterDesignerPropertyEditors();

}  // namespace rpt
