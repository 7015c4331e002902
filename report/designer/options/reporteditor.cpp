/*
 * Fills a modal dialog from a report and, on OK, writes the edited values back.
 * rptEditReportOptions creates the form and hands it the report, designer, template folder and
 * template callback; DoShow reads these, so they must be set before ShowModal. The controls alone
 * hold the edits until DoClose checks the copies and stores the values. FPrinterNames runs
 * parallel to PrintersLB and FTemplates to InheritLV, so a row index leads to the real name or
 * path. The template folder takes another route: SetTemplateFolder stores it at once through
 * TemplatePath.
 */
#include "report/designer/options/reporteditor.h"

#include <QFileInfo>

#include "platform/graphics/graphics.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/listbox.h"
#include "platform/ui/memo.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/options/optionsstrings.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/printers.h"
#include "report/model/resources.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// Equals 0x808080, a mid grey with 128 in each channel, given to the password box while it is
// locked.
constexpr gfx::TColor kGreyedPassword = 8421504;
// Upper limit that DoClose accepts for the copies: 9999 passes, 10000 is refused with a message.
constexpr int kMaxCopies = 9999;

String ResStr(const char* name) { return rptGetStr(QString::fromLatin1(name)); }

}  // namespace

// Ties published names to the control members. The pointers start as null, and the constructor
// dereferences PasswordE and PathE straight after InitLibraryForm, so the names listed here must
// match those of the form it sets up.
RTL_CLASS_INFO(TrptReportEditorForm, TrptBaseForm)
void TrptReportEditorForm::DescribeClass(rtl::TClassBuilder<TrptReportEditorForm>& c) {
  using F = TrptReportEditorForm;
  c.Property("PageControl", &F::PageControl);
  c.Property("GeneralTS", &F::GeneralTS);
  c.Property("PrinterGB", &F::PrinterGB);
  c.Property("PrintersLB", &F::PrintersLB);
  c.Property("CopiesGB", &F::CopiesGB);
  c.Property("CopiesL", &F::CopiesL);
  c.Property("CopiesE", &F::CopiesE);
  c.Property("CollateCB", &F::CollateCB);
  c.Property("GeneralGB", &F::GeneralGB);
  c.Property("PasswordL", &F::PasswordL);
  c.Property("PasswordE", &F::PasswordE);
  c.Property("DoublePassCB", &F::DoublePassCB);
  c.Property("PrintIfEmptyCB", &F::PrintIfEmptyCB);
  c.Property("DescriptionTS", &F::DescriptionTS);
  c.Property("DescriptionGB", &F::DescriptionGB);
  c.Property("NameL", &F::NameL);
  c.Property("NameE", &F::NameE);
  c.Property("DescriptionL", &F::DescriptionL);
  c.Property("DescriptionE", &F::DescriptionE);
  c.Property("PictureL", &F::PictureL);
  c.Property("PictureImg", &F::PictureImg);
  c.Property("PictureB", &F::PictureB);
  c.Property("AuthorL", &F::AuthorL);
  c.Property("AuthorE", &F::AuthorE);
  c.Property("VersionGB", &F::VersionGB);
  c.Property("MajorL", &F::MajorL);
  c.Property("MajorE", &F::MajorE);
  c.Property("MinorL", &F::MinorL);
  c.Property("MinorE", &F::MinorE);
  c.Property("ReleaseL", &F::ReleaseL);
  c.Property("ReleaseE", &F::ReleaseE);
  c.Property("BuildL", &F::BuildL);
  c.Property("BuildE", &F::BuildE);
  c.Property("CreatedL", &F::CreatedL);
  c.Property("Created1L", &F::Created1L);
  c.Property("ModifiedL", &F::ModifiedL);
  c.Property("Modified1L", &F::Modified1L);
  c.Property("InheritTS", &F::InheritTS);
  c.Property("InheritGB", &F::InheritGB);
  c.Property("InheritStateL", &F::InheritStateL);
  c.Property("SelectL", &F::SelectL);
  c.Property("DontChangeRB", &F::DontChangeRB);
  c.Property("DetachRB", &F::DetachRB);
  c.Property("InheritRB", &F::InheritRB);
  c.Property("InheritLV", &F::InheritLV);
  c.Property("PathL", &F::PathL);
  c.Property("PathE", &F::PathE);
  c.Property("BrowseB", &F::BrowseB);
  c.Property("OKB", &F::OKB);
  c.Property("CancelB", &F::CancelB);
  // Handlers reachable by name. PathEKeyDown is absent from this list because the constructor
  // connects it through a lambda instead.
  c.Method("PictureBClick", &F::PictureBClick);
  c.Method("BrowseBClick", &F::BrowseBClick);
  c.Method("PageControlChange", &F::PageControlChange);
}

// The option strings are added first, ahead of the ResStr lookups this form makes. The controls
// can be touched only after InitLibraryForm, which is why the password character and the key
// handler are set last.
TrptReportEditorForm::TrptReportEditorForm(rtl::TComponent* owner)
    : TrptBaseForm(owner), FTemplates(std::make_unique<rtl::TStringList>()) {
  rptAddOptionsStrings();
  // FillTemplates relies on this order: it adds paths as they come and reads them back sorted.
  FTemplates->SetSorted(true);
  InitLibraryForm(this, QStringLiteral("TrptReportEditorForm"));
  PasswordE->SetPasswordChar(u'*');
  PathE->OnKeyDown = [this](rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift) {
    PathEKeyDown(sender, key, shift);
  };
}

// Defined here rather than in the header because unique_ptr needs the complete TStringList type to
// delete FTemplates.
TrptReportEditorForm::~TrptReportEditorForm() = default;

// Sets the captions by resource key. Some keys serve twice: "4703" labels both the copies group
// and its box and also names the value in DoClose's error message, and "4722" is on both the
// picture and the browse button, so changing such a text changes all its uses.
void TrptReportEditorForm::UpdateResouces() {
  SetCaption(ResStr("4700"));
  GeneralTS->SetCaption(ResStr("4701"));
  PrinterGB->SetCaption(ResStr("4702"));
  CopiesGB->SetCaption(ResStr("4703"));
  CopiesL->SetCaption(ResStr("4703"));
  GeneralGB->SetCaption(ResStr("4704"));
  PasswordL->SetCaption(ResStr("4705"));
  CollateCB->SetCaption(ResStr("4706"));
  DoublePassCB->SetCaption(ResStr("4707"));
  PrintIfEmptyCB->SetCaption(ResStr("4708"));
  DescriptionTS->SetCaption(ResStr("4709"));
  NameL->SetCaption(ResStr("4710"));
  DescriptionL->SetCaption(ResStr("4711"));
  PictureL->SetCaption(ResStr("4712"));
  AuthorL->SetCaption(ResStr("4713"));
  MajorL->SetCaption(ResStr("4714"));
  MinorL->SetCaption(ResStr("4715"));
  ReleaseL->SetCaption(ResStr("4716"));
  BuildL->SetCaption(ResStr("4717"));
  CreatedL->SetCaption(ResStr("4718"));
  ModifiedL->SetCaption(ResStr("4719"));
  DescriptionGB->SetCaption(ResStr("4720"));
  VersionGB->SetCaption(ResStr("4721"));
  PictureB->SetCaption(ResStr("4722"));
  BrowseB->SetCaption(ResStr("4722"));
  InheritGB->SetCaption(ResStr("4723"));
  SelectL->SetCaption(ResStr("4724"));
  DontChangeRB->SetCaption(ResStr("4725"));
  DetachRB->SetCaption(ResStr("4726"));
  InheritRB->SetCaption(ResStr("4727"));
  InheritTS->SetCaption(ResStr("4728"));
  PathL->SetCaption(ResStr("4729"));
  OKB->SetCaption(ResStr("1"));
  CancelB->SetCaption(ResStr("2"));
}

// Loads the controls before the inherited DoShow runs. Without a report the controls stay as they
// are and only the inherited part happens.
void TrptReportEditorForm::DoShow() {
  if (Report) {
    // 1. The printers, after the default entry; the report's selected.
    FPrinterNames.clear();
    PrintersLB->Items()->Clear();
    FPrinterNames << ResStr("prDefault");
    PrintersLB->Items()->Add(ResStr("prDefault"));
    TrptPrinters* printers = GetPrinterList();
    for (int i = 0; i < printers->Count(); ++i) {
      TrptCustomPrinter* printer = printers->GetItem(i);
      // A null entry is skipped before either list grows, which keeps FPrinterNames and PrintersLB
      // at the same length and index.
      if (!printer) continue;
      String line = printer->Name();
      if (!printer->Port().isEmpty()) line += u' ' + ResStr("rePrnOnPort") + u' ' + printer->Port();
      // The plain name is kept apart from the displayed line, which may carry the port as well;
      // matching and saving use the plain name.
      FPrinterNames << printer->Name();
      PrintersLB->Items()->Add(line);
    }
    // A printer that is not in the list gives -1, so no row is selected. DoClose then sees an
    // index below 0 and leaves the report's printer name as it was.
    PrintersLB->SetItemIndex(int(FPrinterNames.indexOf(Report->PrintOptions()->Printer)));
    // 2. Copies and the engine's options.
    CopiesE->SetText(QString::number(Report->PrintOptions()->Copies));
    CollateCB->SetChecked(Report->PrintOptions()->Collate);
    DoublePassCB->SetChecked(Report->EngineOptions()->DoublePass);
    PrintIfEmptyCB->SetChecked(Report->EngineOptions()->PrintIfEmpty);
    // 3. The password, unless the program keeps it hidden.
    TrptReportOptions* options = Report->ReportOptions();
    // The box is emptied as well as locked, so the hidden password is not shown. DoClose repeats
    // this test; without it the empty box would overwrite Password.
    if (!options->HiddenPassword.isEmpty()) {
      PasswordE->SetEnabled(false);
      PasswordE->SetColor(kGreyedPassword);
      PasswordE->SetText(String());
    } else {
      PasswordE->SetText(options->Password);
    }
    // 4. Inheritance.
    const String parent = Report->ParentReport().trimmed();
    if (!parent.isEmpty()) {
      InheritStateL->SetCaption(ResStr("riInherited").replace(QStringLiteral("%s"), parent));
    } else {
      InheritStateL->SetCaption(ResStr("riNotInherited"));
      // With no parent there is nothing to detach from. DoClose also looks at the enabled state
      // before it detaches.
      DetachRB->SetEnabled(false);
    }
    // The neutral choice is preset, so pressing OK without visiting this page leaves the
    // inheritance alone.
    DontChangeRB->SetChecked(true);
    // 5. The templates.
    PathE->SetText(TemplatePath ? *TemplatePath : String());
    FillTemplates();
    // 6. The description.
    NameE->SetText(options->Name);
    AuthorE->SetText(options->Author);
    DescriptionE->Lines()->Assign(*options->Description());
    ShowPicture(options->Picture());
    MajorE->SetText(options->VersionMajor);
    MinorE->SetText(options->VersionMinor);
    ReleaseE->SetText(options->VersionRelease);
    BuildE->SetText(options->VersionBuild);
    Created1L->SetCaption(rtl::DateTimeToStr(options->CreateDate));
    Modified1L->SetCaption(rtl::DateTimeToStr(options->LastChange));
  }
  TrptBaseForm::DoShow();
}

// Collects the callback's paths in a plain list, then copies them into the sorted FTemplates. The
// list box is filled from the sorted result with file names only: "/tpl/a/base.rpt" appears as
// "base.rpt". Row and path share an index, which DoClose uses to find the full path. Without a
// callback both lists end up empty.
void TrptReportEditorForm::FillTemplates() {
  FTemplates->Clear();
  InheritLV->Items()->Clear();
  if (GetTemplateList) {
    rtl::TStringList list;
    GetTemplateList(&list);
    for (int i = 0; i < list.Count(); ++i) FTemplates->Add(list.Get(i));
  }
  for (int i = 0; i < FTemplates->Count(); ++i)
    InheritLV->Items()->Add(rtl::ExtractFileName(FTemplates->Get(i)));
}

void TrptReportEditorForm::ShowPicture(gfx::TPicture* picture) {
  PictureImg->SetPicture(picture);
  // One side being larger is enough. In a 200 by 200 box a 300 by 100 picture is scaled with its
  // proportions kept, while a 100 by 100 one keeps its size. A null picture counts as not larger.
  const bool larger = picture && (picture->Width() > PictureImg->Width() ||
                                  picture->Height() > PictureImg->Height());
  PictureImg->SetStretch(larger);
  PictureImg->SetProportional(larger);
  PictureImg->Invalidate();
}

void TrptReportEditorForm::SetTemplateFolder(const String& folder) {
  // Text that names no existing folder, an empty one included, is ignored: the stored folder and
  // the list stay as they were.
  if (!QFileInfo(folder).isDir()) return;
  // Stored before FillTemplates, so a callback that reads the caller's string already sees the new
  // folder.
  if (TemplatePath) *TemplatePath = folder;
  PathE->SetText(folder);
  FillTemplates();
}

void TrptReportEditorForm::PathEKeyDown(rtl::TObject*, rtl::Word& key, ui::TShiftState) {
  if (key != ui::VK_RETURN) return;
  SetTemplateFolder(PathE->Text().trimmed());
  // Zeroing the key marks Enter as handled, also when the folder was not accepted.
  key = 0;
}

void TrptReportEditorForm::BrowseBClick(rtl::TObject*) {
  String folder = PathE->Text().trimmed();
  if (ui::SelectDirectory(ResStr("reSelectFolder"), String(), folder)) SetTemplateFolder(folder);
}

// Worked out anew on each page change, so leaving InheritTS gives OK its default role back.
void TrptReportEditorForm::PageControlChange(rtl::TObject*) {
  // On the inheritance page Enter stays in the folder's box.
  OKB->SetDefault(PageControl->ActivePage() != InheritTS);
}

// Works on a copy, so a cancelled dialog or a file that fails to load leaves the shown picture
// untouched. An accepted picture goes only to the image box; the report receives it in DoClose.
void TrptReportEditorForm::PictureBClick(rtl::TObject*) {
  gfx::TPicture copy;
  copy.Assign(PictureImg->Picture());
  bool changed = false;
  if (EditPicture) {
    changed = EditPicture(&copy);
  } else {
    ui::TOpenPictureDialog dialog(nullptr);
    if (dialog.Execute()) {
      try {
        copy.LoadFromFile(dialog.FileName());
        changed = true;
      } catch (const rtl::Exception& e) {
        rptShowError(e.Message());
      }
    }
  }
  if (changed) ShowPicture(&copy);
}

// The inherited part runs first, so the refusal below has the last word on action. Anything but
// mrOk, or a missing report, ends here with nothing written.
void TrptReportEditorForm::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  if (ModalResult() != ui::mrOk || !Report) return;
  // Every typed value is checked before anything is written.
  bool ok = false;
  const String copiesText = CopiesE->Text().trimmed();
  const int copies = copiesText.toInt(&ok);
  // toInt clears ok for empty text, for "2.5" and for numbers too big for an int; the range test
  // then refuses 0 and 10000.
  if (!ok || copies < 1 || copies > kMaxCopies) {
    rptShowError(rptBadValueMessage(copiesText, ResStr("4703")));
    PageControl->SetActivePage(GeneralTS);
    if (CopiesE->CanFocus()) CopiesE->SetFocus();
    // Both are needed to keep the dialog open: caNone stops this close, and mrNone withdraws the
    // OK that started it.
    action = ui::caNone;
    SetModalResult(ui::mrNone);
    return;
  }
  // 1. The printer.
  const int printer = PrintersLB->ItemIndex();
  if (printer >= 0 && printer < FPrinterNames.size()) {
    Report->PrintOptions()->Printer = FPrinterNames[printer];
    // Called after the new name is stored, since it takes no argument and has only the report's
    // own settings to go by.
    Report->SelectPrinter();
  }
  // 2. Copies and the engine's options.
  Report->PrintOptions()->Collate = CollateCB->Checked();
  Report->PrintOptions()->Copies = copies;
  Report->EngineOptions()->DoublePass = DoublePassCB->Checked();
  Report->EngineOptions()->PrintIfEmpty = PrintIfEmptyCB->Checked();
  // 3. The password, unless hidden.
  TrptReportOptions* options = Report->ReportOptions();
  if (options->HiddenPassword.isEmpty()) options->Password = PasswordE->Text();
  // 4. Inheritance.
  const int chosen = InheritLV->ItemIndex();
  const bool detach = DetachRB->Checked() && DetachRB->Enabled();
  // Choosing to inherit with no template row selected counts as no change, as the index is then
  // -1.
  const bool inherit = InheritRB->Checked() && chosen >= 0 && chosen < FTemplates->Count();
  if (detach || inherit) {
    // The lock comes before the parent changes, and both the normal and the exception path go on
    // to ReloadReport, so the designer rereads the report even when the template fails. The
    // exception is then passed on.
    if (Designer) Designer->Lock();
    try {
      // The old parent is dropped in both cases. Detaching stops there, while inheriting continues
      // with the path at the chosen row's index.
      Report->SetParentReport(String());
      if (inherit) Report->InheritFromTemplate(FTemplates->Get(chosen));
    } catch (...) {
      if (Designer) Designer->ReloadReport();
      throw;
    }
    if (Designer) Designer->ReloadReport();
  }
  // 5. The description.
  options->Name = NameE->Text();
  options->Author = AuthorE->Text();
  options->Description()->Assign(*DescriptionE->Lines());
  options->SetPicture(PictureImg->Picture());
  options->VersionMajor = MajorE->Text();
  options->VersionMinor = MinorE->Text();
  options->VersionRelease = ReleaseE->Text();
  options->VersionBuild = BuildE->Text();
}

// Returns false at once without a designer or report. templatePath is held by pointer while the
// dialog runs and may change even if OK is never pressed.
bool rptEditReportOptions(TrptCustomDesigner* designer, String& templatePath,
                          std::function<void(rtl::TStrings* list)> getTemplateList) {
  if (!designer || !designer->Report()) return false;
  auto* dialog = new TrptReportEditorForm(designer);
  dialog->Report = designer->Report();
  dialog->Designer = designer;
  dialog->TemplatePath = &templatePath;
  dialog->GetTemplateList = std::move(getTemplateList);
  // DoClose turns a refused OK back into mrNone, so mrOk arrives here only after the copies passed
  // the check.
  const bool ok = dialog->ShowModal() == ui::mrOk;
  dialog->Free();
  return ok;
}

}  // namespace rpt
