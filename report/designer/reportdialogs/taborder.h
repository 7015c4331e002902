// The tab order dialog: the input controls of a dialog page (or of the
// selected container) listed in their order, moved up and down with their
// tab positions renumbered; any close but OK puts the object order back.
#pragma once

#include <vector>

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;

class TrptTabOrderEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptTabOrderEditorForm)
 public:
  // `designer` gives the container: its first selected object, else its
  // page.
  TrptTabOrderEditorForm(rtl::TComponent* owner, TrptCustomDesigner* designer);
  ~TrptTabOrderEditorForm() override;

  TrptComponent* Container() const { return FParent; }
  void FormShow(rtl::TObject* sender);
  void FormHide(rtl::TObject* sender);
  void UpBClick(rtl::TObject* sender);
  void DownBClick(rtl::TObject* sender);

  ui::TLabel* Label1 = nullptr;
  ui::TListBox* ControlsLB = nullptr;
  ui::TButton* UpB = nullptr;
  ui::TButton* DownB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void UpdateResouces() override;

 private:
  // Exchanges the entries at `a` and `b` (a < b) and their objects.
  void Exchange(int a, int b);
  void Renumber();

  TrptCustomDesigner* FDesigner;
  TrptComponent* FParent = nullptr;
  std::vector<TrptComponent*> FOldOrder;
  std::vector<TrptComponent*> FListed;
};

}  // namespace rpt
