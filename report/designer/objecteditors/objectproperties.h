// The property editors that open the object editors' windows: pictures and
// bitmaps in the picture window, string lists in the lines window.
#pragma once

#include "report/designer/propeditors/propertyeditor.h"

namespace rpt {

// "(Picture)" when the picture holds a graphic, else "(Not assigned)".
class TrptPictureProperty : public TrptClassProperty {
  RTL_CLASS(TrptPictureProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  bool Edit() override;
};

class TrptBitmapProperty : public TrptClassProperty {
  RTL_CLASS(TrptBitmapProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  String GetValue() override;
  bool Edit() override;
};

class TrptStringsProperty : public TrptClassProperty {
  RTL_CLASS(TrptStringsProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  bool Edit() override;
};

// Registers the three editors for their property types (once).
void rptRegisterObjectPropertyEditors();

}  // namespace rpt
