/*
 * Prepares and closes an export run around the page work: it settles the file name, chooses the
 * transport, opens and completes the destination, and moves the dialog's choices to and from the
 * filter. ShowModal comes first and may replace the default transport; DoStart then completes the
 * name and calls Start, and DoFinish ends the run. FDestination points either at a destination the
 * caller gave or at FOwnDestination, and whether FOwnDestination is set decides who completes the
 * stream.
 */
#include "report/model/exportfilter.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/shell/shell.h"
#include "report/model/component.h"
#include "report/model/exportdestination.h"
#include "report/model/iotransport.h"
#include "report/model/utils.h"

namespace rpt {

// -------------------------------------------------------------- registry ---

void TrptExportFilterCollection::Register(TrptCustomExportFilter* filter) {
  // A filter stands in the list once at most, and a null one is ignored.
  if (filter && std::find(FItems.begin(), FItems.end(), filter) == FItems.end())
    FItems.push_back(filter);
}

void TrptExportFilterCollection::Unregister(TrptCustomExportFilter* filter) {
  std::erase(FItems, filter);
}

TrptExportFilterCollection& GetExportFilterRegistry() {
  // Built on the first call, so a filter constructed during static initialisation finds the list
  // ready.
  static TrptExportFilterCollection registry;
  return registry;
}

// ---------------------------------------------------------------- filter ---

RTL_CLASS_INFO(TrptCustomExportFilter, rtl::TComponent)
void TrptCustomExportFilter::DescribeClass(rtl::TClassBuilder<TrptCustomExportFilter>& c) {
  using F = TrptCustomExportFilter;
  // The declared defaults here equal the initialisers of the fields in the class. Change both
  // together, or a property left at its default may read back with another value.
  c.Property("ShowDialog", &F::ShowDialog, &F::SetShowDialog).Default(true);
  c.Property("FileName", &F::FileName, &F::SetFileName);
  c.Property("ExportNotPrintable", &F::ExportNotPrintable, &F::SetExportNotPrintable)
      .Default(false);
  c.Property("UseFileCache", &F::UseFileCache, &F::SetUseFileCache).Default(true);
  c.Property("DefaultPath", &F::DefaultPath, &F::SetDefaultPath);
  c.Property("ShowProgress", &F::ShowProgress, &F::SetShowProgress).Default(true);
  c.Property("OverwritePrompt", &F::OverwritePrompt, &F::SetOverwritePrompt).Default(false);
  c.Property("CreationTime", &F::CreationTime, &F::SetCreationTime);
  c.Property("DataOnly", &F::DataOnly, &F::SetDataOnly).Default(false);
  c.Property("OpenAfterExport", &F::OpenAfterExport, &F::SetOpenAfterExport).Default(false);
  c.Property("IOTransport", &F::IOTransport, &F::SetIOTransport);
  c.Property("OnBeforeExport", &F::OnBeforeExport);
  c.Property("OnBeginExport", &F::OnBeginExport);
}

TrptCustomExportFilter::TrptCustomExportFilter(rtl::TComponent* owner) : rtl::TComponent(owner) {
  GetExportFilterRegistry().Register(this);
}

TrptCustomExportFilter::~TrptCustomExportFilter() {
  // The order matters: the registry forgets the filter first, then an own destination is dropped
  // while its transport still exists, because dropping it frees the stream through that transport.
  // Only then may the default transport go.
  Unregister();
  SetDestination(nullptr);
  delete FDefaultIOTransport;
}

void TrptCustomExportFilter::Unregister() {
  if (!FNoRegister) GetExportFilterRegistry().Unregister(this);
  // The flag also marks a filter already taken out, so the destructor of one made by
  // CreateNoRegister does not go to the registry again.
  FNoRegister = true;
}

TrptCustomExportFilter* TrptCustomExportFilter::CreateNoRegister(const rtl::TClassInfo* cls,
                                                                 rtl::TComponent* owner) {
  if (!cls || !cls->InheritsFrom(StaticClass()))
    throw rtl::EInvalidCast(QStringLiteral("Not an export filter class"));
  auto* f = static_cast<TrptCustomExportFilter*>(cls->CreateInstance(owner));
  // The constructor has registered the filter by now, so it is taken out again here.
  f->Unregister();
  return f;
}

void TrptCustomExportFilter::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  // The attached transport is not owned. Once it is gone, a later run falls back to the default
  // transport.
  if (operation == rtl::opRemove && component == FIOTransport) FIOTransport = nullptr;
}

void TrptCustomExportFilter::SetIOTransport(TrptCustomIOTransport* value) {
  if (FIOTransport == value) return;
  if (FIOTransport) FIOTransport->RemoveFreeNotification(this);
  FIOTransport = value;
  if (value) value->FreeNotification(this);
}

TrptCustomIOTransport* TrptCustomExportFilter::DefaultIOTransport() {
  // The result is read from the field and not from the call, so an override of
  // CreateDefaultIOTransport has to store its transport with SetDefaultIOTransport, not just
  // return it.
  if (!FDefaultIOTransport) CreateDefaultIOTransport();
  return FDefaultIOTransport;
}

void TrptCustomExportFilter::SetDefaultIOTransport(TrptCustomIOTransport* value) {
  if (value == FDefaultIOTransport) return;
  TrptCustomIOTransport* old = FDefaultIOTransport;
  // An own destination that goes through the old transport must end before that transport is
  // deleted, since its stream is freed through it.
  if (FOwnDestination && FOwnDestination->Transport() == old) SetDestination(nullptr);
  FDefaultIOTransport = value;
  // The same object may also be attached as IOTransport; it is detached before the delete so that
  // no dangling pointer stays.
  if (FIOTransport == old) SetIOTransport(nullptr);
  delete old;
}

TrptCustomIOTransport* TrptCustomExportFilter::CreateDefaultIOTransport() {
  const rtl::TClassInfo* cls = rptDefaultTransportClass();
  // A filter without a window of its own and without a file asks for the
  // file, rather than writing nothing.
  const bool askFile = FShowDialog || FileName().isEmpty();
  // With ShowDialog off, a filter named "out.pdf" keeps the default class, while one without a
  // name gets the dialog class if there is one. A slave export or a caller's stream rules the
  // dialog out in both cases.
  if (askFile && rptDialogTransportClass() && !FSlaveExport && !FStream)
    cls = rptDialogTransportClass();
  auto* transport = static_cast<TrptCustomIOTransport*>(cls->CreateInstance(nullptr));
  SetDefaultIOTransport(transport);
  return transport;
}

const String& TrptCustomExportFilter::FileName() const {
  return FDestination ? FDestination->FileName() : FFileName;
}

void TrptCustomExportFilter::SetFileName(const String& value) {
  if (FDestination) {
    FDestination->SetFileName(value);
    // A run of the export loop keeps the name to itself.
    if (!FOwnDestination) return;
  }
  FFileName = value;
  if (FIOTransport) {
    FIOTransport->SetFileName(value);
    FIOTransport->SetBasePath(rtl::ExtractFilePath(value));
  }
}

rtl::TStringList& TrptCustomExportFilter::Files() {
  if (!FFiles) FFiles = std::make_unique<rtl::TStringList>();
  return *FFiles;
}

void TrptCustomExportFilter::BeforeStart() {
  String name = FileName();
  if (FSlaveExport && name.isEmpty()) {
    // A slave export of "sales.tpl" with the default extension ".pdf" becomes "sales.pdf" in the
    // temporary folder. Without a template name, a temporary file name is used with its extension
    // changed.
    const String reportFile = FReport ? FReport->TemplateFileName() : String();
    name = rtl::ChangeFileExt(
        reportFile.isEmpty()
            ? rptCreateTempFile()
            : rtl::IncludeTrailingPathDelimiter(rptGetTempDir()) + rtl::ExtractFileName(reportFile),
        FDefaultExt);
    if (FIOTransport) FIOTransport->SetBasePath(rtl::ExtractFilePath(name));
  }
  // With DefaultPath "exports", "out.pdf" gets that folder in front, but "sub/out.pdf" already has
  // one and stays.
  if (!name.isEmpty() && rtl::ExtractFilePath(name).isEmpty() && !FDefaultPath.isEmpty())
    name = rtl::IncludeTrailingPathDelimiter(FDefaultPath) + name;
  if (FDestination)
    FDestination->SetFileName(name);
  else
    FFileName = name;
}

TrptExportDestination& TrptCustomExportFilter::Destination() {
  if (!FDestination) {
    TrptCustomIOTransport* transport = FIOTransport ? FIOTransport : DefaultIOTransport();
    // A transport nobody set up for this export writes the filter's file.
    if (transport->FilterAccess() != faWrite || transport->FileName().isEmpty())
      transport->InitFromExport(this);
    // Made after InitFromExport, so a file name set on the filter during that call still reaches
    // the destination.
    FOwnDestination = std::make_unique<TrptExportDestination>(FFileName, transport);
    FDestination = FOwnDestination.get();
  }
  return *FDestination;
}

void TrptCustomExportFilter::SetDestination(TrptExportDestination* value) {
  FDestination = value;
  // An own destination still open was not finished: its stream is dropped.
  FOwnDestination.reset();
}

bool TrptCustomExportFilter::DoStart() {
  // A run of its own starts afresh; what an earlier one left is dropped.
  if (FOwnDestination) SetDestination(nullptr);
  BeforeStart();
  return Start();
}

void TrptCustomExportFilter::DoFinish() {
  if (FOwnDestination) {
    try {
      // The filter's Finish may still write, so it runs before the stream is completed. If either
      // step raises, the destination is dropped and AfterFinish is not reached.
      Finish();
      FOwnDestination->Finish(this);
    } catch (...) {
      SetDestination(nullptr);
      throw;
    }
    SetDestination(nullptr);
  } else {
    Finish();
  }
  // For an own run the destination is gone by now, so FileName() reads the filter's own field,
  // which SetFileName kept in step.
  AfterFinish();
}

// --------------------------------------------------------------- dialog ---

namespace {

TrptExportDialogRunner& DialogRunner() {
  static TrptExportDialogRunner runner;
  return runner;
}

}  // namespace

TrptExportDialogRunner rptSetExportDialogRunner(TrptExportDialogRunner runner) {
  // The previous runner is returned so that a caller can put it back later.
  TrptExportDialogRunner old = std::move(DialogRunner());
  DialogRunner() = std::move(runner);
  return old;
}

TrptExportDialogOptions::TrptExportDialogOptions() = default;
TrptExportDialogOptions::~TrptExportDialogOptions() = default;

void TrptExportDialogOptions::PrepareControls() {
  Transports.Clear();
  FillIOTransportList(Transports, fvExport);
}

bool TrptExportDialogOptions::IsPageNumberKey(char16_t key) {
  return (key >= u'0' && key <= u'9') || key == u',' || key == u'-' || key == u'\b';
}

void TrptExportDialogOptions::SetPageNumbersText(const String& text) {
  PageNumbersText = text;
  PageRange = prPageNumbers;
}

int TrptExportDialogOptions::ChosenLine(TrptCustomExportFilter* filter) const {
  // An attached transport that is not among the offered ones gives no line, and the filter's
  // default transport is then left alone.
  if (filter->IOTransport()) return Transports.IndexOfObject(filter->IOTransport());
  return TransportIndex;
}

void TrptExportDialogOptions::OptionsFromFilter(TrptCustomExportFilter* filter) {
  const bool slave = filter->SlaveExport();
  OpenVisible = !slave;
  if (slave) {
    OpenEnabled = false;
    // Switched off on the filter itself, before the option is read from it below.
    filter->SetOpenAfterExport(false);
  }
  OpenAfterExport = filter->OpenAfterExport();
  TransportsEnabled = !slave;
  TransportsVisible = Transports.Count() > 1;
  if (!filter->PageNumbers().isEmpty()) SetPageNumbersText(filter->PageNumbers());
  // Set before ChosenLine, which returns this index when no transport is attached.
  TransportIndex = Transports.Count() > 0 ? 0 : -1;
  const int chosen = ChosenLine(filter);
  // The filter deletes its default transport when it is replaced, so it gets a clone and the
  // listed transport stays with the list.
  if (chosen >= 0 && !slave)
    filter->SetDefaultIOTransport(static_cast<TrptCustomIOTransport*>(Transports.Objects(chosen))
                                      ->CreateFilterClone(fvExport));
  filter->DefaultIOTransport()->InitFromExport(filter);
  if (filter->FileName().isEmpty() && !slave && filter->Report()) {
    // Suggests a name from the template: "reports/sales.tpl" with the extension ".pdf" gives
    // "sales.pdf". The folder is left out, so BeforeStart can still put DefaultPath in front.
    const String reportFile = filter->Report()->TemplateFileName();
    if (!reportFile.isEmpty())
      filter->SetFileName(rtl::ChangeFileExt(rtl::ExtractFileName(reportFile),
                                             filter->DefaultIOTransport()->DefaultExt()));
  }
}

void TrptExportDialogOptions::OptionsToFilter(TrptCustomExportFilter* filter) {
  const int chosen = ChosenLine(filter);
  if (chosen >= 0 && TransportIndex >= 0 && !filter->SlaveExport())
    filter->SetDefaultIOTransport(
        static_cast<TrptCustomIOTransport*>(Transports.Objects(TransportIndex))
            ->CreateFilterClone(fvExport));
  // Both page choices are reset first, so one from an earlier dialog does not survive; prAll
  // leaves them reset.
  filter->SetPageNumbers(String());
  filter->SetCurPage(false);
  if (PageRange == prCurrentPage)
    filter->SetCurPage(true);
  else if (PageRange == prPageNumbers)
    filter->SetPageNumbers(PageNumbersText);
  filter->SetOpenAfterExport(OpenAfterExport);
}

// --------------------------------------------------------- dialog filter ---

RTL_CLASS_INFO(TrptBaseDialogExportFilter, TrptCustomExportFilter)
void TrptBaseDialogExportFilter::DescribeClass(rtl::TClassBuilder<TrptBaseDialogExportFilter>&) {}

TrptBaseDialogExportFilter::TrptBaseDialogExportFilter(rtl::TComponent* owner)
    : TrptCustomExportFilter(owner) {}

std::unique_ptr<TrptExportDialogOptions> TrptBaseDialogExportFilter::CreateDialogOptions() {
  return std::make_unique<TrptExportDialogOptions>();
}

String TrptBaseDialogExportFilter::ExportDialogClass() const {
  return QStringLiteral("TrptBaseExportDialog");
}

TrptModalResult TrptBaseDialogExportFilter::ShowModal() {
  if (Stream()) return rptModalOk;
  std::unique_ptr<TrptExportDialogOptions> options = CreateDialogOptions();
  // The transport list has to be filled before OptionsFromFilter, which picks a line from it.
  options->PrepareControls();
  options->OptionsFromFilter(this);
  TrptModalResult result = rptModalOk;
  if (const TrptExportDialogRunner& runner = DialogRunner()) result = runner(this, *options);
  // After any other answer the options are not written back, but what OptionsFromFilter set on the
  // filter, such as a suggested name, stays.
  if (result == rptModalOk) options->OptionsToFilter(this);
  return result;
}

void TrptBaseDialogExportFilter::AfterFinish() {
  if (!OpenAfterExport() || Stream()) return;
  if (rtl::FileExists(FileName())) {
    shell::ShellExecute(QStringLiteral("open"), FileName());
    return;
  }
  // The extension keeps its dot, so "out.png" is split into "out" and ".png" and opened as
  // "out.1.png".
  const String ext = rtl::ExtractFileExt(FileName());
  const String stem = rtl::ChangeFileExt(FileName(), String());
  shell::ShellExecute(QStringLiteral("open"), stem + QStringLiteral(".1") + ext);
}

}  // namespace rpt
