// The lines window: a list of text lines edited as plain text; OK (or
// Ctrl+Enter) keeps them, Cancel (or Esc) drops them.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace ui {}  // namespace ui

namespace rpt {

class TrptCustomDesigner;

class TrptStringsEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptStringsEditorForm)
 public:
  explicit TrptStringsEditorForm(rtl::TComponent* owner);
  ~TrptStringsEditorForm() override;
  void UpdateResouces() override;

  void FormKeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);
  void OkBClick(rtl::TObject* sender);
  void CancelBClick(rtl::TObject* sender);

  ui::TToolBar* ToolBar = nullptr;
  ui::TToolButton* OkB = nullptr;
  ui::TToolButton* CancelB = nullptr;
  ui::TMemo* Memo = nullptr;
};

// Edits `lines` in the lines window owned by the designer; true (the
// lines replaced) on OK, false (the lines untouched) on Cancel.
bool rptEditStrings(TrptCustomDesigner* designer, rtl::TStrings& lines);

}  // namespace rpt
