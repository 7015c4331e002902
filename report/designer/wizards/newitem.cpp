/*
 * Shows a dialog that lists the registered wizards on one page and the report templates on
 * another, and carries out the user's pick once the dialog has closed. The constructor copies the
 * template paths, and the first show fills both lists. Each row's data pointer is its link back: a
 * registry entry for a wizard, a position in the sorted path list for a template. CarryOut reads
 * the modal result, the active page and the selected row, so the form must still exist when it is
 * called.
 */
#include "report/designer/wizards/newitem.h"

#include <QDir>
#include <QFileInfo>

#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/keys.h"
#include "platform/ui/listview.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/customwizard.h"
#include "report/designer/wizards/wizardstrings.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/model/registries.h"
#include "report/model/resources.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// The picture that the template rows share, as an index into the wizard image list. Wizard bitmaps
// are appended to that list, so they do not shift it.
constexpr int kTemplateImage = 5;

}  // namespace

RTL_CLASS_INFO(TrptNewItemForm, TrptBaseForm)
void TrptNewItemForm::DescribeClass(rtl::TClassBuilder<TrptNewItemForm>& c) {
  using F = TrptNewItemForm;
  c.Property("Pages", &F::Pages);
  c.Property("ItemsTab", &F::ItemsTab);
  c.Property("TemplateTab", &F::TemplateTab);
  c.Property("ItemsLV", &F::ItemsLV);
  c.Property("TemplateLV", &F::TemplateLV);
  c.Property("InheritCB", &F::InheritCB);
  c.Property("OkB", &F::OkB);
  c.Property("CancelB", &F::CancelB);
  c.Method("FormShow", &F::FormShow);
  c.Method("ListDblClick", &F::ListDblClick);
}

TrptNewItemForm::TrptNewItemForm(rtl::TComponent* owner, TrptCustomDesigner* designer,
                                 const rtl::TStrings& templates)
    : TrptBaseForm(owner), FDesigner(designer), FTemplates(std::make_unique<rtl::TStringList>()) {
  // The strings have to be registered and the controls created before UpdateResouces, which looks
  // up the captions and dereferences the controls.
  rptAddWizardStrings();
  InitLibraryForm(this, QStringLiteral("TrptNewItemForm"));
  // Sorting goes by full path while the rows show bare file names, so "a/z" is listed before
  // "b/a".
  FTemplates->SetSorted(true);
  FTemplates->AddStrings(templates);
  UpdateResouces();
}

// Defined here, where stringlist.h is included, because the unique_ptr needs the complete list
// type to delete it.
TrptNewItemForm::~TrptNewItemForm() = default;

void TrptNewItemForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("5300")));
  ItemsTab->SetCaption(rptGetStr(QStringLiteral("5301")));
  TemplateTab->SetCaption(rptGetStr(QStringLiteral("5302")));
  InheritCB->SetCaption(rptGetStr(QStringLiteral("5303")));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
  gfx::TImageList* images = rptGetResources()->WizardImages();
  ItemsLV->SetLargeImages(images);
  TemplateLV->SetLargeImages(images);
}

void TrptNewItemForm::FormShow(rtl::TObject*) { FillLists(); }

void TrptNewItemForm::FillLists() {
  // A second show must not append the same rows again.
  if (FFilled) return;
  FFilled = true;
  gfx::TImageList* images = rptGetResources()->WizardImages();
  TrptWizardCollection& registry = GetWizardRegistry();
  ItemsLV->BeginUpdate();
  for (int i = 0; i < registry.Count(); ++i) {
    // The const is cast away because the image index found below is written back into the
    // registry. Later dialogs then see an index other than -1 and do not add the bitmap again.
    auto* entry = const_cast<TrptWizardItem*>(registry.GetWizardItem(i));
    // A picture given as a bitmap joins the shared list once.
    gfx::TBitmap* picture = entry->WizardButtonBmp ? entry->WizardButtonBmp : entry->ButtonBmp;
    if (entry->ButtonImageIndex == -1 && picture && images) {
      images->Add(*picture);
      entry->ButtonImageIndex = images->Count() - 1;
    }
    String caption;
    // The description is an instance method, so a wizard is created just to be asked and destroyed
    // at the end of the block. An entry without a wizard class still gets a row, with no caption.
    if (entry->ClassRef) {
      std::unique_ptr<rtl::TObject> made(entry->ClassRef->CreateInstance(FDesigner));
      if (auto* wizard = dynamic_cast<TrptCustomWizard*>(made.get()))
        caption = wizard->GetDescription();
    }
    ui::TListItem* item = ItemsLV->Add();
    item->SetCaption(caption);
    item->SetImageIndex(entry->ButtonImageIndex);
    item->SetData(entry);
  }
  ItemsLV->EndUpdate();
  TemplateLV->BeginUpdate();
  for (int i = 0; i < FTemplates->Count(); ++i) {
    ui::TListItem* item = TemplateLV->Add();
    item->SetCaption(QFileInfo(FTemplates->Get(i)).fileName());
    item->SetImageIndex(kTemplateImage);
    // The row keeps a position, not a pointer. Row 0 therefore stores a null pointer, which is why
    // LoadTemplate does not test for null, and FTemplates must not change once the rows exist.
    item->SetData(reinterpret_cast<void*>(std::intptr_t(i)));
  }
  TemplateLV->EndUpdate();
}

void TrptNewItemForm::ListDblClick(rtl::TObject*) { SetModalResult(ui::mrOk); }

// A selection on the page that is not active is ignored, and OK with nothing selected on the
// active page changes nothing.
bool TrptNewItemForm::CarryOut() {
  if (ModalResult() != ui::mrOk) return false;
  if (Pages->ActivePage() == ItemsTab && ItemsLV->Selected()) return RunWizard();
  if (Pages->ActivePage() == TemplateTab && TemplateLV->Selected()) return LoadTemplate();
  return false;
}

bool TrptNewItemForm::RunWizard() {
  auto* entry = static_cast<const TrptWizardItem*>(ItemsLV->Selected()->Data());
  if (!entry || !entry->ClassRef) return false;
  std::unique_ptr<rtl::TObject> made(entry->ClassRef->CreateInstance(FDesigner));
  auto* wizard = dynamic_cast<TrptCustomWizard*>(made.get());
  if (!wizard || !wizard->Execute()) return false;
  // Reached only when the wizard ran to its end; a cancelled one leaves the modified flag alone.
  FDesigner->SetModified(true);
  return true;
}

bool TrptNewItemForm::LoadTemplate() {
  const int index = int(reinterpret_cast<std::intptr_t>(TemplateLV->Selected()->Data()));
  const String path = FTemplates->Get(index);
  // The user can still back out here, before anything is built or loaded.
  if (!FDesigner->QueryReplaceReport()) return false;
  std::unique_ptr<TrptReport> built = FDesigner->CreateWorkReport();
  bool loaded = true;
  if (InheritCB->Checked()) {
    // The parent is stored relative to the application folder: with folder /app and template
    // /app/tpl/a.fr3 it becomes tpl/a.fr3. Inheriting counts as loaded when the parent object
    // exists and the report has pages.
    const String folder = FDesigner->Report()->GetApplicationFolder();
    built->SetParentReport(QDir(folder).relativeFilePath(path));
    loaded = built->ParentReportObject() != nullptr && built->PagesCount() > 0;
  } else if (built->OnLoadTemplate) {
    built->OnLoadTemplate(built.get(), path);
  } else {
    loaded = built->LoadFromFile(path, false) && built->StreamLoaded();
  }
  if (!loaded) {
    // The report being edited stays as it was.
    rptShowError(QStringLiteral("Couldn't load file ") + path);
    return false;
  }
  // The new report must not carry the template's file name. `built` still owns it and deletes it
  // on return, after ReplaceReport has run.
  built->SetFileName(String());
  FDesigner->ReplaceReport(built.get());
  return true;
}

}  // namespace rpt
