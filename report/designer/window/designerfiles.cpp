// The designer window's file commands: opening and saving the report, the
// save question before a modified report is replaced, the recent-files
// list and the window caption.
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
#include "platform/ui/actnlist.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/menus.h"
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
// The tag of the File menu's recent-file items.
constexpr int kRecentFileTag = 100;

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
  SepMI11->SetVisible(FRecentFiles->Count() > 0);
  for (int i = FileMenu->Count() - 1; i >= 0; --i)
    if (FileMenu->Items(i)->Tag() == kRecentFileTag) delete FileMenu->Items(i);
  if (CheckOp(drDontShowRecentFiles)) {
    // Newest on top, just above the separator before "Exit".
    for (int i = 0; i < FRecentFiles->Count(); ++i) {
      auto* item = new ui::TMenuItem(this);
      String caption = FRecentFiles->Get(i);
      item->SetCaption(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
      item->SetTag(kRecentFileTag);
      item->SetOnClick([this](rtl::TObject* sender) { RecentFileClick(sender); });
      FileMenu->Insert(FileMenu->IndexOf(SepMI11) + 1, item);
    }
  }
  MainMenu1->UpdateItems();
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
    // A name chosen in the file dialog that names an existing file is
    // asked about before the file is replaced.
    transport->SetOverwritePrompt(true);
  }
  return IOTransport(transport.get(), saveAs, useOnSaveEvent);
}

namespace {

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

}  // namespace

String TrptDesignerForm::WriteOwnFile() {
  const String fileName = Report()->FileName();
  const String readOnly = ReadOnlyReason(fileName);
  if (!readOnly.isEmpty())
    return QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, readOnly);
  try {
    Report()->SaveToFile(fileName);
  } catch (const rtl::Exception& e) {
    return e.Message();
  }
  return String();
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
  String failure;
  {
    // The bands the user left where they were keep their template's places.
    const TrptBandPlaces::TWriting places(FBandPlaces, report);
    if (useOnSaveEvent && comp && comp->OnSaveReport) {
      saved = comp->OnSaveReport(report, saveAs);
    } else if ((!saveAs && !report->FileName().isEmpty()) || !filter) {
      if (report->FileName().isEmpty()) return false;
      failure = WriteOwnFile();
      saved = failure.isEmpty();
    } else {
      filter->SetReport(report);
      filter->SetDefaultExt(QLatin1Char('.') + FTemplateExt);
      filter->SetFileName(FileTitle());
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

bool TrptDesignerForm::QuerySaveBeforeReplace(bool useOnSaveEvent) {
  if (!Modified()) return true;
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

void TrptDesignerForm::ResetToDefaultPages() {
  // The emptied report is a new one: it keeps no file name, so a save asks
  // for one.
  Report()->Clear();
  Report()->SetFileName(String());
  ReloadReport();
}

namespace {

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

void TrptDesignerForm::LoadNamedFile(const String& fileName, bool useOnLoadEvent,
                                     bool raiseIfMissing) {
  TrptReport* report = Report();
  if (!QuerySaveBeforeReplace(useOnLoadEvent)) return;
  // The objects of the old report are gone once it loads.
  Lock();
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
  ReloadReport();
}

void TrptDesignerForm::ReloadAfterHook(bool loaded) {
  if (loaded)
    ReloadReport();
  else
    ReloadPages(-2);
}

bool TrptDesignerForm::LoadThroughHostHook(bool useOnLoadEvent) {
  TrptDesigner* comp = rptDesignerComp();
  if (!useOnLoadEvent || !comp || !comp->OnLoadReport) return false;
  Lock();
  ReloadAfterHook(comp->OnLoadReport(Report()));
  return true;
}

void TrptDesignerForm::LoadFile(const String& fileName, bool useOnLoadEvent) {
  TrptReport* report = Report();
  if (!report) return;
  SaveBreakPoints();
  LoadingSilentMode silent(report);
  if (!fileName.isEmpty()) {
    LoadNamedFile(fileName, useOnLoadEvent, false);
    return;
  }
  if (LoadThroughHostHook(useOnLoadEvent)) return;
  TrptDesigner* comp = rptDesignerComp();
  ui::TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(comp ? comp->OpenDir : String());
  dialog.SetFilter(rptDesignerStr("2471"));
  if (!dialog.Execute()) return;
  LoadNamedFile(dialog.FileName(), useOnLoadEvent, true);
}

void TrptDesignerForm::LoadFilter(TrptCustomIOTransport* filter, const String& fileName,
                                  bool useOnLoadEvent) {
  TrptReport* report = Report();
  if (!report) return;
  SaveBreakPoints();
  LoadingSilentMode silent(report);
  if (!fileName.isEmpty()) {
    LoadNamedFile(fileName, useOnLoadEvent, true);
    return;
  }
  if (LoadThroughHostHook(useOnLoadEvent)) return;
  TrptDesigner* comp = rptDesignerComp();
  if (!filter) return;
  if (comp) filter->SetDefaultPath(comp->OpenDir);
  if (!QuerySaveBeforeReplace(useOnLoadEvent)) return;
  filter->SetReport(report);
  filter->SetDefaultExt(FTemplateExt);
  filter->SetFileName(FileTitle());
  filter->SetFilterString(rptDesignerStr("2471"));
  // The objects of the old report are gone once it loads.
  Lock();
  bool loaded = false;
  try {
    loaded = report->ProcessIOTransport(filter, String(), faRead);
    if (!loaded && report->Errors().Count() > 0)
      throw rtl::Exception(report->Errors().Text().trimmed());
  } catch (const rtl::Exception&) {
    ResetToDefaultPages();
    return;
  }
  if (loaded)
    ReloadReport();
  else
    ReloadObjects(true);  // the user cancelled: the report is as it was
}

void TrptDesignerForm::GetTemplateList(rtl::TStrings* list) {
  list->Clear();
  TrptDesigner* comp = rptDesignerComp();
  if (comp && comp->OnGetTemplateList) {
    comp->OnGetTemplateList(list);
    return;
  }
  String folder = TemplatePath;
  if (folder.isEmpty() || folder == QLatin1String("."))
    folder = Report() ? Report()->GetApplicationFolder()
                      : rtl::IncludeTrailingPathDelimiter(QDir::currentPath());
  folder = rtl::IncludeTrailingPathDelimiter(folder);
  const QStringList names =
      QDir(folder).entryList({QStringLiteral("*.") + FTemplateExt}, QDir::Files, QDir::Name);
  for (const QString& name : names) list->Add(folder + name);
}

// --------------------------------------------------------------- commands --

namespace {

// A registered transport still in the registry.
bool StillRegistered(const TrptCustomIOTransport* transport) {
  TrptIOTransportsCollection& registry = GetIOTransportRegistry();
  for (int i = 0; i < registry.Count(); ++i)
    if (registry.Items(i) == transport) return true;
  return false;
}

}  // namespace

void TrptDesignerForm::OpenCmdExecute(rtl::TObject* sender) {
  if (!CheckOp(drDontLoadReport)) return;
  const auto* source = dynamic_cast<rtl::TComponent*>(sender);
  const int index = source && sender != OpenCmd ? source->Tag() : 0;
  auto* registered = index < FFilterList->Count()
                         ? dynamic_cast<TrptCustomIOTransport*>(FFilterList->GetObject(index))
                         : nullptr;
  if (!registered || !StillRegistered(registered)) {
    LoadFile(String(), sender == OpenCmd);
    return;
  }
  std::unique_ptr<TrptCustomIOTransport> copy(registered->CreateFilterClone(fvDesigner));
  try {
    LoadFilter(copy.get(), String(), sender == OpenCmd);
  } catch (...) {
    registered->AssignSharedProperties(copy.get());
    throw;
  }
  registered->AssignSharedProperties(copy.get());
}

void TrptDesignerForm::SaveAsThrough(TrptCustomIOTransport* registered) {
  if (!CheckOp(drDontSaveReport) || !StillRegistered(registered)) return;
  std::unique_ptr<TrptCustomIOTransport> copy(registered->CreateFilterClone(fvDesigner));
  try {
    IOTransport(copy.get(), true, false);
  } catch (...) {
    registered->AssignSharedProperties(copy.get());
    throw;
  }
  registered->AssignSharedProperties(copy.get());
}

// With more than one transport, "Open..." and "Save As..." offer each one
// that can read or write.
void TrptDesignerForm::BuildTransportMenus() {
  if (FFilterList->Count() <= 1) return;
  for (int i = 0; i < FFilterList->Count(); ++i) {
    auto* transport = dynamic_cast<TrptCustomIOTransport*>(FFilterList->GetObject(i));
    if (!transport) continue;
    if (transport->SupportedStreams().Contains(tsIORead)) {
      OpenMI->SetAction(nullptr);
      OpenMI->SetOnClick(nullptr);
      auto* item = new ui::TMenuItem(this);
      item->SetCaption(FFilterList->Get(i));
      item->SetTag(i);
      item->SetOnClick([this](rtl::TObject* sender) { OpenCmdExecute(sender); });
      OpenMI->Add(item);
    }
    if (transport->SupportedStreams().Contains(tsIOWrite)) {
      SaveAsMI->SetAction(nullptr);
      SaveAsMI->SetOnClick(nullptr);
      auto* item = new ui::TMenuItem(this);
      item->SetCaption(FFilterList->Get(i));
      item->SetTag(i);
      item->SetOnClick([this, transport](rtl::TObject*) { SaveAsThrough(transport); });
      SaveAsMI->Add(item);
    }
  }
  MainMenu1->UpdateItems();
}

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

void TrptDesignerForm::RecentFileClick(rtl::TObject* sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(sender);
  if (!item || !CheckOp(drDontLoadReport)) return;
  LoadFile(ui::StripHotkey(item->Caption()), true);
}

}  // namespace rpt
