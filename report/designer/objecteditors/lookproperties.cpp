/*
 * Opens the frame and fill windows from a property and writes their results back. Each Edit fills
 * a local copy from GetObjValue, hands it to the window and calls SetObjValue only when the window
 * returns true, so a cancelled edit writes nothing. The registration function binds both editors
 * to their property types.
 */
#include "report/designer/objecteditors/lookproperties.h"

#include <memory>

#include "platform/rtl/published.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/registries.h"
#include "report/model/shapeview.h"

namespace rpt {

RTL_CLASS_INFO(TrptFrameProperty, TrptClassProperty)
void TrptFrameProperty::DescribeClass(rtl::TClassBuilder<TrptFrameProperty>&) {}
RTL_CLASS_INFO(TrptFillProperty, TrptClassProperty)
void TrptFillProperty::DescribeClass(rtl::TClassBuilder<TrptFillProperty>&) {}

TrptPropertyAttributes TrptFrameProperty::GetAttributes() {
  return {paDialog, paMultiSelect, paReadOnly};
}

bool TrptFrameProperty::Edit() {
  TrptFrame frame;
  if (auto* current = dynamic_cast<TrptFrame*>(GetObjValue())) frame.Assign(current);
  if (!rptEditFrame(frame)) return false;
  SetObjValue(&frame);
  return true;
}

TrptPropertyAttributes TrptFillProperty::GetAttributes() {
  return {paDialog, paMultiSelect, paReadOnly};
}

bool TrptFillProperty::Edit() {
  std::unique_ptr<TrptCustomFill> fill;
  rptAssignFill(fill, dynamic_cast<TrptCustomFill*>(GetObjValue()));
  // The window needs a fill to work on, so when no fill came out of the property's value, editing
  // starts from a new brush fill.
  if (!fill) fill = rptCreateFill(ftBrush);
  // This flag is how the window learns that it edits a shape and must keep to brush fills.
  const bool simple = dynamic_cast<TrptShapeView*>(Component()) != nullptr;
  if (!rptEditFill(fill, simple)) return false;
  SetObjValue(fill.get());
  return true;
}

void rptRegisterLookPropertyEditors() {
  static bool done = false;
  if (done) return;
  done = true;
  TrptPropertyEditorCollection& r = GetPropertyEditorRegistry();
  r.Register(TrptFrame::StaticClass()->TypeInfo(), nullptr, String(),
             TrptFrameProperty::StaticClass());
  r.Register(TrptCustomFill::StaticClass()->TypeInfo(), nullptr, String(),
             TrptFillProperty::StaticClass());
}

}  // namespace rpt
