// The context menu of the design surface and the report tree.
#include "report/designer/window/pagepopup.h"

#include <memory>

#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "report/designer/document/designerdocument.h"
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

// The result is null both for an empty selection and when the first selected item is no
// TrptComponent, so every caller tests it before use.
TrptComponent* FirstSelected(TrptDesignerForm& form) {
  TrptSelectedObjectsList& selection = form.SelectedObjects();
  return selection.Count() > 0 ? dynamic_cast<TrptComponent*>(selection.Items(0)) : nullptr;
}

}  // namespace

// Build must run before Popup or any other method that touches the items, since their pointers are
// null until then. The order of the add calls is the order of the menu. The items and the copy
// action are created with the designer window as owner.
void TrptPagePopup::Build() {
  CopyContentCmd = new ui::TAction(&F);
  CopyContentCmd->SetName(QStringLiteral("CopyContentCmd"));
  CopyContentCmd->SetCaption(QStringLiteral("Copy Content"));
  CopyContentCmd->SetActionList(F.ActionList1);
  CopyContentCmd->SetOnExecute([this](rtl::TObject*) { CopyContent(); });

  // An item with an action gets no caption here, so the calls that pass one leave the caption an
  // empty String(). Items without an action need their own caption and click handler.
  auto add = [this](const char* name, const String& caption,
                    ui::TAction* action) -> ui::TMenuItem* {
    auto* item = new ui::TMenuItem(&F);
    item->SetName(QString::fromLatin1(name));
    if (action)
      item->SetAction(action);
    else
      item->SetCaption(caption);
    F.PagePopup->Items()->Add(item);
    return item;
  };
  EditMI1 = add("EditMI1", QStringLiteral("Edit..."), nullptr);
  EditMI1->SetOnClick([this](rtl::TObject*) { EditSelectedObject(); });
  AddChildMI = add("AddChildMI", QStringLiteral("Add child band"), nullptr);
  AddChildMI->SetOnClick([this](rtl::TObject* s) { F.Palette().AddChildMIClick(s); });
  // These two separators stand side by side on purpose: Popup looks up the position of SepMI12 and
  // inserts the component editor's items right behind it, which puts them before SepMI8.
  SepMI12 = add("SepMI12", QStringLiteral("-"), nullptr);
  SepMI8 = add("SepMI8", QStringLiteral("-"), nullptr);
  add("CutMI1", String(), F.CutCmd);
  add("CopyMI1", String(), F.CopyCmd);
  add("CopyContentMI1", String(), CopyContentCmd);
  add("PasteMI1", String(), F.PasteCmd);
  add("DeleteMI1", String(), F.DeleteCmd);
  add("SelectAllMI1", String(), F.SelectAllCmd);
  add("SelectAllOfTypeMI1", String(), F.SelectAllOfTypeCmd);
  SelectAllOfTypeOnPageMI1 =
      add("SelectAllOfTypeOnPageMI1", QStringLiteral("Select same type on Page"), nullptr);
  SelectAllOfTypeOnPageMI1->SetOnClick([this](rtl::TObject*) { F.SelectSameType(true); });
  add("SepMI9", QStringLiteral("-"), nullptr);
  add("BringToFrontMI1", String(), F.BringToFrontCmd);
  add("SendToBackMI1", String(), F.SendToBackCmd);
  RevertInheritedMI = add("RevertInheritedMI", QStringLiteral("Reset to Parent object"), nullptr);
  RevertInheritedMI->SetOnClick([this](rtl::TObject*) { ResetToParent(false); });
  RevertInheritedChildMI =
      add("RevertInheritedChildMI", QStringLiteral("Reset to Parent object with childs"), nullptr);
  RevertInheritedChildMI->SetOnClick([this](rtl::TObject*) { ResetToParent(true); });
  // The handler runs each time the menu opens, so the editor's items and the enabled states follow
  // the selection of that moment.
  F.PagePopup->SetOnPopup([this](rtl::TObject*) { Popup(); });

  // A double click (or Enter) on the surface opens the object's editor.
  F.Workspace->OnEdit = [this](rtl::TObject*) { EditSelectedObject(); };
}

// The items of the previous opening go first, then the current object's editor fills a scratch
// menu, and its entries are copied into real menu items. With nothing selected there is no editor:
// the scratch menu stays empty, and Edit and "Add child band" are unavailable.
void TrptPagePopup::Popup() {
  for (ui::TMenuItem* item : FEditorItems) delete item;
  FEditorItems.clear();
  TrptComponent* first = FirstSelected(F);
  // The cast of a null pointer gives null, so the item is hidden for an empty selection as well as
  // for an object that is no band. Column footers and overlays are ruled out by name.
  AddChildMI->SetVisible(dynamic_cast<TrptBand*>(first) &&
                         !dynamic_cast<TrptColumnFooter*>(first) &&
                         !dynamic_cast<TrptOverlay*>(first));
  TrptEditorMenu scratch;
  std::unique_ptr<TrptComponentEditor> editor =
      first ? GetComponentEditorRegistry().GetComponentEditor(first, &F, &scratch) : nullptr;
  EditMI1->SetEnabled(editor && editor->HasEditor());
  if (editor) editor->GetMenuItems();
  // The editor is finished once it has filled the scratch menu. A later click makes its own
  // editor, so no menu item holds on to this one.
  editor.reset();
  SepMI12->SetVisible(scratch.Count() > 0);
  // The position grows with each insertion, which keeps the editor's own order. With SepMI12 at
  // index 2, three entries land at 3, 4 and 5, and SepMI8 moves on to 6.
  int at = F.PagePopup->Items()->IndexOf(SepMI12) + 1;
  for (int i = 0; i < scratch.Count(); ++i) {
    const TrptEditorMenuItem* source = scratch.Items(i);
    auto* item = new ui::TMenuItem(&F);
    item->SetCaption(source->Caption);
    item->SetTag(source->Tag);
    item->SetChecked(source->Checked);
    item->SetImageIndex(source->ImageIndex);
    // A "-" caption is a separator and gets no click handler.
    if (source->Caption != QLatin1String("-"))
      item->SetOnClick([this](rtl::TObject* s) { EditorItemClick(s); });
    F.PagePopup->Items()->Insert(at++, item);
    FEditorItems.push_back(item);
  }
  RefreshStates();
}

// The tag is all that ties the item to the editor's command, so it must be copied unchanged in
// Popup. The object is looked up again, and nothing happens if the selection is empty by now.
void TrptPagePopup::EditorItemClick(rtl::TObject* sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(sender);
  TrptComponent* first = FirstSelected(F);
  if (!item || !first) return;
  std::unique_ptr<TrptComponentEditor> editor =
      GetComponentEditorRegistry().GetComponentEditor(first, &F, nullptr);
  if (!editor) return;
  // The second argument is the state wanted after the click: a checked item passes false, an
  // unchecked one true. The report is marked modified and the surface repainted only if Execute
  // reports a change.
  if (editor->Execute(int(item->Tag()), !item->Checked())) {
    F.SetModified(true);
    if (F.Workspace) F.Workspace->Invalidate();
  }
}

bool TrptPagePopup::EditSelectedObject() {
  TrptComponent* first = FirstSelected(F);
  // An object restricted by rfDontEdit is turned away before an editor is made for it.
  if (!first || first->Restrictions().Contains(rfDontEdit)) return false;
  std::unique_ptr<TrptComponentEditor> editor =
      GetComponentEditorRegistry().GetComponentEditor(first, &F, nullptr);
  if (!editor || !editor->HasEditor() || !editor->Edit()) return false;
  F.SetModified(true);
  // Editing the page itself may change its size, so the window's page dimensions are brought up to
  // date before the surface is repainted.
  if (first == F.Page()) F.UpdatePageDimensions();
  if (F.Workspace) F.Workspace->Invalidate();
  return true;
}

void TrptPagePopup::CopyContent() {
  if (F.Workspace) F.Workspace->InternalCopy();
}

void TrptPagePopup::ResetToParent(bool withChildren) {
  // When the document resets nothing, the inspector and the modified state stay as they are. After
  // a reset the inspector takes its objects anew before it updates.
  if (!F.Document().ResetToParent(withChildren)) return;
  F.InspectorSetObjects();
  F.UpdateInspector();
  F.SetModified(true);
}

void TrptPagePopup::RefreshStates() {
  // Before Build all the item pointers used here are null; testing this one covers the others,
  // which Build sets in the same run.
  if (!RevertInheritedMI) return;
  const bool fromParent = F.Document().FirstSelectedFromParent();
  for (ui::TMenuItem* item : {RevertInheritedMI, RevertInheritedChildMI}) {
    // Visibility depends on the report, enabling on the selected object: in an inherited report an
    // object that does not come from the parent shows both items greyed.
    item->SetVisible(F.Document().Inherited());
    item->SetEnabled(fromParent);
  }
  SelectAllOfTypeOnPageMI1->SetEnabled(F.SelectAllOfTypeCmd->Enabled());
  F.SelectAllOfTypeOnPageMI->SetEnabled(F.SelectAllOfTypeCmd->Enabled());
}

// The expression editor works with this window's report, and its result goes back to the caller
// unchanged.
String TrptDesignerForm::InsertExpression(const String& expr) {
  return rptEditExpression(this, Report(), expr);
}

}  // namespace rpt
