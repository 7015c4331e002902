// The designer window's file commands: opening and saving the report, the
// save question before a modified report is replaced, the recent-files
// list and the window caption.
#include "platform/rtl/datetime.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/actnlist.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerstrings.h"
#include "report/designer/window/undobuffer.h"
#include "report/engine/report.h"
#include "report/model/iotransport.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"

namespace rpt {

namespace {

constexpr int kMaxRecentFiles = 8;

}  // namespace

String TrptDesignerForm::FileTitle() const {
  if (Report() && !Report()->FileName().isEmpty())
    return rtl::ExtractFileName(Report()->FileName());
  return QStringLiteral("Untitled.") + FTemplateExt;
}

void TrptDesignerForm::UpdateCaption() {
  SetCaption(QStringLiteral("RuriDuveve - ") + FileTitle());
}

void TrptDesignerForm::UpdateRecentFiles(const String& fileName) {
  if (!fileName.isEmpty()) {
    const int index = FRecentFiles->IndexOf(fileName);
    if (index >= 0) FRecentFiles->Delete(index);
    FRecentFiles->Add(fileName);
  }
  while (FRecentFiles->Count() > kMaxRecentFiles) FRecentFiles->Delete(0);
}

int TrptDesignerForm::AskSaveChanges() {
  const String text = IsPreviewDesigner() ? rptDesignerStr("dsSavePreviewChanges")
                                          : rtl::TrimRight(rptDesignerStr("dsSaveChangesTo")) +
                                                QLatin1Char(' ') + FileTitle() + QLatin1Char('?');
  return rptAskConfirm(text, rptMbYesNoCancel | rptMbIconQuestion);
}

bool TrptDesignerForm::SaveFile(bool saveAs, bool useOnSaveEvent) {
  const rtl::TClassInfo* cls =
      saveAs || !Report() || Report()->FileName().isEmpty() ? rptDialogTransportClass() : nullptr;
  if (!cls) cls = rptDefaultTransportClass();
  std::unique_ptr<TrptCustomIOTransport> transport(
      cls ? TrptCustomIOTransport::CreateNoRegister(cls) : nullptr);
  if (transport) {
    transport->SetCreatedFrom(fvDesigner);
    transport->SetDefaultExt(QStringLiteral(".re3"));
  }
  return IOTransport(transport.get(), saveAs, useOnSaveEvent);
}

bool TrptDesignerForm::IOTransport(TrptCustomIOTransport* filter, bool saveAs,
                                   bool useOnSaveEvent) {
  TrptReport* report = Report();
  if (!report) return false;
  rtl::TStringList script;
  for (int i = 0; i < Code()->Count(); ++i) script.Add(rtl::TrimRight(Code()->Get(i)));
  report->ScriptText()->Assign(script);
  report->ReportOptions()->LastChange = rtl::Now();

  TrptDesigner* comp = rptDesignerComp();
  bool saved = false;
  if (useOnSaveEvent && comp && comp->OnSaveReport) {
    saved = comp->OnSaveReport(report, saveAs);
  } else if ((!saveAs && !report->FileName().isEmpty()) || !filter) {
    if (report->FileName().isEmpty()) return false;
    report->SaveToFile(report->FileName());
    saved = true;
  } else {
    filter->SetReport(report);
    filter->SetDefaultExt(QLatin1Char('.') + FTemplateExt);
    filter->SetFileName(FileTitle());
    filter->SetFilterString(rptDesignerStr("dsRepFilter"));
    if (comp) filter->SetDefaultPath(comp->SaveDir);
    saved = report->SaveToFilter(filter, String());
  }
  UpdateRecentFiles(report->FileName());
  UpdateCaption();
  if (saved) {
    SetModified(false);
    FUndoBuffer->RemoveLastUndo();
    RefreshToolbarStates();
  }
  // The hook's own answer stands: the host saved or chose not to.
  return useOnSaveEvent && comp && comp->OnSaveReport ? true : saved;
}

void TrptDesignerForm::LoadFile(const String& fileName, bool useOnLoadEvent) {
  TrptReport* report = Report();
  if (!report || fileName.isEmpty()) return;
  if (Modified()) {
    const int answer = AskSaveChanges();
    if (answer == rptIdCancel) return;
    if (answer == rptIdYes) SaveFile(false, useOnLoadEvent);
  }
  TrptEngineOptions* options = report->EngineOptions();
  const TrptSilentMode silent = options->NewSilentMode;
  options->NewSilentMode = simMessageBoxes;
  struct Restore {
    TrptEngineOptions* Options;
    TrptSilentMode Mode;
    ~Restore() { Options->NewSilentMode = Mode; }
  } restore{options, silent};
  Lock();
  TrptDesigner* comp = rptDesignerComp();
  if (useOnLoadEvent && comp && comp->OnLoadRecentReport) {
    if (comp->OnLoadRecentReport(report, fileName))
      ReloadReport();
    else
      ReloadPages(-2);
    return;
  }
  bool loaded = false;
  try {
    loaded = report->LoadFromFile(fileName, false);
  } catch (const rtl::Exception&) {
    loaded = false;
  }
  if (!loaded) {
    rptShowError(rptDesignerStr("dsCantLoad"));
    report->Clear();
  }
  ReloadReport();
}

// --------------------------------------------------------------- commands --

void TrptDesignerForm::OpenCmdExecute(rtl::TObject*) {}

void TrptDesignerForm::SaveCmdExecute(rtl::TObject* sender) {
  InspectorCommitEdit();
  if (!CheckOp(drDontSaveReport)) return;
  SaveFile(false, sender == SaveCmd);
}

void TrptDesignerForm::SaveAsCmdExecute(rtl::TObject* sender) {
  InspectorCommitEdit();
  if (!CheckOp(drDontSaveReport)) return;
  SaveFile(true, sender == SaveAsCmd);
}

void TrptDesignerForm::ExitCmdExecute(rtl::TObject*) { Close(); }

void TrptDesignerForm::RecentFileClick(rtl::TObject*) {}

}  // namespace rpt
