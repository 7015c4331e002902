// The context menu of the design surface and the report tree: the fixed
// edit commands around the items the first selected object's component
// editor adds; the double-click editor of that object; copying its content
// and resetting objects to their parent report's state.
#include <memory>

#include "platform/rtl/streams.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/texteditors/expreditor.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/objectpalette.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/page.h"
#include "report/model/registries.h"

namespace rpt {

namespace {

TrptComponent* FirstSelected(TrptDesignerForm& form) {
  TrptSelectedObjectsList& selection = form.SelectedObjects();
  return selection.Count() > 0 ? dynamic_cast<TrptComponent*>(selection.Items(0)) : nullptr;
}

}  // namespace

void TrptDesignerForm::BuildPagePopup() {
  CopyContentCmd = new ui::TAction(this);
  CopyContentCmd->SetName(QStringLiteral("CopyContentCmd"));
  CopyContentCmd->SetCaption(QStringLiteral("Copy Content"));
  CopyContentCmd->SetActionList(ActionList1);
  CopyContentCmd->SetOnExecute([this](rtl::TObject* s) { CopyContentCmdExecute(s); });

  auto add = [this](const char* name, const String& caption,
                    ui::TAction* action) -> ui::TMenuItem* {
    auto* item = new ui::TMenuItem(this);
    item->SetName(QString::fromLatin1(name));
    if (action)
      item->SetAction(action);
    else
      item->SetCaption(caption);
    PagePopup->Items()->Add(item);
    return item;
  };
  EditMI1 = add("EditMI1", QStringLiteral("Edit..."), nullptr);
  EditMI1->SetOnClick([this](rtl::TObject*) { EditSelectedObject(); });
  AddChildMI = add("AddChildMI", QStringLiteral("Add child band"), nullptr);
  AddChildMI->SetOnClick([this](rtl::TObject* s) { FPalette->AddChildMIClick(s); });
  SepMI12 = add("SepMI12", QStringLiteral("-"), nullptr);
  SepMI8 = add("SepMI8", QStringLiteral("-"), nullptr);
  add("CutMI1", String(), CutCmd);
  add("CopyMI1", String(), CopyCmd);
  add("CopyContentMI1", String(), CopyContentCmd);
  add("PasteMI1", String(), PasteCmd);
  add("DeleteMI1", String(), DeleteCmd);
  add("SelectAllMI1", String(), SelectAllCmd);
  add("SelectAllOfTypeMI1", String(), SelectAllOfTypeCmd);
  SelectAllOfTypeOnPageMI1 =
      add("SelectAllOfTypeOnPageMI1", QStringLiteral("Select same type on Page"), nullptr);
  SelectAllOfTypeOnPageMI1->SetOnClick([this](rtl::TObject*) { SelectSameType(true); });
  add("SepMI9", QStringLiteral("-"), nullptr);
  add("BringToFrontMI1", String(), BringToFrontCmd);
  add("SendToBackMI1", String(), SendToBackCmd);
  RevertInheritedMI = add("RevertInheritedMI", QStringLiteral("Reset to Parent object"), nullptr);
  RevertInheritedMI->SetOnClick([this](rtl::TObject* s) { RevertInheritedMIClick(s); });
  RevertInheritedChildMI =
      add("RevertInheritedChildMI", QStringLiteral("Reset to Parent object with childs"), nullptr);
  RevertInheritedChildMI->SetOnClick([this](rtl::TObject* s) { RevertInheritedMIClick(s); });
  PagePopup->SetOnPopup([this](rtl::TObject* s) { PagePopupPopup(s); });

  // A double click (or Enter) on the surface opens the object's editor.
  Workspace->OnEdit = [this](rtl::TObject*) { EditSelectedObject(); };
}

void TrptDesignerForm::PagePopupPopup(rtl::TObject*) {
  for (ui::TMenuItem* item : FEditorMenuItems) delete item;
  FEditorMenuItems.clear();
  TrptComponent* first = FirstSelected(*this);
  AddChildMI->SetVisible(dynamic_cast<TrptBand*>(first) &&
                         !dynamic_cast<TrptColumnFooter*>(first) &&
                         !dynamic_cast<TrptOverlay*>(first));
  TrptEditorMenu scratch;
  std::unique_ptr<TrptComponentEditor> editor =
      first ? GetComponentEditorRegistry().GetComponentEditor(first, this, &scratch) : nullptr;
  EditMI1->SetEnabled(editor && editor->HasEditor());
  if (editor) editor->GetMenuItems();
  editor.reset();
  SepMI12->SetVisible(scratch.Count() > 0);
  int at = PagePopup->Items()->IndexOf(SepMI12) + 1;
  for (int i = 0; i < scratch.Count(); ++i) {
    const TrptEditorMenuItem* source = scratch.Items(i);
    auto* item = new ui::TMenuItem(this);
    item->SetCaption(source->Caption);
    item->SetTag(source->Tag);
    item->SetChecked(source->Checked);
    item->SetImageIndex(source->ImageIndex);
    if (source->Caption != QLatin1String("-"))
      item->SetOnClick([this](rtl::TObject* s) { EditorMenuItemClick(s); });
    PagePopup->Items()->Insert(at++, item);
    FEditorMenuItems.push_back(item);
  }
  RefreshPopupStates();
}

void TrptDesignerForm::EditorMenuItemClick(rtl::TObject* sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(sender);
  TrptComponent* first = FirstSelected(*this);
  if (!item || !first) return;
  std::unique_ptr<TrptComponentEditor> editor =
      GetComponentEditorRegistry().GetComponentEditor(first, this, nullptr);
  if (!editor) return;
  if (editor->Execute(int(item->Tag()), !item->Checked())) {
    SetModified(true);
    if (Workspace) Workspace->Invalidate();
  }
}

bool TrptDesignerForm::EditSelectedObject() {
  TrptComponent* first = FirstSelected(*this);
  if (!first || first->Restrictions().Contains(rfDontEdit)) return false;
  std::unique_ptr<TrptComponentEditor> editor =
      GetComponentEditorRegistry().GetComponentEditor(first, this, nullptr);
  if (!editor || !editor->HasEditor() || !editor->Edit()) return false;
  SetModified(true);
  if (first == Page()) UpdatePageDimensions();
  if (Workspace) Workspace->Invalidate();
  return true;
}

String TrptDesignerForm::InsertExpression(const String& expr) {
  return rptEditExpression(this, Report(), expr);
}

void TrptDesignerForm::CopyContentCmdExecute(rtl::TObject*) {
  if (Workspace) Workspace->InternalCopy();
}

void TrptDesignerForm::RevertInheritedMIClick(rtl::TObject* sender) {
  const bool withChildren = sender == RevertInheritedChildMI;
  bool reset = false;
  TrptSelectedObjectsList& selection = SelectedObjects();
  for (int i = 0; i < selection.Count(); ++i) {
    auto* c = dynamic_cast<TrptComponent*>(selection.Items(i));
    if (!c || !c->IsAncestor()) continue;
    // Written with only its inherited state and read back over itself.
    rtl::TMemoryStream stream;
    const bool ancestorOnly = c->AncestorOnlyStream();
    c->SetAncestorOnlyStream(true);
    try {
      c->SaveToStream(stream, withChildren);
      stream.SetPosition(0);
      c->LoadFromStream(stream);
    } catch (...) {
      c->SetAncestorOnlyStream(ancestorOnly);
      throw;
    }
    c->SetAncestorOnlyStream(ancestorOnly);
    reset = true;
  }
  if (!reset) return;
  InspectorSetObjects();
  UpdateInspector();
  SetModified(true);
}

void TrptDesignerForm::RefreshPopupStates() {
  if (!RevertInheritedMI) return;
  TrptReport* report = Report();
  const bool inherited = report && !report->ParentReport().isEmpty();
  TrptComponent* first = FirstSelected(*this);
  const bool fromParent = first && first->IsAncestor();
  for (ui::TMenuItem* item : {RevertInheritedMI, RevertInheritedChildMI}) {
    item->SetVisible(inherited);
    item->SetEnabled(fromParent);
  }
  SelectAllOfTypeOnPageMI1->SetEnabled(SelectAllOfTypeCmd->Enabled());
  SelectAllOfTypeOnPageMI->SetEnabled(SelectAllOfTypeCmd->Enabled());
}

}  // namespace rpt
