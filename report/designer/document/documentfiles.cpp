// The designed report's file commands: opening and saving the report, the
// save question before a modified report is replaced, the recent files
// and the template list.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/document/documenthost.h"
#include "report/designer/document/undobuffer.h"
#include "report/engine/report.h"
#include "report/model/iotransport.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"

namespace rpt {

namespace {

constexpr int kMaxRecentFiles = 8;

// Why `fileName` is not to be written: the file, or the folder a new one
// would go into, is read-only (marked so for everyone, which holds for
// the system's administrator too); empty when it may be written.
String ReadOnlyReason(const String& fileName) {
  const QByteArray file = QFile::encodeName(fileName);
  const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
  constexpr mode_t kWritable = S_IWUSR | S_IWGRP | S_IWOTH;
  struct stat st {};
  if (::stat(file.constData(), &st) == 0) {
    if (::access(file.constData(), W_OK) != 0 || !(st.st_mode & kWritable))
      return QStringLiteral("the file is read-only");
  }
  // The file is written beside itself and then takes its place.
  if (::stat(folder.constData(), &st) == 0 && !(st.st_mode & kWritable))
    return QStringLiteral("the folder is read-only");
  return String();
}

// Message boxes while the report loads, whatever the report says.
class LoadingSilentMode {
 public:
  explicit LoadingSilentMode(TrptReport* report)
      : FOptions(report->EngineOptions()), FMode(FOptions->NewSilentMode) {
    FOptions->NewSilentMode = simMessageBoxes;
  }
  ~LoadingSilentMode() { FOptions->NewSilentMode = FMode; }
  LoadingSilentMode(const LoadingSilentMode&) = delete;
  LoadingSilentMode& operator=(const LoadingSilentMode&) = delete;

 private:
  TrptEngineOptions* FOptions;
  TrptSilentMode FMode;
};

}  // namespace

void TrptDesignerDocument::AddRecentFile(const String& fileName) {
  if (!fileName.isEmpty()) {
    const int index = FRecentFiles->IndexOf(fileName);
    if (index >= 0) FRecentFiles->Delete(index);
    FRecentFiles->Add(fileName);
  }
  while (FRecentFiles->Count() > kMaxRecentFiles) FRecentFiles->Delete(0);
}

String TrptDesignerDocument::FileTitle() const {
  if (FReport && !FReport->FileName().isEmpty()) return rtl::ExtractFileName(FReport->FileName());
  return QStringLiteral("Untitled.") + TemplateExt;
}

int TrptDesignerDocument::AskSaveChanges() const {
  const String text = FPageOnly ? rptDesignerStr("dsSavePreviewChanges")
                                : rtl::TrimRight(rptDesignerStr("dsSaveChangesTo")) +
                                      QLatin1Char(' ') + FileTitle() + QLatin1Char('?');
  return rptAskConfirm(text, rptMbYesNoCancel | rptMbIconQuestion);
}

// ------------------------------------------------------------------ saving --

bool TrptDesignerDocument::SaveFile(bool saveAs, bool useOnSaveEvent) {
  const rtl::TClassInfo* cls =
      saveAs || !FReport || FReport->FileName().isEmpty() ? rptDialogTransportClass() : nullptr;
  if (!cls) cls = rptDefaultTransportClass();
  std::unique_ptr<TrptCustomIOTransport> transport(
      cls ? TrptCustomIOTransport::CreateNoRegister(cls) : nullptr);
  if (transport) {
    transport->SetCreatedFrom(fvDesigner);
    transport->SetDefaultExt(QStringLiteral(".re3"));
    // A name chosen in the file dialog that names an existing file is
    // asked about before the file is replaced.
    transport->SetOverwritePrompt(true);
  }
  return Save(transport.get(), saveAs, useOnSaveEvent);
}

String TrptDesignerDocument::WriteOwnFile() {
  const String fileName = FReport->FileName();
  const String readOnly = ReadOnlyReason(fileName);
  if (!readOnly.isEmpty())
    return QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, readOnly);
  try {
    FReport->SaveToFile(fileName);
  } catch (const rtl::Exception& e) {
    return e.Message();
  }
  return String();
}

bool TrptDesignerDocument::Save(TrptCustomIOTransport* filter, bool saveAs, bool useOnSaveEvent) {
  TrptReport* report = FReport;
  if (!report) return false;
  rtl::TStringList script;
  if (rtl::TStrings* code = FHost.Code())
    for (int i = 0; i < code->Count(); ++i) script.Add(rtl::TrimRight(code->Get(i)));
  report->ScriptText()->Assign(script);
  report->ReportOptions()->LastChange = rtl::Now();

  TrptDesigner* comp = rptDesignerComp();
  bool saved = false;
  String failure;
  {
    // The bands the user left where they were keep their template's places.
    const TrptBandPlaces::TWriting places(BandPlaces, report);
    if (useOnSaveEvent && comp && comp->OnSaveReport) {
      saved = comp->OnSaveReport(report, saveAs);
    } else if ((!saveAs && !report->FileName().isEmpty()) || !filter) {
      if (report->FileName().isEmpty()) return false;
      failure = WriteOwnFile();
      saved = failure.isEmpty();
    } else {
      filter->SetReport(report);
      filter->SetDefaultExt(QLatin1Char('.') + TemplateExt);
      // Save As starts in the report's folder, on its name.
      filter->SetFileName(report->FileName().isEmpty() ? FileTitle() : report->FileName());
      filter->SetFilterString(rptDesignerStr("dsRepFilter"));
      if (comp) filter->SetDefaultPath(comp->SaveDir);
      saved = report->SaveToFilter(filter, String());
    }
  }
  if (!failure.isEmpty()) {
    // Nothing is lost: the report stays as it is, and the user may put it
    // elsewhere.
    const int answer =
        rptAskConfirm(failure + QStringLiteral("\n\n") + rptDesignerStr("dsSaveElsewhere"),
                      rptMbYesNo | rptMbIconError);
    return answer == rptIdYes && SaveFile(true, false);
  }
  AddRecentFile(report->FileName());
  if (saved) {
    FHost.SetModified(false);
    FUndoBuffer->RemoveLastUndo();
  }
  FHost.FileChanged();
  // The hook's own answer stands: the host saved or chose not to.
  return useOnSaveEvent && comp && comp->OnSaveReport ? true : saved;
}

bool TrptDesignerDocument::QuerySaveBeforeReplace(bool useOnSaveEvent) {
  if (!FModified) return true;
  const int answer = AskSaveChanges();
  if (answer == rptIdCancel) return false;
  if (answer != rptIdYes) return true;
  // The edited report goes only once it is saved: a save that did not go
  // through (the file not written, its dialog cancelled) keeps it.
  try {
    return SaveFile(false, useOnSaveEvent);
  } catch (const rtl::Exception& e) {
    rptShowError(e.Message());
    return false;
  }
}

// ----------------------------------------------------------------- loading --

void TrptDesignerDocument::LoadNamedFile(const String& fileName, bool useOnLoadEvent,
                                         bool raiseIfMissing) {
  TrptReport* report = FReport;
  if (!QuerySaveBeforeReplace(useOnLoadEvent)) return;
  // The objects of the old report are gone once it loads.
  FHost.Lock();
  TrptDesigner* comp = rptDesignerComp();
  if (useOnLoadEvent && comp && comp->OnLoadRecentReport) {
    ReloadAfterHook(comp->OnLoadRecentReport(report, fileName));
    return;
  }
  bool failed = false, missing = false;
  try {
    if (!rtl::FileExists(fileName) && !raiseIfMissing)
      missing = true;
    else
      failed = !report->LoadFromFile(fileName, true);
  } catch (const rtl::Exception&) {
    failed = true;
  }
  if (failed || missing) rptShowError(rptDesignerStr("dsCantLoad"));
  // A report that failed to load half way is not kept, and the name of the
  // one it replaced goes with it: a save asks for a name.
  if (failed) {
    report->Clear();
    report->SetFileName(String());
  }
  FHost.ReloadReport();
}

void TrptDesignerDocument::ReloadAfterHook(bool loaded) {
  if (loaded)
    FHost.ReloadReport();
  else
    FHost.ReloadPages(-2);
}

bool TrptDesignerDocument::LoadThroughHook(bool useOnLoadEvent) {
  TrptDesigner* comp = rptDesignerComp();
  if (!useOnLoadEvent || !comp || !comp->OnLoadReport) return false;
  FHost.Lock();
  ReloadAfterHook(comp->OnLoadReport(FReport));
  return true;
}

void TrptDesignerDocument::LoadFile(const String& fileName, bool useOnLoadEvent) {
  TrptReport* report = FReport;
  if (!report) return;
  FHost.BeforeLoad();
  LoadingSilentMode silent(report);
  if (!fileName.isEmpty()) {
    LoadNamedFile(fileName, useOnLoadEvent, false);
    return;
  }
  if (LoadThroughHook(useOnLoadEvent)) return;
  TrptDesigner* comp = rptDesignerComp();
  const String chosen =
      FHost.ChooseFileToOpen(comp ? comp->OpenDir : String(), rptDesignerStr("2471"));
  if (chosen.isEmpty()) return;
  LoadNamedFile(chosen, useOnLoadEvent, true);
}

void TrptDesignerDocument::LoadFilter(TrptCustomIOTransport* filter, const String& fileName,
                                      bool useOnLoadEvent) {
  TrptReport* report = FReport;
  if (!report) return;
  FHost.BeforeLoad();
  LoadingSilentMode silent(report);
  if (!fileName.isEmpty()) {
    LoadNamedFile(fileName, useOnLoadEvent, true);
    return;
  }
  if (LoadThroughHook(useOnLoadEvent)) return;
  TrptDesigner* comp = rptDesignerComp();
  if (!filter) return;
  if (comp) filter->SetDefaultPath(comp->OpenDir);
  if (!QuerySaveBeforeReplace(useOnLoadEvent)) return;
  filter->SetReport(report);
  filter->SetDefaultExt(TemplateExt);
  filter->SetFileName(FileTitle());
  filter->SetFilterString(rptDesignerStr("2471"));
  // The objects of the old report are gone once it loads.
  FHost.Lock();
  bool loaded = false;
  try {
    loaded = report->ProcessIOTransport(filter, String(), faRead);
    if (!loaded && report->Errors().Count() > 0)
      throw rtl::Exception(report->Errors().Text().trimmed());
  } catch (const rtl::Exception&) {
    // The report cleared to its two default pages and read again; the
    // emptied report is a new one: it keeps no file name, so a save asks
    // for one.
    report->Clear();
    report->SetFileName(String());
    FHost.ReloadReport();
    return;
  }
  if (loaded)
    FHost.ReloadReport();
  else
    FHost.ReloadObjects(true);  // the user cancelled: the report is as it was
}

// --------------------------------------------------------------- templates --

void TrptDesignerDocument::GetTemplateList(rtl::TStrings* list) const {
  list->Clear();
  TrptDesigner* comp = rptDesignerComp();
  if (comp && comp->OnGetTemplateList) {
    comp->OnGetTemplateList(list);
    return;
  }
  String folder = TemplatePath;
  if (folder.isEmpty() || folder == QLatin1String("."))
    folder = FReport ? FReport->GetApplicationFolder()
                     : rtl::IncludeTrailingPathDelimiter(QDir::currentPath());
  folder = rtl::IncludeTrailingPathDelimiter(folder);
  const QStringList names =
      QDir(folder).entryList({QStringLiteral("*.") + TemplateExt}, QDir::Files, QDir::Name);
  for (const QString& name : names) list->Add(folder + name);
}

}  // namespace rpt
