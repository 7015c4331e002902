// The designer inside a panel of another window: the window itself stays
// hidden and lends its controls to the panel while the report is designed.
#include <QMetaObject>
#include <QWidget>

#include "platform/ui/controls.h"
#include "platform/ui/forms.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"

namespace rpt {

namespace {

// Whether `owner` owns `component` (compared, never followed: a control
// freed meanwhile is simply not found).
bool Owns(const rtl::TComponent* owner, const rtl::TComponent* component) {
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (owner->Components(i) == component) return true;
  return false;
}

}  // namespace

void TrptDesignerForm::ShowInPanel(ui::TWinControl* panel) {
  FHostPanel = panel;
  panel->FreeNotification(this);
  ParentForm = dynamic_cast<ui::TForm*>(panel->ParentForm());
  PostMessage(WM_DESIGNER_STARTUP);
  EnsureCreated();
  ProcessPreferences(rpPaLoad);
  UpdateResouces();
  FormShow(this);
  FMovedControls.clear();
  for (int i = 0; i < ControlCount(); ++i) FMovedControls.push_back(Controls(i));
  panel->DisableAlign();
  for (ui::TControl* control : FMovedControls) control->SetParent(panel);
  panel->EnableAlign();
}

void TrptDesignerForm::ReturnControls() {
  ui::TWinControl* panel = FHostPanel;
  FHostPanel = nullptr;
  ParentForm = nullptr;
  std::vector<ui::TControl*> moved;
  moved.swap(FMovedControls);
  if (panel) panel->RemoveFreeNotification(this);
  // Only controls still standing in the panel (or left without a parent by
  // a freed panel) come back; one freed meanwhile is not in either place.
  DisableAlign();
  for (ui::TControl* control : moved) {
    bool inPanel = false;
    for (int i = 0; panel && i < panel->ControlCount() && !inPanel; ++i)
      inPanel = panel->Controls(i) == control;
    if (inPanel) control->SetParent(this);
  }
  EnableAlign();
}

void TrptDesignerForm::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptCustomDesigner::Notification(component, operation);
  if (operation != rtl::opRemove || !FHostPanel || component != FHostPanel) return;
  // The panel is being freed: its children are parked without a parent by
  // now. The window takes them back and closes once the host is gone.
  std::vector<ui::TControl*> moved;
  moved.swap(FMovedControls);
  FHostPanel = nullptr;
  ParentForm = nullptr;
  DisableAlign();
  for (ui::TControl* control : moved)
    if (Owns(this, control) && !control->Parent()) control->SetParent(this);
  EnableAlign();
  if (QWidget* widget = Widget())
    QMetaObject::invokeMethod(
        widget, [this] { Close(); }, Qt::QueuedConnection);
}

void rptInstallPanelDesigner() {
  rptSetPanelDesignerShower([](TrptReport* report, rtl::TComponent* host) -> rtl::TComponent* {
    auto* panel = dynamic_cast<ui::TWinControl*>(host);
    if (!panel) return nullptr;
    auto* form = new TrptDesignerForm(nullptr, report, false);
    report->SetDesigner(form);
    form->ShowInPanel(panel);
    return form;
  });
}

}  // namespace rpt
