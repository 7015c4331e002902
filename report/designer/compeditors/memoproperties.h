// The inspector's dialog editors of text objects: the text ("Memo") opens
// the text editor, the display format the display-format window, whose
// formats then go to every selected text object not locked against
// changes. Either writes all it changes or, when a write fails, nothing.
#pragma once

#include "report/designer/propeditors/propertyeditor.h"

namespace rpt {

class TrptMemoProperty : public TrptClassProperty {
  RTL_CLASS(TrptMemoProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  bool Edit() override;
};

class TrptDisplayFormatProperty : public TrptClassProperty {
  RTL_CLASS(TrptDisplayFormatProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  // The first object's format string.
  String GetValue() override;
  bool Edit() override;
};

// Registers both for the text objects' Memo and DisplayFormat.
void rptRegisterMemoPropertyEditors();

}  // namespace rpt
