// The new-item dialog: every registered wizard and every report template of
// the designer's template folder, and the choice carried out: the wizard
// run, or the template loaded (or inherited) into a new report that
// replaces the designer's only when it loaded.
#pragma once

#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;

class TrptNewItemForm : public TrptBaseForm {
  RTL_CLASS(TrptNewItemForm)
 public:
  // `templates` are the template files' full paths (the designer's list).
  TrptNewItemForm(rtl::TComponent* owner, TrptCustomDesigner* designer,
                  const rtl::TStrings& templates);
  ~TrptNewItemForm() override;

  // Lists the wizards and templates (done when the dialog shows).
  void FillLists();
  // Carries out the choice after the dialog closed with OK: true when the
  // designer's report changed.
  bool CarryOut();
  rtl::TStringList* Templates() const { return FTemplates.get(); }

  void FormShow(rtl::TObject* sender);
  void ListDblClick(rtl::TObject* sender);

  ui::TPageControl* Pages = nullptr;
  ui::TTabSheet* ItemsTab = nullptr;
  ui::TTabSheet* TemplateTab = nullptr;
  ui::TListView* ItemsLV = nullptr;
  ui::TListView* TemplateLV = nullptr;
  ui::TCheckBox* InheritCB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void UpdateResouces() override;

 private:
  bool RunWizard();
  bool LoadTemplate();

  TrptCustomDesigner* FDesigner;
  std::unique_ptr<rtl::TStringList> FTemplates;
  bool FFilled = false;
};

}  // namespace rpt
