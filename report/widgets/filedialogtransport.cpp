/*
 * Lets the user pick a file in a dialog and, through the dialog's filter list, another transport
 * to do the work. OpenFilter shows the dialog and, when an entry of another transport is chosen,
 * keeps a configured copy of it in FFilter. Until CloseFilter the stream calls then go to that
 * copy; without one they go to the file transport underneath. A single shared instance is
 * registered on request and removed by a finalizer.
 */
#include "report/widgets/filedialogtransport.h"

#include <QFileInfo>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/filedialogs.h"
#include "report/model/component.h"
#include "report/model/registration.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The folder part of a path with its delimiter ("" when it has none).
String FolderOf(const String& path) {
  const int slash = int(path.lastIndexOf(QLatin1Char('/')));
  return slash < 0 ? String() : path.left(slash + 1);
}

String NamePart(const String& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The name with its extension (from the last "." of its name part) replaced.
String ChangeExt(const String& path, const String& ext) {
  // A dot in a folder name does not count: with .pdf, both dir.x/rep.tpl and dir.x/rep become
  // dir.x/rep.pdf. `ext` is appended as it stands, so it has to bring its own dot.
  const String name = NamePart(path);
  const int dot = int(name.lastIndexOf(QLatin1Char('.')));
  const String stem = dot < 0 ? path : path.left(path.size() - name.size() + dot);
  return stem + ext;
}

// The list states of transports offered in a caller's file dialog.
TrptFilterVisibleState FileFilterState(TrptFilterVisibleState createdFrom) {
  switch (createdFrom) {
    case fvDesigner:
      return fvDesignerFileFilter;
    case fvPreview:
      return fvPreviewFileFilter;
    case fvExport:
      return fvExportFileFilter;
    default:
      return fvOther;
  }
}

// The number of description and mask pairs of a filter text.
int FilterPairs(const String& filter) {
  // A text of four parts holds three bars, so (3 + 1) / 2 gives 2 pairs.
  return filter.isEmpty() ? 0 : int((filter.count(QLatin1Char('|')) + 1) / 2);
}

}  // namespace

RTL_CLASS_INFO(TrptIOTransportFileDialog, TrptIOTransportFile)
void TrptIOTransportFileDialog::DescribeClass(rtl::TClassBuilder<TrptIOTransportFileDialog>&) {}

TrptIOTransportFileDialog::TrptIOTransportFileDialog(rtl::TComponent* owner)
    : TrptIOTransportFile(owner) {
  SetVisibility({fvDesigner, fvPreview, fvExport});
}

TrptIOTransportFileDialog::~TrptIOTransportFileDialog() = default;

String TrptIOTransportFileDialog::GetDescription() const { return rptGetResString(163); }

bool TrptIOTransportFileDialog::OpenFilter() {
  FFilter.reset();
  if (FFilterAccess == faWrite)
    FSaveDialog = std::make_unique<ui::TSaveDialog>(nullptr);
  else
    FSaveDialog = std::make_unique<ui::TFileDialog>(nullptr);
  ui::TFileDialog& dialog = *FSaveDialog;
  dialog.SetOverwritePrompt(FOverwritePrompt);
  dialog.SetDefaultExt(FDefaultExt);

  if (FFileName.isEmpty() && FReport) {
    String reportFile = FReport->TemplateFileName();
    // NamePart looks for forward slashes only, so backslashes are turned first; the folder is then
    // dropped and sales.tpl proposes sales with the default extension.
    reportFile.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!reportFile.isEmpty()) FFileName = ChangeExt(NamePart(reportFile), FDefaultExt);
  }
  dialog.SetFileName(ChangeExt(NamePart(FFileName), String()));

  // The other transports this caller's file dialogs offer, as copies.
  rtl::TStringList visible;
  FillIOTransportList(visible, FileFilterState(FCreatedFrom));
  // The copies are owned here, so those not chosen are deleted on return.
  std::vector<std::unique_ptr<TrptCustomIOTransport>> clones;
  clones.reserve(size_t(visible.Count()));
  for (int i = 0; i < visible.Count(); ++i)
    clones.emplace_back(
        static_cast<TrptCustomIOTransport*>(visible.Objects(i))->CreateFilterClone(FCreatedFrom));
  String filter = FFilterString;
  for (const auto& clone : clones) {
    if (!filter.isEmpty()) filter += QLatin1Char('|');
    filter += clone->FilterString();
  }
  dialog.SetFilter(filter);
  if (!FolderOf(FFileName).isEmpty())
    dialog.SetInitialDir(FolderOf(FFileName));
  else if (!FDefaultPath.isEmpty())
    dialog.SetInitialDir(FDefaultPath);

  if (!dialog.Execute()) return false;
  FFileName = dialog.FileName();
  FBasePath = FolderOf(FFileName);
  // Entries after this transport's own ones are the copies, in order.
  const int chosen = dialog.FilterIndex() - 1 - FilterPairs(FFilterString);
  // Below 0 means one of this transport's own entries was chosen, and it does the work itself.
  if (chosen < 0 || chosen >= int(clones.size())) return true;
  FFilter = std::move(clones[size_t(chosen)]);
  // The copy gets its access, report, path and name before its own OpenFilter runs, and that
  // result is the one returned.
  FFilter->SetFilterAccess(FFilterAccess);
  FFilter->SetReport(FReport);
  FFileName = ChangeExt(FFileName, FFilter->DefaultExt());
  FFilter->SetBasePath(FBasePath);
  FFilter->SetFileName(FFileName);
  return FFilter->OpenFilter();
}

void TrptIOTransportFileDialog::CloseFilter() {
  TrptIOTransportFile::CloseFilter();
  if (FFilter) FFilter->CloseFilter();
  FFilter.reset();
  FSaveDialog.reset();
}

rtl::TStream* TrptIOTransportFileDialog::GetStream(const String& fileName) {
  if (FFilter) return FFilter->GetStream(fileName);
  return TrptIOTransportFile::GetStream(fileName);
}

// A stream goes back to the transport that gave it, so FFilter must not change between GetStream
// and FreeStream.
void TrptIOTransportFileDialog::FreeStream(rtl::TStream* stream, const String& fileName) {
  if (FFilter)
    FFilter->FreeStream(stream, fileName);
  else
    TrptIOTransportFile::FreeStream(stream, fileName);
}

bool TrptIOTransportFileDialog::DoFilterProcessStream(rtl::TStream* stream,
                                                      rtl::TObject* processingObject) {
  // The base handling runs in both cases; its result counts only when no copy was chosen.
  const bool handled = TrptIOTransportFile::DoFilterProcessStream(stream, processingObject);
  if (FFilter) return FFilter->DoFilterProcessStream(stream, processingObject);
  return handled;
}

namespace {

std::unique_ptr<TrptIOTransportFileDialog>& StartUpInstance() {
  static std::unique_ptr<TrptIOTransportFileDialog> instance;
  return instance;
}

void FreeFileDialogTransport() {
  // Unregistered before it is deleted, so the registry is not left with a dangling pointer.
  if (StartUpInstance()) GetIOTransportRegistry().Unregister(StartUpInstance().get());
  StartUpInstance().reset();
}

}  // namespace

void rptRegisterFileDialogTransport() {
  // A dialog class set earlier is kept.
  if (!rptDialogTransportClass())
    rptDialogTransportClass() = TrptIOTransportFileDialog::StaticClass();
  // A repeated call stops here, so the live instance is not replaced and no second finalizer is
  // added.
  if (StartUpInstance()) return;
  StartUpInstance().reset(TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFileDialog>());
  GetIOTransportRegistry().Register(StartUpInstance().get());
  rptAddFinalizer(&FreeFileDialogTransport);
}

}  // namespace rpt
