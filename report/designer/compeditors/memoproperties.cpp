/*
 * Runs a dialog for a text object's property and writes the outcome under a restore point. Both
 * Edit methods remember the objects before the dialog opens and put the dialog and the later write
 * each in a Guard, so an exception from either restores the objects and still reaches the caller.
 * A cancelled dialog returns false and restores nothing. Whatever is not a TrptCustomMemoView is
 * refused or skipped.
 */
#include "report/designer/compeditors/memoproperties.h"

#include "platform/rtl/published.h"
#include "report/designer/compeditors/restorepoint.h"
#include "report/designer/customdesigner.h"
#include "report/designer/texteditors/formateditor.h"
#include "report/designer/texteditors/memoeditor.h"
#include "report/model/displayformat.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"

namespace rpt {

RTL_CLASS_INFO(TrptMemoProperty, TrptClassProperty)
void TrptMemoProperty::DescribeClass(rtl::TClassBuilder<TrptMemoProperty>&) {}

TrptPropertyAttributes TrptMemoProperty::GetAttributes() { return {paDialog, paReadOnly}; }

bool TrptMemoProperty::Edit() {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(Component());
  if (!memo) return false;
  TrptRestorePoint restore;
  restore.Add(memo);
  String text;
  const bool ok = restore.Guard([&] { return rptShowMemoEditor(Designer(), memo, text); });
  if (!ok) return false;
  restore.Guard([&] { memo->SetText(text); });
  return true;
}

RTL_CLASS_INFO(TrptDisplayFormatProperty, TrptClassProperty)
void TrptDisplayFormatProperty::DescribeClass(rtl::TClassBuilder<TrptDisplayFormatProperty>&) {}

TrptPropertyAttributes TrptDisplayFormatProperty::GetAttributes() {
  return {paDialog, paMultiSelect, paReadOnly};
}

// Empty when the component is no text object or has no formats; further formats are not shown.
String TrptDisplayFormatProperty::GetValue() {
  auto* memo = dynamic_cast<TrptCustomMemoView*>(Component());
  return memo && memo->Formats()->Count() > 0 ? memo->Formats()->Items(0)->FormatStr() : String();
}

bool TrptDisplayFormatProperty::Edit() {
  auto* first = dynamic_cast<TrptCustomMemoView*>(Component());
  if (!first) return false;
  // One restore point covers the whole selection, because the window already writes to the first
  // object.
  TrptRestorePoint restore;
  for (int i = 0; i < ObjectCount(); ++i)
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(Objects(i))) restore.Add(memo);
  const bool ok = restore.Guard([&] { return rptEditDisplayFormat(Designer(), first); });
  if (!ok) return false;
  // The copy is the one source for all the other objects.
  TrptFormatCollection formats;
  formats.Assign(first->Formats());
  restore.Guard([&] {
    for (int i = 0; i < ObjectCount(); ++i) {
      auto* memo = dynamic_cast<TrptCustomMemoView*>(Objects(i));
      // The first object is left out, as the window has written it already.
      if (memo && memo != first && !memo->Restrictions().Contains(rfDontModify))
        memo->Formats()->Assign(&formats);
    }
  });
  return true;
}

void rptRegisterMemoPropertyEditors() {
  TrptPropertyEditorCollection& r = GetPropertyEditorRegistry();
  r.Register(nullptr, TrptCustomMemoView::StaticClass(), QStringLiteral("Memo"),
             TrptMemoProperty::StaticClass());
  r.Register(nullptr, TrptCustomMemoView::StaticClass(), QStringLiteral("DisplayFormat"),
             TrptDisplayFormatProperty::StaticClass());
}

}  // namespace rpt
