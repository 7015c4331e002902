/*
 * Both editors cast the component to a memo, let a window edit its text and write the result back
 * under a restore point, returning true when the change was accepted. They differ in when the
 * restore point is taken.
 */
#include "report/designer/compeditors/memoeditors.h"

#include "platform/rtl/published.h"
#include "report/designer/compeditors/restorepoint.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/designer/texteditors/sysmemoeditor.h"
#include "report/model/memoview.h"

namespace rpt {

RTL_CLASS_INFO(TrptMemoEditor, TrptCustomMemoEditor)
void TrptMemoEditor::DescribeClass(rtl::TClassBuilder<TrptMemoEditor>&) {}

bool TrptMemoEditor::Edit() {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(Component());
  if (!memo) return false;
  // The window writes the display formats itself when it closes with OK.
  TrptRestorePoint restore;
  restore.Add(memo);
  String text;
  const bool ok = restore.Guard(
      [&] { return rptShowMemoEditor(dynamic_cast<rtl::TComponent*>(Designer()), memo, text); });
  if (!ok) return false;
  restore.Guard([&] {
    memo->SetText(text);
    // The typed text takes the place of the data field, so the field's name is emptied along with
    // it.
    memo->SetDataField(String());
  });
  return true;
}

RTL_CLASS_INFO(TrptSysMemoEditor, TrptCustomMemoEditor)
void TrptSysMemoEditor::DescribeClass(rtl::TClassBuilder<TrptSysMemoEditor>&) {}

bool TrptSysMemoEditor::Edit() {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(Component());
  if (!memo) return false;
  String text = memo->Text();
  if (!rptEditSysMemo(dynamic_cast<rtl::TComponent*>(Designer()), text)) return false;
  // The window works on a copy of the text, so the restore point can wait until there is something
  // to write.
  TrptRestorePoint restore;
  restore.Add(memo);
  restore.Guard([&] { memo->SetText(text); });
  return true;
}

}  // namespace rpt
