#include "report/engine/report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <iterator>
#include <map>
#include <set>
#include <type_traits>

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/format.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "report/engine/enginebases.h"
#include "report/engine/expressioncache.h"
#include "report/engine/previewlink.h"
#include "report/engine/previewpages.h"
#include "report/engine/reportbindings.h"
#include "report/engine/reporterror.h"
#include "report/engine/reportrunguard.h"
#include "report/engine/templateoptions.h"
#include "report/engine/templatepassword.h"
#include "report/model/dataset.h"
#include "report/model/editors.h"
#include "report/model/options.h"
#include "report/model/printers.h"
#include "report/model/progresswindow.h"
#include "report/model/registration.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportinifile.h"
#include "report/model/reportinuse.h"
#include "report/model/serializer.h"
#include "report/model/styles.h"
#include "report/model/templatecodecs.h"
#include "report/model/utils.h"
#include "report/model/variables.h"
#include "report/model/view.h"
#include "report/model/xmldocument.h"
#include "report/script/helpers.h"
#include "report/script/items.h"
#include "report/script/runguard.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "report/script/scriptmemory.h"
#include "report/script/scriptobjects.h"
#include "report/script/statements.h"

namespace rpt {

namespace {

// Owner tag of script methods added through AddFunction: a parent
// template's script receives them too.
const void* const kAddFunctionTag = reinterpret_cast<const void*>(2);
// Owner tag of the report's own script functions (Get, Set and the
// aggregate macros), kept from compile to compile.
const void* const kReportFunctionsTag = reinterpret_cast<const void*>(3);
// The report's own script functions: the first two call the report, the
// macros its aggregate handler.
const char* const kReportFunctionSyntax[] = {
    "function Get(Name: String): Variant",
    "procedure Set(Name: String; Value: Variant)",
    "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
    "macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
    "macrofunction AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
    "macrofunction MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
    "macrofunction MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
    "macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"};
const char* const kReportFunctionNames[] = {"Get", "Set", "IIF", "SUM",
                                            "AVG", "MIN", "MAX", "COUNT"};

// How deep parent templates may nest.
constexpr int kMaxInheritDepth = 8;
// The templates whose parents this thread is reading, outermost first (an
// empty name for one the host read from a stream).
thread_local std::vector<String> gInheritChain;

// The file name a template is told apart by: links and "." resolved.
String InheritFileKey(const String& fileName) {
  const QFileInfo info(fileName);
  const String canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// "A inherits from B, which inherits from C": the chain of templates read
// and the parent `last` named at its end.
String InheritChainText(const std::vector<String>& chain, size_t first, const String& last) {
  String text;
  for (size_t i = first; i < chain.size(); ++i) {
    const String name = chain[i].isEmpty() ? QStringLiteral("a template read from a stream")
                                           : QStringLiteral("\"%1\"").arg(chain[i]);
    text += i == first ? name : name + QStringLiteral(", which");
    text += QStringLiteral(" inherits from ");
  }
  return text + QStringLiteral("\"%1\"").arg(last);
}

TrptPreviewShower& PreviewShower() {
  static TrptPreviewShower shower;
  return shower;
}

TrptPanelDesignerShower& PanelDesignerShower() {
  static TrptPanelDesignerShower shower;
  return shower;
}

TrptDesignerShower& DesignerShower() {
  static TrptDesignerShower shower;
  return shower;
}

TrptInheritErrorQuery& InheritErrorQuery() {
  static TrptInheritErrorQuery query;
  return query;
}

bool IsPage(const rtl::TObject* obj) {
  return rptIsKindOf(obj, "TrptPage") || rptIsKindOf(obj, "TrptReportPage") ||
         rptIsKindOf(obj, "TrptDialogPage") || rptIsKindOf(obj, "TrptDataPage");
}

bool IsAbsolutePath(const String& path) { return path.startsWith(rtl::PathDelim); }

// Runs `body` with `field` set to `value`, then sets it back, however the
// body ends.
template <class T, class F>
void Guarded(T& field, const std::type_identity_t<T>& value, const F& body) {
  const T old = field;
  field = value;
  try {
    body();
  } catch (...) {
    field = old;
    throw;
  }
  field = old;
}

}  // namespace

TrptPreviewShower rptSetPreviewShower(TrptPreviewShower shower) {
  TrptPreviewShower old = std::move(PreviewShower());
  PreviewShower() = std::move(shower);
  return old;
}

TrptDesignerShower rptSetDesignerShower(TrptDesignerShower shower) {
  TrptDesignerShower old = std::move(DesignerShower());
  DesignerShower() = std::move(shower);
  return old;
}

TrptPanelDesignerShower rptSetPanelDesignerShower(TrptPanelDesignerShower shower) {
  TrptPanelDesignerShower old = std::move(PanelDesignerShower());
  PanelDesignerShower() = std::move(shower);
  return old;
}

TrptInheritErrorQuery rptSetInheritErrorQuery(TrptInheritErrorQuery query) {
  TrptInheritErrorQuery old = std::move(InheritErrorQuery());
  InheritErrorQuery() = std::move(query);
  return old;
}

// ------------------------------------------------------------------ class ---

RTL_CLASS_INFO(TrptReport, TrptReportBase)
void TrptReport::DescribeClass(rtl::TClassBuilder<TrptReport>& c) {
  using R = TrptReport;
  c.Property("Version", &R::Version, &R::SetVersion);
  c.Property("ParentReport", &R::ParentReport, &R::SetParentReport);
  c.Property("DataSetName", &R::DataSetName, &R::SetDataSetName);
  c.Property("DotMatrixReport", &R::DotMatrixReport, &R::SetDotMatrixReport).Default(false);
  c.Property("EngineOptions", &R::EngineOptions, &R::SetEngineOptions);
  c.Property("IniFile", &R::IniFile, &R::SetIniFile);
  c.Property("OldStyleProgress", &R::OldStyleProgress, &R::SetOldStyleProgress).Default(false);
  c.Property("PreviewOptions", &R::PreviewOptions, &R::SetPreviewOptions);
  c.Property("PrintOptions", &R::PrintOptions, &R::SetPrintOptions);
  c.Property("ReportOptions", &R::ReportOptions, &R::SetReportOptions);
  c.Property("ScriptLanguage", &R::ScriptLanguage, &R::SetScriptLanguage);
  c.Property("ScriptText", &R::ScriptText, &R::SetScriptText);
  c.Property("ShowProgress", &R::ShowProgress, &R::SetShowProgress).Default(true);
  c.Property("StoreInDFM", &R::StoreInDFM, &R::SetStoreInDFM).Default(true);
  c.Property("OnRunDialogs", &R::OnRunDialogsName).Type(rptEventTypeInfo("TrptRunDialogsEvent"));
  c.Property("OnStartReport", &R::OnStartReportName).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnStopReport", &R::OnStopReportName).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("OnReportPrint", &R::OnReportPrintName).Type(rptEventTypeInfo("TrptNotifyEvent"));
  c.Property("FileName", &R::FileName, &R::SetFileName).Stored(false);
}

TrptReport::TrptReport(rtl::TComponent* owner) : TrptReportBase(owner) {
  // Templates name the report's class; it is known once a report exists.
  rtl::RegisterClass(StaticClass());
  FComponentStyle.Include(csHandlesNestedProperties);
  FDataSets = std::make_unique<TrptReportDataSets>(this);
  FVariables = std::make_unique<TrptVariables>();
  rptRegisterReportBindings();
  FScript = std::make_unique<sc::TscScript>(nullptr);
  FScript->SetExtendedCharset(true);
  FScript->AddRTTI();
  FScript->OnYield = [this](sc::TscScript*) { ServeRunningScript(); };
  FTimer = std::make_unique<QTimer>();
  FTimer->setInterval(50);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    // Nothing may escape into the event loop.
    try {
      DeferredPrepare();
    } catch (const rtl::Exception& e) {
      Errors().Add(e.Message());
    } catch (const std::exception& e) {
      Errors().Add(QString::fromUtf8(e.what()));
    }
  });
  FEngineOptions = std::make_unique<TrptEngineOptions>();
  FPreviewOptions = std::make_unique<TrptPreviewOptions>();
  FTemplateOptions = std::make_unique<TrptTemplateOptions>();
  FPrintOptions = std::make_unique<TrptPrintOptions>();
  FReportOptions = std::make_unique<TrptReportOptions>();
  FReportOptions->Report = this;
  FReportOptions->OnReportErrors = [this](const String& text) { rptReportError(this, text); };
  FIniFile = QStringLiteral("\\Software\\Dezo Radorud");
  FScriptText = std::make_unique<rtl::TStringList>();
  FFakeScriptText = std::make_unique<rtl::TStringList>();
  FExpressionCache = std::make_unique<TrptExpressionCache>(FScript.get());
  FStyles = std::make_unique<TrptStyles>(this);
  FEnabledDataSets = std::make_unique<TrptReportDataSets>(nullptr);
  FShowProgress = true;
  FStoreInDFM = true;
  CreateEngine();
  Clear();
}

TrptReport::~TrptReport() {
  FTimer->stop();
  // A modeless designer still open on this report goes first: it edits
  // the objects freed below.
  if (rtl::TComponent* designer = FDesigner) {
    FDesigner = nullptr;
    designer->RemoveFreeNotification(this);
    delete designer;
  }
  // The objects go first: they may still ask their report while leaving.
  TrptComponent::Clear();
  DestroyComponents();
  // The preview and its window keep their links: they are told this report
  // is gone, the preview lets go of it and its pages and the window the
  // report opened closes.
  if (FDesigner) FDesigner->RemoveFreeNotification(this);
  FParentReportObject.reset();
  FMainPreviewPages.reset();
  FEngine.reset();
}

void TrptReport::CreateEngine() {
  const TrptEngineFactories& f = rptEngineFactories();
  if (f.Engine) FEngine.reset(f.Engine(this));
  if (f.PreviewPages) FMainPreviewPages.reset(f.PreviewPages(this));
  FPreviewPages = FMainPreviewPages.get();
  if (FEngine && FPreviewPages) {
    FEngine->PreviewPages = FPreviewPages;
    FPreviewPages->Engine = FEngine.get();
  }
}

String TrptReport::GetDescription() const { return rptResourceText("obReport"); }

void TrptReport::FillSysVariables() {
  FSysVariables.Clear();
  for (const char* name : {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line",
                           "Line#", "CopyName#", "TableRow", "TableColumn"})
    FSysVariables.Add(QString::fromLatin1(name));
}

void TrptReport::Clear() {
  TrptComponent::Clear();
  FDataSets->Clear();
  FVariables->Clear();
  FStyles->Clear();
  FEngineOptions->Clear();
  FPreviewOptions->Clear();
  FTemplateOptions->Forget();
  FReaderDataPage = nullptr;
  FPrintOptions->Clear();
  FReportOptions->Clear();
  FDataSet = nullptr;
  FDataSetName.clear();
  FDotMatrixReport = false;
  SetParentReport(String());
  FScriptLanguage = QStringLiteral("PascalScript");
  FScriptText->Clear();
  FScriptText->Add(QStringLiteral("begin"));
  FScriptText->Add(String());
  FScriptText->Add(QStringLiteral("end."));
  FillSysVariables();
  OnRunDialogsName.clear();
  OnStartReportName.clear();
  OnStopReportName.clear();
  OnReportPrintName.clear();
}

// ------------------------------------------------------------ properties ---

void TrptReport::SetEngineOptions(TrptEngineOptions* value) { FEngineOptions->Assign(value); }
void TrptReport::SetPreviewOptions(TrptPreviewOptions* value) { FPreviewOptions->Assign(value); }
void TrptReport::SetPrintOptions(TrptPrintOptions* value) { FPrintOptions->Assign(value); }
void TrptReport::SetReportOptions(TrptReportOptions* value) { FReportOptions->Assign(value); }

rtl::TStrings* TrptReport::ScriptText() const {
  // Streamed into a form resource without StoreInDFM: an empty list.
  if (FIsWriting && !FStoreInDFM) return FFakeScriptText.get();
  return FScriptText.get();
}

void TrptReport::SetScriptText(rtl::TStrings* value) {
  if (value) FScriptText->Assign(*value);
}

const IrptStyle* TrptReport::FindStyle(const String& name) const {
  const TrptStyleItem* style = name.isEmpty() ? nullptr : FStyles->Find(name);
  return style ? style->Look() : nullptr;
}

void TrptReport::SetStyles(TrptStyles* value) {
  if (!value) {
    FStyles->Clear();
    return;
  }
  FStyles->Assign(value);
  FStyles->Apply();
}

void TrptReport::SetDataSet(TrptDataSet* value) {
  FDataSet = value;
  FDataSetName = value ? value->UserName() : String();
}

String TrptReport::DataSetName() const { return FDataSet ? FDataSet->UserName() : FDataSetName; }

void TrptReport::SetDataSetName(const String& value) {
  FDataSetName = value;
  FDataSet = value.isEmpty() ? nullptr : GetDataset(value);
}

void TrptReport::SetTerminated(bool value) {
  FTerminated = value;
  if (value) FScript->Terminate();
}

bool TrptReport::CaseSensitiveExpressions() const { return FExpressionCache->CaseSensitive(); }
void TrptReport::SetCaseSensitiveExpressions(bool value) {
  FExpressionCache->SetCaseSensitive(value);
}

void TrptReport::SetPreview(rtl::TComponent* value) {
  if (value == FPreview) return;
  // The link to the preview left is kept: links are cut both ways, and that
  // preview may still show this report in one of its tabs.
  FPreview = value;
  if (FPreview) FPreview->FreeNotification(this);
}

void TrptReport::SetPreviewPages(TrptCustomPreviewPages* value) {
  FPreviewPages = value;
  if (FEngine) FEngine->PreviewPages = value;
  if (value) value->Engine = FEngine.get();
}

bool TrptReport::PreparationPending() const { return FTimer->isActive(); }

TrptSilentMode TrptReport::SilentMode() const { return FEngineOptions->NewSilentMode; }
bool TrptReport::UseGlobalDataSetList() const { return FEngineOptions->UseGlobalDataSetList; }

TrptDataSet* TrptReport::FindReportDataSet(TrptDataSet* hint, const String& name) const {
  if (TrptDataSetItem* item = FDataSets->Find(name)) return item->DataSet();
  if (hint && FDataSets->Find(hint)) return hint;
  return nullptr;
}

bool TrptReport::References(const rtl::TObject* object) const {
  auto* dataSet = const_cast<TrptDataSet*>(dynamic_cast<const TrptDataSet*>(object));
  return dataSet &&
         (dataSet == FDataSet || FDataSets->Find(dataSet) || FEnabledDataSets->Find(dataSet));
}

void TrptReport::SetSelfValue(TrptComponent* value) {
  TrptReportBase::SetSelfValue(value);
  // Scripts see the object itself, typed, never its address as a number.
  if (FSelfValueItem) FSelfValueItem->SetValue(Variant(static_cast<rtl::TObject*>(value)));
}

void TrptReport::SetLocalValue(const Variant& value) {
  TrptReportBase::SetLocalValue(value);
  if (FLocalValueItem) FLocalValueItem->SetValue(value);
}

void TrptReport::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptReportBase::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  if (component == FPreviewForm) {
    FPreviewForm = nullptr;
    // A preparation waiting for the closed preview no longer has anywhere
    // to show its pages.
    if (FDeferredForPreview) FTimer->stop();
    FDeferredForPreview = false;
  }
  if (component == FPreview) FPreview = nullptr;
  if (component == FDesigner) FDesigner = nullptr;
  if (auto* ds = dynamic_cast<TrptDataSet*>(component)) {
    if (TrptDataSetItem* item = FDataSets->Find(ds)) delete item;
    if (FDataSet == ds) FDataSet = nullptr;
  }
}

// ---------------------------------------------------------------- errors ---

void TrptReport::ReportErrors() {
  if (Errors().Count() == 0) return;
  // The errors of a template being read from a file name the file.
  const String file =
      FLoadingFileName.isEmpty() ? String() : FLoadingFileName + QStringLiteral(":\r\n");
  rptReportError(this,
                 rptResourceText("clErrors") + QStringLiteral("\r\n") + file + Errors().Text());
}

// ------------------------------------------------------------- loading ---

bool TrptReport::LoadFromFile(const String& fileName, bool exceptionIfNotFound) {
  CheckNotServing();
  const bool own = &fileName == &FFileName;
  const String name = fileName;
  // A read that fails leaves the report under the name it had, so that a
  // later save cannot write what is left over the file that did not load.
  const String previous = FFileName;
  Clear();
  if (!own) FFileName.clear();
  // Only a regular file holds a template (a device would never end).
  const bool exists = rtl::FileExists(name) && QFileInfo(name).isFile();
  bool loaded = false;
  if (exists || exceptionIfNotFound) {
    std::unique_ptr<TrptIOTransportFile> transport(
        TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
    transport->SetFileName(name);
    const String outer = FLoadingFileName;
    FLoadingFileName = name;
    try {
      loaded = ProcessIOTransport(transport.get(), name, faRead);
    } catch (...) {
      FLoadingFileName = outer;
      FFileName = previous;
      throw;
    }
    FLoadingFileName = outer;
  }
  // Success means the template's content is in the report, not only that
  // the file was there.
  if (!exists || !loaded) FFileName = previous;
  return exists && loaded;
}

bool TrptReport::ProcessIOTransport(TrptCustomIOTransport* filter, const String& fileName,
                                    TrptFilterAccess access) {
  if (!filter) return false;
  filter->SetFilterAccess(access);
  bool result = false;
  try {
    result = filter->OpenFilter();
    if (result) {
      // The file of this run, named once: the caller's, else the one the
      // transport holds (opening it may have asked the user for one), else
      // the name part of the report's own file. The transport's name is
      // left as it was; the report takes this one when the run is through.
      const String target = !fileName.isEmpty()             ? fileName
                            : !filter->FileName().isEmpty() ? filter->FileName()
                                                            : rtl::ExtractFileName(FFileName);
      rtl::TStream* stream = filter->GetStream(target);
      if (stream) {
        if (!filter->DoFilterProcessStream(stream, this)) {
          if (access == faRead) {
            // A template a transport reads from a file (the designer's Open
            // through its file dialog) comes from that file: its script
            // is trusted as the file's folder says, and questions name it.
            auto* file = dynamic_cast<rtl::TFileStream*>(stream);
            const String name =
                FLoadingFileName.isEmpty() && file ? file->FileName() : FLoadingFileName;
            Guarded(FLoadingFileName, name, [&] { LoadFromStream(*stream); });
            result = FStreamLoaded;
          } else {
            Guarded(FWritingTemplate, true, [&] { SaveToStream(*stream, true, false, false); });
          }
        }
        filter->FinishStream(stream);
        // A write that fails here leaves the report named after the file
        // that still holds it, a read that fails under the name it had.
        if (!target.isEmpty() && (access != faRead || result)) FFileName = target;
      } else {
        result = false;
      }
    }
  } catch (...) {
    filter->CloseFilter();
    throw;
  }
  filter->CloseFilter();
  return result;
}

bool TrptReport::LoadFromFilter(TrptCustomIOTransport* filter, const String& fileName) {
  return ProcessIOTransport(filter, fileName, faRead);
}

bool TrptReport::SaveToFilter(TrptCustomIOTransport* filter, const String& fileName) {
  return ProcessIOTransport(filter, fileName, faWrite);
}

bool TrptReport::ReadTemplate(rtl::TStream& stream, bool crypted) {
  FStreamLoaded = true;
  FLoadStream = &stream;
  EnableThreadSafe = FEngineOptions->EnableThreadSafe;
  try {
    if (FReloading) {
      // The report read back after a run is as the program left it (its own
      // code may set numbers beyond what a template may hold).
      TrptXMLDocument doc;
      doc.LoadFromStream(stream);
      LoadFromXMLItem(doc.Root(), doc.OldVersion);
    } else {
      TrptComponent::LoadFromStream(stream);
    }
  } catch (const rtl::Exception& e) {
    FStreamLoaded = false;
    // Data decrypted with a wrong key is no template.
    const bool wrongKey = crypted && dynamic_cast<const TrptInvalidXMLException*>(&e);
    Errors().Add(wrongKey ? QStringLiteral("Invalid password") : e.Message());
    // A template is read whole or not at all: nothing read before the error
    // (a number out of range) is kept.
    if (!FReloading) Clear();
  }
  FLoadStream = nullptr;
  return FStreamLoaded;
}

void TrptReport::LoadFromStream(rtl::TStream& stream) {
  if (!FReloading) CheckNotServing();
  // Read back after a run, the report still knows the data page its
  // template's reader made.
  String readerPage;
  if (FReloading)
    for (TrptComponent* child : Objects().List())
      if (child == FReaderDataPage) readerPage = child->Name();
  // The template read (not a parent template read within it, nor the
  // report read back after a run) says what its script may do outside;
  // SetParentReport weighs in the parents read within it.
  // A parent template read within a template being read adds its errors to
  // the template's, which are reported together once it is read (a parent
  // the designer or a script attaches reports its own).
  const bool parent = FLoadDepth > 0;
  const bool withinTemplate = FLoadDepth > 1;
  if (parent) {
    FReadOrigin = RememberedOrigin(FLoadingFileName);
  } else {
    if (!FReloading) {
      FReadOrigins.clear();
      FScript->SetTemplateOrigin(RememberedOrigin(FLoadingFileName));
    }
    FReadOrigin = FScript->TemplateOrigin();
  }
  const TLoadDepth depth(FLoadDepth);
  if (!withinTemplate) Errors().Clear();
  // An installed compressor and crypter unpack the template first; data
  // they do not recognise is read as it stands.
  rtl::TStream* source = &stream;
  std::unique_ptr<TrptCustomCompressor> compressor = rptCreateCompressor(this);
  if (compressor) {
    try {
      compressor->IsRE3File = true;
      if (compressor->Decompress(stream)) {
        compressor->Stream().SetPosition(0);
        source = &compressor->Stream();
      }
    } catch (const rtl::Exception&) {
      Errors().Add(rptResourceText("clDecompressError"));
      if (!withinTemplate) ReportErrors();
      return;
    }
  }
  FReportOptions->Password = FReportOptions->HiddenPassword;
  bool crypted = false;
  std::unique_ptr<TrptCustomCrypter> crypter = rptCreateCrypter();
  if (crypter) {
    try {
      // The key as the save encrypted with it.
      if (crypter->Decrypt(*source, FReportOptions->Password.toUtf8())) {
        crypter->Stream().SetPosition(0);
        source = &crypter->Stream();
        crypted = true;
      }
    } catch (const rtl::Exception&) {
      Errors().Add(rptResourceText("clDecryptError"));
      if (!withinTemplate) ReportErrors();
      return;
    }
  }

  // What the host set survives the template.
  FEngineOptions->PrintIfEmpty = true;
  TrptEngineOptions savedEngine;
  savedEngine.Assign(FEngineOptions.get());
  savedEngine.AssignThreadProps(FEngineOptions.get());
  TrptPreviewOptions savedPreview;
  savedPreview.Assign(FPreviewOptions.get());
  const String iniFile = FIniFile;
  rtl::TComponent* preview = FPreview;
  const bool oldStyleProgress = FOldStyleProgress;
  const bool showProgress = FShowProgress;
  const bool storeInDFM = FStoreInDFM;

  // The template's options are read onto the defaults, so that what it
  // says is known apart from what the program set.
  {
    const TrptEngineOptions engineDefaults;
    FEngineOptions->Assign(const_cast<TrptEngineOptions*>(&engineDefaults));
    FEngineOptions->AssignThreadProps(const_cast<TrptEngineOptions*>(&engineDefaults));
    const TrptPreviewOptions previewDefaults;
    FPreviewOptions->Assign(const_cast<TrptPreviewOptions*>(&previewDefaults));
  }
  ReadTemplate(*source, crypted);
  crypter.reset();
  compressor.reset();
  FTemplateOptions->TemplateRead(*FEngineOptions, *FPreviewOptions);
  FReaderDataPage = CheckDataPage();
  if (!FReaderDataPage && !readerPage.isEmpty()) FReaderDataPage = FindObject(readerPage);
  RebindDataSets();

  {
    TrptEngineOptions& e = *FEngineOptions;
    const bool convertNulls = e.ConvertNulls, ignoreDevByZero = e.IgnoreDevByZero,
               ignoreExprError = e.IgnoreExprError, doublePass = e.DoublePass,
               printIfEmpty = e.PrintIfEmpty;
    e.Assign(&savedEngine);
    e.AssignThreadProps(&savedEngine);
    e.ConvertNulls = convertNulls;
    e.IgnoreDevByZero = ignoreDevByZero;
    e.IgnoreExprError = ignoreExprError;
    e.DoublePass = doublePass;
    e.PrintIfEmpty = printIfEmpty;
    TrptPreviewOptions& p = *FPreviewOptions;
    const bool outlineVisible = p.OutlineVisible, outlineExpand = p.OutlineExpand,
               thumbnailVisible = p.ThumbnailVisible;
    const rtl::Integer outlineWidth = p.OutlineWidth, pagesInCache = p.PagesInCache;
    p.Assign(&savedPreview);
    p.OutlineVisible = outlineVisible;
    p.OutlineWidth = outlineWidth;
    p.OutlineExpand = outlineExpand;
    p.PagesInCache = pagesInCache;
    p.ThumbnailVisible = thumbnailVisible;
  }
  FTemplateOptions->ProgramApplied(*FEngineOptions, *FPreviewOptions);
  FIniFile = iniFile;
  SetPreview(preview);
  FOldStyleProgress = oldStyleProgress;
  FShowProgress = showProgress;
  FStoreInDFM = storeInDFM;

  if (!crypted) FReportOptions->Password = rptRevealPassword(FReportOptions->Password);

  if (FReportOptions->Info) {
    Clear();
  } else if (FReloading || FEngineOptions->EnableThreadSafe || crypted ||
             FReportOptions->CheckPassword()) {
    if (!withinTemplate) ReportErrors();
  } else {
    Clear();
  }
}

void TrptReport::SaveToStream(rtl::TStream& stream, bool saveChildren, bool saveDefaultValues,
                              bool) {
  // The template goes into the crypter's or compressor's work stream when
  // one is installed and asked for.
  std::unique_ptr<TrptCustomCompressor> compressor =
      FReportOptions->Compressed ? rptCreateCompressor(this) : nullptr;
  std::unique_ptr<TrptCustomCrypter> crypter =
      FReportOptions->Password.isEmpty() ? nullptr : rptCreateCrypter();
  rtl::TStream* target = &stream;
  if (compressor) {
    compressor->IsRE3File = true;
    target = &compressor->Stream();
  }
  if (crypter) target = &crypter->Stream();

  const String password = FReportOptions->Password;
  {
    FReportOptions->PrevPassword = password;
    // Encrypted, the password needs no disguise.
    if (!crypter) FReportOptions->Password = rptHidePassword(password);
    rtl::TComponent* preview = FPreview;
    FPreview = nullptr;
    // The template's own engine and preview options where the program's
    // are in force.
    TrptEngineOptions engine;
    engine.Assign(FEngineOptions.get());
    engine.AssignThreadProps(FEngineOptions.get());
    TrptPreviewOptions previewOptions;
    previewOptions.Assign(FPreviewOptions.get());
    struct Restore {
      TrptReport* report;
      String password;
      rtl::TComponent* preview;
      TrptEngineOptions& engine;
      TrptPreviewOptions& previewOptions;
      ~Restore() {
        report->FReportOptions->Password = password;
        report->FPreview = preview;
        report->FEngineOptions->Assign(&engine);
        report->FEngineOptions->AssignThreadProps(&engine);
        report->FPreviewOptions->Assign(&previewOptions);
      }
    } restore{this, password, preview, engine, previewOptions};
    FTemplateOptions->Written(engine, *FEngineOptions);
    FTemplateOptions->Written(previewOptions, *FPreviewOptions);
    TrptComponent::SaveToStream(*target, saveChildren, saveDefaultValues, false);
  }
  if (crypter) {
    crypter->Stream().SetPosition(0);
    crypter->Crypt(compressor ? static_cast<rtl::TStream&>(compressor->Stream()) : stream,
                   password.toUtf8());
  }
  if (compressor) {
    compressor->Stream().SetPosition(0);
    compressor->Compress(stream);
  }
}

std::unique_ptr<rtl::TCustomIniFile> TrptReport::GetIniFile() const {
  return rptCreateIniFile(FIniFile);
}

void TrptReport::SaveToFile(const String& fileName) {
  const String folder = rtl::ExtractFilePath(rtl::ExpandFileName(fileName));
  if (IsAbsolutePath(FParentReport)) FParentReport = QDir(folder).relativeFilePath(FParentReport);
  std::unique_ptr<TrptIOTransportFile> transport(
      TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
  transport->SetBasePath(folder);
  transport->SetFileName(fileName);
  ProcessIOTransport(transport.get(), fileName, faWrite);
}

void TrptReport::WriteNestedProperties(TrptXMLItem* item, TrptComponent* ancestor) {
  TrptReportBase::WriteNestedProperties(item, ancestor);
  TrptReport* parent = FParentReportObject.get();
  if (FDataSets->Count() > 0)
    rptSaveCollectionXML(FDataSets.get(), QStringLiteral("Datasets"), item, nullptr, this);
  if (FVariables->Count() > 0)
    rptSaveCollectionXML(FVariables.get(), QStringLiteral("Variables"), item,
                         parent ? parent->FVariables.get() : nullptr, this);
  if (FStyles->Count() > 0)
    rptSaveCollectionXML(FStyles.get(), QStringLiteral("Styles"), item,
                         parent ? parent->FStyles.get() : nullptr, this);
}

bool TrptReport::ReadNestedProperty(TrptXMLItem* item) {
  const String name = item->Name();
  if (name.compare(QStringLiteral("Datasets"), Qt::CaseInsensitive) == 0) {
    if (FParentReportObject) FDataSets->Clear();
    rptLoadCollectionXML(FDataSets.get(), item, this);
    return true;
  }
  if (name.compare(QStringLiteral("Variables"), Qt::CaseInsensitive) == 0) {
    rptLoadCollectionXML(FVariables.get(), item, this);
    return true;
  }
  if (name.compare(QStringLiteral("Styles"), Qt::CaseInsensitive) == 0) {
    rptLoadCollectionXML(FStyles.get(), item, this);
    return true;
  }
  return TrptReportBase::ReadNestedProperty(item);
}

TrptComponent* TrptReport::FindObject(const String& name) {
  if (TrptComponent* found = TrptReportBase::FindObject(name)) return found;
  if (IsLoading() && !FEngineOptions->UseGlobalDataSetList && FEnabledDataSets->Count() > 0) {
    const int dot = int(name.lastIndexOf(u'.'));
    if (TrptDataSetItem* item = FEnabledDataSets->Find(name.mid(dot + 1))) return item->DataSet();
  }
  return nullptr;
}

void TrptReport::RebindDataSets() {
  if (FEngineOptions->UseGlobalDataSetList) return;
  std::vector<TrptDataSet*> survivors;
  for (int i = 0; i < FDataSets->Count(); ++i) {
    TrptDataSet* ds = FDataSets->Items(i)->DataSet();
    if (!ds) continue;
    TrptDataSetItem* enabled = FEnabledDataSets->Find(ds->UserName());
    if (!enabled) enabled = FEnabledDataSets->Find(ds->Name());
    if (enabled && enabled->DataSet()) {
      survivors.push_back(enabled->DataSet());
      continue;
    }
    rtl::TComponent* owner = ds->Owner();
    if (owner && !dynamic_cast<TrptComponent*>(owner)) continue;  // not enabled by the host
    survivors.push_back(ds);
  }
  FDataSets->Clear();
  for (TrptDataSet* ds : survivors) FDataSets->Add(ds);
}

bool TrptReport::WritesChild(const TrptComponent* child) const {
  return !(FWritingTemplate && FReaderDataPage && child == FReaderDataPage &&
           child->Objects().Count() == 0);
}

TrptComponent* TrptReport::CheckDataPage() {
  const rtl::TClassInfo* cls = rtl::GetClass(QStringLiteral("TrptDataPage"));
  if (!cls) return nullptr;
  for (TrptComponent* obj : AllObjects())
    if (obj->InheritsFrom(cls)) return nullptr;
  auto* page = static_cast<TrptComponent*>(cls->CreateInstance(this));
  if (!FindObject(QStringLiteral("Data")))
    page->SetName(QStringLiteral("Data"));
  else
    page->CreateUniqueName();
  const int index = Objects().IndexOf(page);
  if (index > 0) Objects().Move(index, 0);
  // Datasets and other non-visual components found on other pages move
  // onto the new data page side by side.
  std::vector<TrptComponent*> nonVisual;
  for (TrptComponent* obj : AllObjects())
    if (rptIsKindOf(obj, "TrptDialogComponent") && obj->Parent() != page &&
        !rptIsKindOf(obj->Parent(), "TrptDialogComponent"))
      nonVisual.push_back(obj);
  Extended left = 60;
  for (TrptComponent* obj : nonVisual) {
    obj->SetParent(page);
    obj->SetLeft(left);
    obj->SetTop(20);
    left += 64;
  }
  return page;
}

String TrptReport::GetApplicationFolder() const {
  return rtl::IncludeTrailingPathDelimiter(rptGetAppDir());
}

// ------------------------------------------------------------- origins ---

sc::TscTemplateOrigin TrptReport::RememberedOrigin(const String& fileName) {
  sc::TscTemplateOrigin origin = sc::TemplateOriginOf(fileName);
  if (origin.FileName.isEmpty()) return origin;
  for (const sc::TscTemplateOrigin& read : FReadOrigins)
    if (read.FileName == origin.FileName) return read;
  FReadOrigins.push_back(origin);
  return origin;
}

void TrptReport::CheckFileRead(const String& fileName) const {
  sc::CheckScriptAccess(sc::TscAccessKind::ReadFile, fileName);
  const sc::TscRunningScript running(FScript.get());
  sc::CheckScriptAccess(sc::TscAccessKind::ReadFile, fileName);
}

void TrptReport::SetIniFile(const String& value) {
  // The program's own settings store is no file a script chooses.
  if (!value.startsWith(QStringLiteral("\\Software\\"), Qt::CaseInsensitive))
    sc::CheckScriptAccess(sc::TscAccessKind::WriteFile, value);
  FIniFile = value;
}

// ------------------------------------------------------- inheritance ---

void TrptReport::SetParentReport(const String& value) {
  if (FCopyOnly) {
    FParentReport = value;
    return;
  }
  // Reading a parent rebuilds the report's tree: a script may not do that
  // under the run it is part of (the run itself reloads the template when it
  // ends, which this leaves alone).
  if (sc::tRunningScript) sc::CheckNotInUse(this, "set the parent report of");
  FParentReport = value;
  if (FParentReportObject) {
    FParentReportObject.reset();
    FScript->SetParent(FSaveParentScript);
  }
  if (value.isEmpty()) {
    for (TrptComponent* obj : AllObjects()) obj->SetIsAncestor(false);
    SetIsAncestor(false);
    return;
  }
  // The template naming this parent: the one being read, else the report's
  // own file (a script or the designer naming a parent).
  const String naming = FLoadingFileName.isEmpty() ? FFileName : FLoadingFileName;
  // A parent refused joins the errors of the template being read, or, when
  // the designer or a script attaches it, is said at once.
  const bool attached = FLoadDepth == 0;
  const auto refuse = [this, attached](const String& message) {
    if (attached) Errors().Clear();
    Errors().Add(message);
    FParentReport.clear();
    if (attached) ReportErrors();
  };
  if (gInheritChain.size() >= size_t(kMaxInheritDepth)) {
    std::vector<String> chain = gInheritChain;
    chain.push_back(naming);
    refuse(QStringLiteral("Parent report \"%1\" is not read: parent reports may nest only %2 "
                          "deep, and here %3")
               .arg(value)
               .arg(kMaxInheritDepth)
               .arg(InheritChainText(chain, 0, value)));
    return;
  }
  gInheritChain.push_back(naming);
  struct Depth {
    ~Depth() { gInheritChain.pop_back(); }
  } depth;

  const String fileName = FFileName;
  TrptXMLSerializer* serializer = Serializer;
  // The parent is read as one more level within: it does not replace the
  // origin of the report's own script, it is weighed in below.
  const sc::TscTemplateOrigin reading = FReadOrigin;
  const bool direct = FLoadDepth <= 1;
  {
    const TLoadDepth within(FLoadDepth);
    if (OnLoadTemplate) {
      // The host reads the parent; what it reads comes from its own file
      // (LoadFromFile names it) or from a stream, not from the file being
      // read here.
      Guarded(FLoadingFileName, String(), [&] { OnLoadTemplate(this, value); });
    } else {
      String name = value;
      if (name.length() >= 2 && !IsAbsolutePath(name)) {
        // Beside the report's file, or beside the file being read.
        const String folder =
            rtl::ExtractFilePath(FFileName.isEmpty() ? FLoadingFileName : FFileName);
        const String beside = folder + name;
        name = rtl::FileExists(beside) ? beside : GetApplicationFolder() + name;
      }
      // A parent that is one of the templates being read would be read
      // again and again.
      const String key = InheritFileKey(name);
      for (size_t i = 0; i < gInheritChain.size(); ++i) {
        if (gInheritChain[i].isEmpty() || InheritFileKey(gInheritChain[i]) != key) continue;
        refuse(QStringLiteral("Parent report \"%1\" is not read: the templates inherit from each "
                              "other in a circle: %2")
                   .arg(value, InheritChainText(gInheritChain, i, name)));
        return;
      }
      // A script that names a parent template reads that file.
      sc::CheckScriptAccess(sc::TscAccessKind::ReadFile, name);
      const QFileInfo file(name);
      // Only a regular file holds a template (a device would never end).
      if (file.exists() && !file.isFile()) {
        refuse(QStringLiteral("Parent report \"%1\" is not read: %2 is not a regular file")
                   .arg(value, name));
        return;
      }
      // A template being read that names a parent reads that file too: one
      // from elsewhere is asked about a parent outside its folder (a path
      // that climbs out of it, or leads anywhere else) as its script is
      // about a file it reads, unless the parent is one of the program's own
      // templates or lies in the program's folder (nor is a copy the program
      // makes of a report asked about).
      const auto within = [&name](const String& folder) {
        return !folder.isEmpty() && !rptFileWithinFolder(name, folder).isEmpty();
      };
      if (!attached && !ReadingCopy() && file.exists() && !within(rtl::ExtractFilePath(naming)) &&
          !within(GetApplicationFolder()) && !sc::TemplateOriginOf(name).OwnTemplate &&
          !sc::AllowTemplateAccess(FReadOrigin, sc::TscAccessKind::ReadFile,
                                   QDir::cleanPath(file.absoluteFilePath()))) {
        refuse(QStringLiteral("Parent report \"%1\" is not read: reading files is not allowed "
                              "for %2")
                   .arg(value, naming.isEmpty() ? QStringLiteral("this report template") : naming));
        return;
      }
      // What the parent's read finds wrong is said of the parent (the error
      // lines are kept sorted: the new ones are told by their text).
      QSet<String> before;
      for (int i = 0; i < Errors().Count(); ++i) before.insert(Errors()[i]);
      const bool loading = FIsLoading;
      Guarded(FIsLoading, loading, [&] { LoadFromFile(name, false); });
      QStringList added;
      for (int i = Errors().Count() - 1; i >= 0; --i) {
        if (before.contains(Errors()[i])) continue;
        added << Errors()[i];
        Errors().Delete(i);
      }
      for (const String& line : added)
        Errors().Add(QStringLiteral("Parent report \"%1\": %2").arg(name, line));
    }
  }
  // What the parent read brought: its file and the parents read within it.
  // A parent that could not be read leaves the report as it was.
  const sc::TscTemplateOrigin parentOrigin = FReadOrigin;
  FReadOrigin = sc::LeastTrusted(reading, parentOrigin);

  auto parent = std::make_unique<TrptReport>(nullptr);
  parent->FEngineOptions->AssignThreadProps(FEngineOptions.get());
  parent->FFileName = FFileName;
  parent->OnLoadTemplate = OnLoadTemplate;
  parent->FScript->OnGetUnit = FScript->OnGetUnit;
  parent->FCopyOnly = true;
  parent->AssignAll(this);
  parent->FScriptText->Assign(*FScriptText);
  parent->FScriptLanguage = FScriptLanguage;
  parent->FVariables->Assign(FVariables.get());
  parent->FStyles->Assign(FStyles.get());
  for (int i = 0; i < parent->PagesCount(); ++i) {
    TrptComponent* page = parent->Pages(i);
    if (rtl::IsPublishedProp(page, QStringLiteral("PaperSize")))
      rtl::SetOrdProp(page, QStringLiteral("PaperSize"), 256);
  }
  // The parent's script runs as the parent's own code (its procedures and
  // the events of the objects it brought), the report's script as the
  // report's; but the two are one program: each calls the other's
  // procedures and shares its variables. So each runs under the least
  // trusted origin of the two. A template beside the program inheriting
  // from one elsewhere does not make the other's code trusted (both ask,
  // naming the parent), and one from elsewhere inheriting from the
  // program's own cannot have the trusted parent do its work (both ask,
  // naming the template itself). Two templates from elsewhere keep their
  // own names and answers. A parent of a parent counts as part of the
  // parent: its content is merged into the parent's copy.
  if (direct) {
    const sc::TscTemplateOrigin own = FScript->TemplateOrigin();
    parent->FScript->SetTemplateOrigin(sc::LeastTrusted(parentOrigin, own));
    FScript->SetTemplateOrigin(sc::LeastTrusted(own, parentOrigin));
  }
  FParentReportObject = std::move(parent);

  FFileName = fileName;
  for (int i = 0; i < FVariables->Count(); ++i) FVariables->Items(i)->IsInherited = true;
  for (int i = 0; i < FStyles->Count(); ++i)
    static_cast<TrptCollectionItem*>(FStyles->Items(i))->IsInherited = true;
  for (TrptComponent* obj : AllObjects()) obj->SetIsAncestor(true);
  SetIsAncestor(true);
  FParentReport = value;
  Serializer = serializer;
}

String TrptReport::InheritedScript(const String& oldScript) const {
  // Each language's own line comment, so the old script cannot end the
  // comment early whatever it contains.
  const String type = FScript->SyntaxType().isEmpty() ? FScriptLanguage : FScript->SyntaxType();
  String mark;
  if (type == u"PascalScript" || type == u"R++Everaz" || type == u"JScript")
    mark = QStringLiteral("//");
  else if (type == u"ZudivIdurev")
    mark = QStringLiteral("'");
  String text = QStringLiteral("\r\n") + mark +
                QStringLiteral("**********Script from parent report**********\r\n");
  const QStringList lines = oldScript.split(QStringLiteral("\r\n"));
  for (const String& line : lines) text += mark + line + QStringLiteral("\r\n");
  return text;
}

void TrptReport::InheritObjects(TrptReport* copy, bool deleteMode,
                                const std::vector<TrptObjectReference>& references) {
  // References between the copied objects wait until every object exists;
  // a reference to an object that had to take a new name follows it.
  TrptXMLSerializer serializer(nullptr);
  serializer.Owner = this;
  std::map<String, String> renamed;  // old name in lower case -> new name
  std::function<void(TrptComponent*, TrptComponent*)> walk = [&](TrptComponent* from,
                                                                 TrptComponent* into) {
    const std::vector<TrptComponent*> children = from->Objects().List();
    for (TrptComponent* src : children) {
      TrptComponent* target = FindObject(src->Name());
      TrptComponent* next = nullptr;
      if (target && IsPage(target) && IsPage(src)) {
        next = target;
      } else {
        String name = src->Name();
        if (target) {
          if (deleteMode) continue;
          name.clear();
        }
        auto* created = static_cast<TrptComponent*>(src->ClassType()->CreateInstance(this));
        // Made a child of the report; pages stay there.
        if (into != this) created->SetParent(into);
        serializer.XMLToObj(serializer.ObjToXML(src), created);
        if (name.isEmpty() || FindObject(name)) {
          created->CreateUniqueName();
          if (!src->Name().isEmpty()) renamed[src->Name().toLower()] = created->Name();
        } else {
          created->SetName(name);
        }
        if (auto* ds = dynamic_cast<TrptDataSet*>(created))
          if (!FDataSets->Find(ds)) FDataSets->Add(ds);
        next = created;
      }
      walk(src, next);
    }
  };
  walk(copy, this);
  for (TrptFixupItem& fixup : serializer.Fixups())
    if (auto it = renamed.find(fixup.Value.toLower()); it != renamed.end())
      fixup.Value = it->second;
  serializer.FixupReferences();
  auto current = [&](const String& name) {
    auto it = renamed.find(name.toLower());
    return FindObject(it == renamed.end() ? name : it->second);
  };
  for (const TrptObjectReference& ref : references) {
    TrptComponent* obj = current(ref.Object);
    TrptComponent* target = current(ref.Target);
    // A skipped duplicate keeps the template's object and its references.
    if (obj && target && !obj->IsAncestor()) rtl::SetObjectProp(obj, ref.Property, target);
  }

  for (int i = 0; i < copy->FVariables->Count(); ++i) {
    TrptVariable* v = copy->FVariables->Items(i);
    String name = v->Name();
    if (FVariables->IndexOf(name) >= 0) {
      if (deleteMode) continue;
      name += QStringLiteral("_renamed");
    }
    TrptVariable* added = FVariables->Add();
    added->SetName(name);
    added->SetValue(v->Value());
  }
  for (int i = 0; i < copy->FStyles->Count(); ++i) {
    TrptStyleItem* s = copy->FStyles->Items(i);
    if (FStyles->Find(s->Name())) {
      if (deleteMode) continue;
      TrptStyleItem* added = FStyles->Add();
      added->Assign(s);
      added->SetName(s->Name() + QStringLiteral("_renamed"));
      continue;
    }
    FStyles->Add()->Assign(s);
  }
  for (int i = 0; i < copy->FDataSets->Count(); ++i) {
    TrptDataSet* ds = copy->FDataSets->Items(i)->DataSet();
    if (!ds) continue;
    if (FDataSets->Find(ds->UserName())) continue;
    if (auto* own = dynamic_cast<TrptDataSet*>(FindObject(ds->Name())))
      FDataSets->Add(own);
    else
      FDataSets->Add(ds);
  }
}

bool TrptReport::InheritFromTemplate(const String& templName, TrptInheriteMode inheriteMode) {
  auto expand = [](const String& name) {
    return name.length() >= 2 && (name.startsWith(u'.') || name.startsWith(rtl::PathDelim))
               ? rtl::ExpandFileName(name)
               : name;
  };
  if (expand(FFileName) == expand(templName)) return false;

  TrptReport copy(nullptr);
  copy.FCopyOnly = true;
  copy.AssignAll(this);
  copy.FScriptText->Assign(*FScriptText);
  copy.FScriptLanguage = FScriptLanguage;
  copy.FVariables->Assign(FVariables.get());
  copy.FStyles->Assign(FStyles.get());
  const String fileName = FFileName;
  const String folder = rtl::ExtractFilePath(rtl::ExpandFileName(FFileName));
  const String relative = IsAbsolutePath(templName) && !FFileName.isEmpty()
                              ? QDir(folder).relativeFilePath(templName)
                              : templName;

  // References between the report's own objects, by name, to be set again
  // on the re-created objects.
  std::vector<TrptObjectReference> references;
  for (TrptComponent* obj : AllObjects())
    for (const rtl::TPropInfo* prop : rtl::GetPropList(obj->ClassType(), {rtl::tkClass})) {
      if (!prop->Readable() || !prop->Writable()) continue;
      auto* target = dynamic_cast<TrptComponent*>(rtl::GetObjectProp(obj, *prop));
      if (target && target->Report() == this && !target->Name().isEmpty() && !obj->Name().isEmpty())
        references.push_back({obj->Name(), prop->Name, target->Name()});
    }

  // Objects of the report are re-created below; the template brings its own.
  TrptComponent::Clear();
  FVariables->Clear();
  FStyles->Clear();
  FDataSets->Clear();
  SetParentReport(relative);
  FFileName = fileName;

  bool clash = false;
  for (TrptComponent* obj : copy.AllObjects())
    if (!IsPage(obj)) {
      TrptComponent* same = FindObject(obj->Name());
      if (same && !IsPage(same)) clash = true;
    }

  bool deleteMode = inheriteMode == imDelete;
  bool proceed = true;
  if (clash && inheriteMode == imDefault) {
    proceed = InheritErrorQuery() && InheritErrorQuery()(deleteMode);
  }
  if (!proceed) {
    SetParentReport(String());
    TrptComponent::Clear();
    AssignAll(&copy);
    FScriptText->Assign(*copy.FScriptText);
    FVariables->Assign(copy.FVariables.get());
    FStyles->Assign(copy.FStyles.get());
    FFileName = fileName;
    return false;
  }

  const String oldScript = copy.FScriptText->Text();
  InheritObjects(&copy, deleteMode, references);
  rtl::TStringList script;
  script.SetText(FScriptText->Text() + InheritedScript(oldScript));
  FScriptText->Assign(script);
  RebindDataSets();
  return true;
}

// ----------------------------------------------------------- preparation ---

bool TrptReport::PrepareReport(bool clearLastReport) {
  CheckNotServing();
  // The template's objects, the main script's run included, are the engine's.
  const TrptReportInUse inUse(this);
  // Nested preparations (a script preparing again) keep the outer clock.
  const bool outer = !FPreparing;
  if (outer) {
    FPreparing = std::make_unique<QElapsedTimer>();
    FPreparing->start();
  }
  struct EndPreparing {
    TrptReport* Self;
    bool Outer;
    ~EndPreparing() {
      if (!Outer) return;
      Self->FScriptProgress.reset();
      Self->FPreparing.reset();
      Self->EndRunInPreview();
    }
  } endPreparing{this, outer};
  if (clearLastReport && FPreviewPages) FPreviewPages->Clear();
  Errors().Clear();
  SetTerminated(false);
  FScript->SetTerminated(false);
  bool result = false;

  for (int i = 0; i < FDataSets->Count(); ++i)
    if (!FDataSets->Items(i)->DataSet())
      Errors().Add(
          rtl::Format(rptResourceText("clDSNotExist"), {FDataSets->Items(i)->DataSetName()}));

  if (Errors().Count() == 0) {
    const String password = FReportOptions->Password;
    std::unique_ptr<rtl::TStream> saved;
    String tempFile;
    rtl::Integer splicingLine = FPrintOptions->SplicingLine;
    const bool destroyForms = FEngineOptions->DestroyForms;
    if (destroyForms) {
      if (FEngineOptions->UseFileCache) {
        tempFile = rptCreateTempFileInDir(FEngineOptions->TempDir);
        saved = std::make_unique<rtl::TFileStream>(tempFile, rtl::fmCreate);
      } else {
        saved = std::make_unique<rtl::TMemoryStream>();
      }
      FReportOptions->Password.clear();
      SaveToStream(*saved, true, false, false);
    }

    {
      // The run's one memory budget and stop; the template read back below
      // is no part of it.
      TrptRunGuard run(this);
      try {
        run.Run([&] {
          if (OnBeginDoc) OnBeginDoc(this);
          if (!PrepareScript()) return;
          if (OnAfterScriptCompile) OnAfterScriptCompile(this);
          if (FScript->Statement() && FScript->Statement()->Count() > 0) FScript->Execute();
          if (FTerminated) return;
          if (!FEngine) {
            Errors().Add(QStringLiteral("No report engine is installed"));
          } else if (FEngine->Run(true, false, nullptr)) {
            if (OnEndDoc) OnEndDoc(this);
            result = true;
          }
        });
      } catch (const rtl::Exception& e) {
        String line = e.Message();
        if (!FScript->ErrorPos().isEmpty()) line += QStringLiteral(" ") + FScript->ErrorPos();
        Errors().Add(line);
      }
      // Whatever caught the want of memory on its way (an expression's
      // error, a script's except part), the run tells it once.
      if (run.OutOfMemory()) {
        result = false;
        Errors().SetText(run.OutOfMemoryMessage());
      }
      // A run that ran out of memory gives back what its script held.
      if (outer && (run.OutOfMemory() || sc::ScriptOutOfMemory(FScript.get())))
        sc::ReleaseScriptMemory(FScript.get());
    }

    if (destroyForms) {
      const String errors = Errors().Text();
      saved->SetPosition(0);
      const TrptDuplexMode duplex = FPrintOptions->Duplex;
      try {
        Guarded(FReloading, true, [&] { LoadFromStream(*saved); });
      } catch (...) {
        FReportOptions->Password = password;
        FPrintOptions->SplicingLine = splicingLine;
        throw;
      }
      FReportOptions->Password = password;
      FPrintOptions->SplicingLine = splicingLine;
      FPrintOptions->Duplex = duplex;
      saved.reset();
      if (!tempFile.isEmpty()) rtl::DeleteFile(tempFile);
      Errors().SetText(errors);
    }
  }

  if (!Errors().Text().isEmpty()) {
    result = false;
    // An ending program shows no box that would wait for an answer. A run
    // stopped on request (the progress window's Cancel, the preview's,
    // Terminated set) fails without a message: the lines its stop left
    // where a script or an expression was running when it came ("Memo1:
    // Script stopped: the run was cancelled") stay in the errors, but the
    // user who pressed Cancel is told of no error.
    if (!rptProgramEnding() && !FTerminated) ReportErrors();
  }
  return result;
}

bool TrptReport::PrepareScript(TrptReport* activeReport) {
  TrptReport* active = activeReport ? activeReport : this;
  TrptReport* parent = FParentReportObject.get();
  if (!FSaveParentScriptSet ||
      (parent && FScript->Parent() != parent->Script() && FScript->Parent() != FSaveParentScript)) {
    FSaveParentScript = FScript->Parent();
    FSaveParentScriptSet = true;
  }
  if (parent) {
    parent->FSaveParentScript = FSaveParentScript;
    parent->FSaveParentScriptSet = true;
    for (int i = 0; i < FScript->Count(); ++i) {
      auto* m = dynamic_cast<sc::TscMethodHelper*>(FScript->Items(i));
      if (m && m->AddedBy() == kAddFunctionTag && !parent->FScript->Find(m->Name()))
        parent->AddFunction(m->Syntax(), m->Category(), m->Description());
    }
    parent->OnUserFunction = OnUserFunction;
    if (!parent->PrepareScript(active)) {
      Errors().Add(rtl::Format(rptResourceText("clScrError"),
                               {QStringLiteral("Parent report: ") + FParentReport +
                                    QStringLiteral(" Line: ") + parent->Script()->ErrorPos(),
                                parent->Script()->ErrorMsg()}));
      return false;
    }
  }

  FExpressionCache->Clear();
  FExpressionCache->SetScriptLanguage(FScriptLanguage);
  if (FEngine) FEngine->NotifyList().clear();
  FScript->ClearItems(active);
  FLocalValueItem = nullptr;
  FSelfValueItem = nullptr;

  FScript->SetAddedBy(active);
  FScript->SetMainProg(true);
  FScript->SetParent(parent ? parent->Script() : FSaveParentScript);
  struct ClearMark {
    sc::TscScript* script;
    ~ClearMark() { script->SetAddedBy(nullptr); }
  } clearMark{FScript.get()};

  std::vector<std::pair<String, rtl::TObject*>> objects;
  for (TrptComponent* obj : AllObjects()) {
    TrptComponent* target = active == this ? obj : active->FindObject(obj->Name());
    if (!target) continue;
    target->FIsDesigning = false;
    target->BeforeStartReport();
    if (!obj->IsAncestor() && !obj->Name().isEmpty()) objects.emplace_back(obj->Name(), target);
  }
  FScript->AddObjects(objects);

  FScript->AddObject(QStringLiteral("Report"), active);
  FScript->AddObject(QStringLiteral("PreviewPages"), active->FPreviewPages);
  FScript->AddObject(QStringLiteral("Engine"), active->FEngine.get());
  FScript->AddObject(QStringLiteral("Outline"),
                     active->FPreviewPages ? active->FPreviewPages->Outline() : nullptr);
  FScript->AddVariable(QStringLiteral("Value"), QStringLiteral("Variant"), rtl::Null());
  FScript->AddVariable(QStringLiteral("Self"), QStringLiteral("TObject"),
                       Variant(static_cast<rtl::TObject*>(nullptr)));
  AddReportFunctions();
  FLocalValueItem = FScript->Find(QStringLiteral("Value"));
  FSelfValueItem = FScript->Find(QStringLiteral("Self"));

  FScript->Lines().Assign(*FScriptText);
  FScript->SetSyntaxType(FScriptLanguage);
  const bool compiled = FScript->Compile();
  if (!compiled)
    Errors().Add(
        rtl::Format(rptResourceText("clScrError"), {FScript->ErrorPos(), FScript->ErrorMsg()}));
  return compiled;
}

// Added once and kept while the script keeps them: a compile does not
// parse their declarations again. A script cleared of its items, or one
// where another function of the name was added since, gets the whole set
// again.
void TrptReport::AddReportFunctions() {
  bool inPlace = true;
  for (const char* name : kReportFunctionNames) {
    const sc::TscCustomVariable* item = FScript->FindLocal(QLatin1String(name));
    if (!item || item->AddedBy() != kReportFunctionsTag) {
      inPlace = false;
      break;
    }
  }
  if (inPlace) return;
  FScript->RemoveItems(kReportFunctionsTag);
  const void* previous = FScript->AddedBy();
  FScript->SetAddedBy(kReportFunctionsTag);
  FScript->AddMethod(
      QString::fromLatin1(kReportFunctionSyntax[0]),
      sc::TscCallMethodNewEvent([this](rtl::TObject*, const rtl::TClassInfo*, const String&,
                                       sc::TscMethodHelper* c) { return ScriptGet(c); }));
  FScript->AddMethod(QString::fromLatin1(kReportFunctionSyntax[1]),
                     sc::TscCallMethodNewEvent([this](rtl::TObject*, const rtl::TClassInfo*,
                                                      const String&, sc::TscMethodHelper* c) {
                       FVariables->SetVariables(rtl::VarToStr(c->GetVParam(0)), c->GetVParam(1));
                       return Variant();
                     }));
  for (size_t i = 2; i < std::size(kReportFunctionSyntax); ++i)
    FScript->AddMethod(QString::fromLatin1(kReportFunctionSyntax[i]),
                       sc::TscCallMethodNewEvent(
                           [this](rtl::TObject*, const rtl::TClassInfo*, const String& name,
                                  sc::TscMethodHelper* c) { return MacroHandler(name, c); }));
  FScript->SetAddedBy(previous);
}

bool TrptReport::PreparePage(TrptComponent* page) {
  if (!FEngine) return false;
  FEngine->NotifyList().clear();
  const TrptReportInUse inUse(this);
  return FEngine->Run(false, false, page);
}

void TrptReport::ShowReport(bool clearLastReport) {
  if (FEngine && FEngine->Running) return;
  if (FOldStyleProgress && FScript->ProgRunning())
    throw rtl::Exception(QStringLiteral("Rebuild itself from the script is not allowed!"));
  if (clearLastReport && FPreviewPages) FPreviewPages->Clear();
  if (!FOldStyleProgress) {
    FTimer->start();
    ShowPreparedReport();
    // A preview shown modally is closed again by now: whatever its timer
    // did not start yet must not start after it.
    if (FPreviewOptions->Modal && PreviewShower()) FTimer->stop();
    FDeferredForPreview = FPreviewForm != nullptr;
    return;
  }
  if (!PrepareReport(false)) return;
  ShowPreparedReport();
}

void TrptReport::DeferredPrepare() {
  if (FScript->ProgRunning() || FServing) return;  // fires again
  FTimer->stop();
  if (FDeferredForPreview && !FPreviewForm) return;
  FDeferredForPreview = false;
  PrepareReport(false);
}

void TrptReport::ShowPreparedReport() {
  // A window opened before keeps its link: it still closes with the report.
  FPreviewForm = nullptr;
  if (FPreview) {
    // A preview control of the program's own shows the pages.
    if (TrptPreviewLink* link = rptPreviewLink(this)) link->Init(this, FPreviewPages);
    return;
  }
  const TrptPreviewShower& shower = PreviewShower();
  if (!shower) return;
  if (OnPreview) OnPreview(this);
  rtl::TComponent* form = shower(this, FPreviewOptions->Modal);
  if (form && !FPreviewOptions->Modal) {
    FPreviewForm = form;
    form->FreeNotification(this);
  }
}

TrptPictureCache* TrptReport::PreparedPicturesCache() const {
  auto* pages = dynamic_cast<TrptPreviewPages*>(FPreviewPages);
  return pages ? pages->PictureCache() : nullptr;
}

bool TrptReport::Print() { return FPreviewPages && FPreviewPages->Print(); }

bool TrptReport::Export(TrptCustomExportFilter* filter, const String& fileName) {
  return FPreviewPages && filter && FPreviewPages->Export(filter, fileName);
}

void TrptReport::SelectPrinter() {
  TrptPrinters* printers = GetPrinterList();
  const int index = printers ? printers->IndexOf(FPrintOptions->Printer) : -1;
  if (index >= 0) printers->SetPrinterIndex(index);
}

// -------------------------------------------------------------- designer ---

bool TrptReport::RunDesigner(bool modal, bool mdiChild, bool previewPage) {
  const TrptDesignerShower& shower = DesignerShower();
  if (!shower) {
    Errors().Clear();
    Errors().Add(QStringLiteral("No report designer is installed"));
    ReportErrors();
    return false;
  }
  FScript->ClearItems(this);
  if (!previewPage)
    for (TrptComponent* obj : AllObjects())
      if (rptIsKindOf(obj, "TrptCustomDBDataSet")) {
        obj->FIsDesigning = true;
        obj->BeforeStartReport();
      }
  FModified = false;
  rtl::TComponent* form = shower(this, modal, mdiChild, previewPage);
  if (form && !modal) SetDesigner(form);
  return true;
}

void TrptReport::SetDesigner(rtl::TComponent* value) {
  if (value == FDesigner) return;
  if (FDesigner) FDesigner->RemoveFreeNotification(this);
  FDesigner = value;
  if (FDesigner) FDesigner->FreeNotification(this);
}

void TrptReport::DesignReport(bool modal, bool mdiChild) {
  if (FDesigner) return;
  RunDesigner(modal, mdiChild, false);
}

void TrptReport::DesignReportInPanel(rtl::TComponent* panel) {
  if (FDesigner || !panel) return;
  const TrptPanelDesignerShower& shower = PanelDesignerShower();
  if (!shower) {
    Errors().Clear();
    Errors().Add(QStringLiteral("No report designer is installed"));
    ReportErrors();
    return;
  }
  // As for a designer window of its own, but the datasets stay as they are.
  FScript->ClearItems(this);
  FModified = false;
  if (rtl::TComponent* designer = shower(this, panel)) SetDesigner(designer);
}

bool TrptReport::DesignPreviewPage() {
  if (FDesigner || !RunDesigner(true, false, true)) return false;
  return FModified;
}

// ----------------------------------------------------------- connections ---

String TrptReport::EditConnection(const String& connection) {
  return OnEditConnection ? OnEditConnection(connection) : connection;
}

bool TrptReport::DoBeforeConnect(rtl::TComponent* database) {
  bool connect = true;
  if (OnBeforeConnect) OnBeforeConnect(database, connect);
  return connect;
}

void TrptReport::DoAfterDisconnect(rtl::TComponent* database) {
  if (OnAfterDisconnect) OnAfterDisconnect(database);
}

// ------------------------------------------------------------ evaluation ---

Variant TrptReport::Calc(const String& expression) {
  return Calc(expression, nullptr, TrptCalcCaller::Report);
}

Variant TrptReport::Calc(const String& expression, sc::TscScript* script, TrptCalcCaller caller) {
  if (!script) script = FScript.get();
  Variant value;
  if (LookupValue(expression, value)) return value;
  TrptExpressionError error;
  value = FExpressionCache->Calc(expression, error, script);
  if (error.Message.isEmpty()) return value;
  if (error.DivisionByZero && FEngineOptions->IgnoreDevByZero) return value;
  if (FEngineOptions->IgnoreExprError) return Variant(expression);
  String message = error.Message;
  if (caller == TrptCalcCaller::Script) {
    // A Calc reached from a script inside another Calc said it already:
    // one prefix however deep the calls went.
    const String prefix = rptResourceText("clErrorInExp");
    if (!message.startsWith(prefix)) message = prefix + message;
  } else {
    if (!CurObject.isEmpty()) message = CurObject + QStringLiteral(": ") + message;
    Errors().Add(message);
  }
  throw rtl::Exception(message);
}

Variant TrptReport::SysVariableValue(int index) {
  TrptCustomEngine* e = FEngine.get();
  TrptCustomPreviewPages* p = FPreviewPages;
  switch (index) {
    case 0:
      return e ? Variant(e->StartDate) : rtl::Null();
    case 1:
      return e ? Variant(e->StartTime) : rtl::Null();
    case 2:
      return p ? Variant(p->GetLogicalPageNo()) : rtl::Null();
    case 3:
      return p ? Variant(p->CurPage + 1) : rtl::Null();
    case 4:
      return p ? Variant(p->GetLogicalTotalPages()) : rtl::Null();
    case 5:
      return e ? Variant(e->TotalPages) : rtl::Null();
    case 6:
      return e ? Variant(e->CurLine) : rtl::Null();
    case 7:
      return e ? Variant(e->CurLineThrough) : rtl::Null();
    case 8:
      return rptSharedVariables() ? rptSharedVariables()->Variables(QStringLiteral("CopyName0"))
                                  : rtl::Null();
    case 9:
      return e ? Variant(e->CurTableRow) : rtl::Null();
    case 10:
      return e ? Variant(e->CurTableColumn) : rtl::Null();
    default:
      return rtl::Null();
  }
}

bool TrptReport::LookupValue(const String& name, Variant& value) {
  value = rtl::Null();
  TrptDataSet* ds = nullptr;
  String field;
  GetDatasetAndField(name, ds, field);
  if (ds && !field.isEmpty()) {
    value = ds->Value(field);
    if (FEngineOptions->ConvertNulls && rtl::VarIsNull(value)) {
      switch (ds->FieldType(field)) {
        case fftString:
          value = Variant(String());
          break;
        case fftBoolean:
          value = Variant(false);
          break;
        default:
          value = Variant(0);
      }
    }
    return true;
  }

  const int sys = FSysVariables.IndexOf(name);
  if (sys >= 0) {
    value = SysVariableValue(sys);
    return true;
  }

  Variant host;
  bool assigned = false;
  if (OnGetValue) {
    OnGetValue(name, host);
    assigned = !host.IsEmpty();
  }
  if (OnNewGetValue) {
    OnNewGetValue(this, name, host);
    assigned = !host.IsEmpty();
  }
  if (assigned) {
    value = host;
    return true;
  }

  if (FVariables->IndexOf(name) >= 0) {
    // Variables hold expressions; one that reaches itself again through
    // others is an error, not an endless descent.
    thread_local std::set<std::pair<const TrptReport*, String>> evaluating;
    const auto key = std::make_pair(static_cast<const TrptReport*>(this), name.toUpper());
    if (evaluating.count(key)) {
      const String message =
          rtl::Format(QStringLiteral("Variable \"%s\" refers to itself"), {name});
      Errors().Add(message);
      throw rtl::Exception(message);
    }
    const Variant stored = FVariables->Variables(name);
    if (rtl::VarIsStr(stored) && !rtl::VarToStr(stored).contains(QStringLiteral("\r\n"))) {
      evaluating.insert(key);
      struct Leave {
        std::set<std::pair<const TrptReport*, String>>& set;
        std::pair<const TrptReport*, String> key;
        ~Leave() { set.erase(key); }
      } leave{evaluating, key};
      value = Calc(rtl::VarToStr(stored));
    } else {
      value = stored;
    }
    return true;
  }

  if (TrptVariables* shared = rptSharedVariables(); shared && shared->IndexOf(name) >= 0) {
    value = shared->Variables(name);
    return true;
  }

  if (sc::TscCustomVariable* item = FScript->FindLocal(name)) {
    if (!dynamic_cast<sc::TscProcVariable*>(item) && !dynamic_cast<sc::TscMethodHelper*>(item)) {
      value = item->GetValue();
      return true;
    }
  }
  return false;
}

Variant TrptReport::ScriptGet(sc::TscMethodHelper* caller) {
  const String name = rtl::VarToStr(caller->GetVParam(0));
  Variant value;
  if (LookupValue(name, value)) return value;
  const int paren = int(name.indexOf(u'('));
  if (paren > 0) {
    const String fn = name.left(paren).trimmed().toUpper();
    if (fn == u"SUM" || fn == u"MIN" || fn == u"MAX" || fn == u"AVG" || fn == u"COUNT")
      return Calc(name, FScript.get(), TrptCalcCaller::Script);
  }
  if (FEngineOptions->IgnoreExprError) return Variant(name);
  Errors().Add(rptResourceText("clUnknownVar") + QStringLiteral(" ") + name);
  return rtl::Null();
}

Variant TrptReport::MacroHandler(const String& name, sc::TscMethodHelper* caller) {
  sc::TscScript* running = FScript->ProgRunning() ? FScript->ProgRunning() : FScript.get();
  auto param = [&](int i) { return rtl::VarToStr(caller->GetVParam(i)); };
  const String upper = name.toUpper();
  if (upper == u"IIF") {
    try {
      const Variant condition = Calc(param(0), running);
      return Calc(condition.AsBoolean() ? param(1) : param(2), running);
    } catch (const rtl::Exception& e) {
      // Not swallowed: the failing branch leaves its line in the errors.
      const String line =
          CurObject.isEmpty() ? e.Message() : CurObject + QStringLiteral(": ") + e.Message();
      Errors().Add(line);
      return Variant();
    }
  }
  // The aggregate's arguments are worked out without the running
  // procedure's name; the procedure gets it back for the rest of its call,
  // or its later expressions would be taken for the main program's.
  struct TProgNameBack {
    sc::TscScript* Script;
    String Name;
    ~TProgNameBack() {
      if (!Name.isEmpty()) Script->SetProgName(Name);
    }
  } nameBack{FScript.get(), FScript->ProgName()};
  if (!nameBack.Name.isEmpty()) FScript->SetProgName(String());
  auto evalOrZero = [&](int i) {
    const String text = param(i).trimmed();
    return text.isEmpty() ? Variant(0) : Calc(text, running);
  };
  String expression;
  Variant band, flags;
  if (upper == u"COUNT") {
    band = evalOrZero(0);
    flags = evalOrZero(1);
  } else {
    expression = param(0);
    band = evalOrZero(1);
    flags = evalOrZero(2);
  }
  if (!FEngine) return rtl::Null();
  TrptComponent* bandObject = nullptr;
  if (rtl::VarIsStr(band))
    bandObject = FindObject(rtl::VarToStr(band));
  else
    bandObject = dynamic_cast<TrptComponent*>(band.AsObject());
  return FEngine->GetAggregateValue(upper, expression, bandObject, int(flags.AsInteger()));
}

void TrptReport::AddFunction(const String& funcName, const String& category,
                             const String& description) {
  const void* previous = FScript->AddedBy();
  FScript->SetAddedBy(kAddFunctionTag);
  FScript->AddMethod(funcName,
                     sc::TscCallMethodEvent([this](rtl::TObject*, const rtl::TClassInfo*,
                                                   const String& methodName, Variant& params) {
                       return OnUserFunction ? OnUserFunction(methodName, params) : Variant();
                     }),
                     category, description);
  FScript->SetAddedBy(previous);
}

// --------------------------------------------------------------- datasets ---

namespace {

// `ALIAS."FIELD"` taken apart (an empty alias and field: no such form).
struct TSplitFieldName {
  String Name, Alias, Field;
  bool Split = false;
};

// The names split last, kept by the thread: a report's text objects ask for
// the same few fields on every row, and a name found here costs a compare
// instead of a search and two new strings.
const TSplitFieldName& SplitFieldName(const String& complexName) {
  constexpr size_t kKept = 8;
  thread_local TSplitFieldName kept[kKept];
  thread_local size_t next = 0;
  for (const TSplitFieldName& e : kept)
    if (e.Name == complexName) return e;
  TSplitFieldName& e = kept[next];
  next = (next + 1) % kKept;
  e.Name = complexName;
  e.Alias.clear();
  e.Field.clear();
  const int at = int(complexName.indexOf(QStringLiteral(".\"")));
  if (at >= 0) {
    e.Alias = complexName.left(at);
    e.Field = complexName.mid(at + 2);
    e.Field.chop(1);
  }
  e.Split = at >= 0;
  return e;
}

}  // namespace

void TrptReport::GetDatasetAndField(const String& complexName, TrptDataSet*& dataSet,
                                    String& field) {
  dataSet = nullptr;
  field.clear();
  const TSplitFieldName& split = SplitFieldName(complexName);
  if (!split.Split) return;
  dataSet = GetDataset(split.Alias);
  field = split.Field;
}

TrptDataSet* TrptReport::GetDataset(const String& alias) {
  TrptDataSetItem* item = FDataSets->Find(alias);
  return item ? item->DataSet() : nullptr;
}

String TrptReport::GetAlias(TrptDataSet* dataSet) {
  if (!dataSet) return String();
  if (FDataSets->Find(dataSet)) return dataSet->UserName();
  return rptResourceText("clDSNotIncl");
}

void TrptReport::GetDataSetList(rtl::TStrings& list, bool onlyDB) {
  for (int i = 0; i < FDataSets->Count(); ++i) {
    TrptDataSet* ds = FDataSets->Items(i)->DataSet();
    if (!ds) continue;
    if (onlyDB && rptIsKindOf(ds, "TrptUserDataSet")) continue;
    list.AddObject(ds->UserName(), ds);
  }
}

void TrptReport::GetActiveDataSetList(rtl::TStrings& list) {
  if (FEngineOptions->UseGlobalDataSetList) {
    rptGetDataSetList(list);
    return;
  }
  for (int i = 0; i < FEnabledDataSets->Count(); ++i)
    if (TrptDataSet* ds = FEnabledDataSets->Items(i)->DataSet()) list.AddObject(ds->UserName(), ds);
}

// ----------------------------------------------------------------- events ---

void TrptReport::DoNotifyEvent(rtl::TObject* obj, const String& eventName, bool runAlways) {
  if (eventName.isEmpty() || !(runAlways || (FEngine && FEngine->Running))) return;
  FScript->CallFunction(eventName, rtl::VarArrayOf({Variant(obj)}));
}

void TrptReport::DoParamEvent(const String& eventName, std::vector<Variant>& params,
                              bool runAlways) {
  if (eventName.isEmpty() || !(runAlways || (FEngine && FEngine->Running))) return;
  Variant array = rtl::VarArrayOf(params);
  FScript->CallFunction1(eventName, array);
  for (size_t i = 0; i < params.size(); ++i) params[i] = array[rtl::Integer(i)];
}

namespace {
// The script procedure of a component's event: printed objects keep it at
// hand; others publish it, if at all.
String EventProcedure(TrptComponent* component, const String& (TrptReportComponent::*field)() const,
                      const String& name) {
  if (auto* printed = rtl::CachedCast<TrptReportComponent>(component)) return (printed->*field)();
  return rtl::IsPublishedProp(component, name) ? rtl::GetStrProp(component, name) : String();
}
}  // namespace

void TrptReport::DoBeforePrint(TrptComponent* component) {
  if (OnBeforePrint) OnBeforePrint(component);
  DoNotifyEvent(component, EventProcedure(component, &TrptReportComponent::OnBeforePrint,
                                          QStringLiteral("OnBeforePrint")));
}

void TrptReport::DoAfterPrint(TrptComponent* component) {
  if (OnAfterPrint) OnAfterPrint(component);
  DoNotifyEvent(component, EventProcedure(component, &TrptReportComponent::OnAfterPrint,
                                          QStringLiteral("OnAfterPrint")));
}

// ------------------------------------------------------ preview pointer ---

void TrptReport::DoPreviewClick(TrptComponent* view, TrptMouseButton button, TrptShiftState shift,
                                bool& modified, TrptInteractiveEventsParams& eventParams,
                                bool dblClick) {
  view->MouseClick(dblClick, eventParams);
  if (auto* component = dynamic_cast<TrptReportComponent*>(view)) {
    const String& event = dblClick ? component->OnPreviewDblClick() : component->OnPreviewClick();
    std::vector<Variant> params{Variant(static_cast<rtl::TObject*>(view)), Variant(int(button)),
                                Variant(int(shift.Bits() & 0xFF)), Variant(modified)};
    DoParamEvent(event, params, true);
    if (!event.isEmpty()) modified = params[3].AsBoolean();
  }
  const auto& host = dblClick ? OnDblClickObject : OnClickObject;
  if (host) host(view, button, shift, modified);
}

void TrptReport::DoRefreshEvent(const String& eventName, TrptComponent* sender,
                                TrptInteractiveEventsParams& eventParams) {
  if (eventName.isEmpty()) return;
  std::vector<Variant> params{Variant(static_cast<rtl::TObject*>(sender)),
                              Variant(eventParams.Refresh)};
  DoParamEvent(eventName, params, true);
  eventParams.Refresh = params[1].AsBoolean();
}

void TrptReport::DoMouseEnter(TrptComponent* sender, TrptComponent* previousObject,
                              TrptInteractiveEventsParams& eventParams) {
  sender->MouseEnter(previousObject, eventParams);
  if (OnMouseEnter) OnMouseEnter(sender);
  if (auto* view = dynamic_cast<TrptView*>(sender))
    DoRefreshEvent(view->OnMouseEnter(), sender, eventParams);
}

void TrptReport::DoMouseLeave(TrptComponent* sender, int x, int y, TrptComponent* nextObject,
                              TrptInteractiveEventsParams& eventParams) {
  sender->MouseLeave(x, y, nextObject, eventParams);
  if (OnMouseLeave) OnMouseLeave(sender);
  if (auto* view = dynamic_cast<TrptView*>(sender))
    DoRefreshEvent(view->OnMouseLeave(), sender, eventParams);
}

void TrptReport::DoMouseUp(TrptComponent* sender, int x, int y, TrptMouseButton button,
                           TrptShiftState shift, TrptInteractiveEventsParams& eventParams) {
  sender->MouseUp(x, y, button, shift, eventParams);
  auto* view = dynamic_cast<TrptView*>(sender);
  if (!view || view->OnMouseUp().isEmpty()) return;
  std::vector<Variant> params{Variant(static_cast<rtl::TObject*>(sender)),
                              Variant(x),
                              Variant(y),
                              Variant(int(button)),
                              Variant(int(shift.Bits() & 0xFF)),
                              Variant(FModified)};
  DoParamEvent(view->OnMouseUp(), params, true);
  // The handler's Modified says whether the page changed.
  eventParams.Modified = params[5].AsBoolean();
}

// --------------------------------------------------------------- progress ---

void TrptReport::ServeWindows() {
  if (FEngineOptions->EnableThreadSafe || FServing || !QCoreApplication::instance()) return;
  // A run comes here for every row and every object it exports: the windows
  // are served a hundred times a second at most, which keeps them as lively
  // and spares a long run tens of thousands of event loop passes.
  const auto now = std::chrono::steady_clock::now();
  if (now - FServedAt < std::chrono::milliseconds(10)) return;
  FServedAt = now;
  Guarded(FServing, true, [] { QCoreApplication::processEvents(); });
  if (FProgress && FProgress->Terminated()) SetTerminated(true);
}

void TrptReport::ServeStopInput() {
  if (FEngineOptions->EnableThreadSafe || FServing || !QCoreApplication::instance()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - FServedAt < std::chrono::milliseconds(10)) return;
  FServedAt = now;
  Guarded(FServing, true, [] { rptServeStopInput(); });
  if (FProgress && FProgress->Terminated()) SetTerminated(true);
}

bool TrptReport::UsesProgressWindow(TrptProgressType progressType) const {
  // A preview attached to the report shows the progress of a run itself;
  // a run without one (for an export or a print) has the window.
  const bool previewShows = progressType == ptRunning && !FOldStyleProgress && rptPreviewLink(this);
  return FShowProgress && !previewShows;
}

// The progress window and the preview serve the windows as they show the
// progress: the report is busy meanwhile, as in ServeWindows.
void TrptReport::InternalOnProgressStart(TrptProgressType progressType) {
  if (FEngineOptions->EnableThreadSafe) return;
  Guarded(FServing, true, [&] {
    if (OnProgressStart) OnProgressStart(this, progressType, 0);
    if (UsesProgressWindow(progressType)) {
      FProgress.reset();
      FScriptProgress.reset();  // the run's own window takes over
      FProgress = rptCreateProgressWindow();
      if (FProgress) FProgress->Execute(String(), true);
    }
    if (progressType == ptRunning)
      if (TrptPreviewLink* link = rptPreviewLink(this)) {
        FPreviewShowsRun = !UsesProgressWindow(progressType);
        if (FPreviewShowsRun) FScriptProgress.reset();
        link->InternalOnProgressStart(this, progressType);
      }
  });
  ServeWindows();
}

void TrptReport::InternalOnProgress(TrptProgressType progressType, int progress) {
  if (FEngineOptions->EnableThreadSafe) return;
  Guarded(FServing, true, [&] {
    if (OnProgress) OnProgress(this, progressType, progress);
    if (FProgress && UsesProgressWindow(progressType)) {
      const char* text = "prRunning";
      if (progressType == ptExporting)
        text = "prExporting";
      else if (progressType == ptPrinting)
        text = "prPrinting";
      else if (FEngine && FEngine->DoublePass() && !FEngine->FinalPass)
        text = "prRunningFirst";
      FProgress->SetMessage(rtl::Format(rptResourceText(text), {rtl::Integer(progress)}));
      if (FProgress->Terminated()) SetTerminated(true);
    }
    if (progressType == ptRunning)
      if (TrptPreviewLink* link = rptPreviewLink(this))
        link->InternalOnProgress(this, progressType, progress);
  });
  ServeWindows();
}

void TrptReport::InternalOnProgressStop(TrptProgressType progressType) {
  if (FEngineOptions->EnableThreadSafe) return;
  Guarded(FServing, true, [&] {
    if (OnProgressStop) OnProgressStop(this, progressType, 0);
    if (UsesProgressWindow(progressType)) FProgress.reset();
    if (progressType == ptRunning) {
      FPreviewShowsRun = false;
      if (TrptPreviewLink* link = rptPreviewLink(this))
        link->InternalOnProgressStop(this, progressType);
    }
  });
  ServeWindows();
}

namespace {
// How long a preparation runs before its running script shows a progress
// window with Cancel.
constexpr qint64 kScriptProgressDelayMs = 500;
}  // namespace

void TrptReport::ServeRunningScript() {
  QCoreApplication* app = QCoreApplication::instance();
  // A report run on another thread has no windows to serve; it is stopped
  // through Terminated alone.
  if (app && QThread::currentThread() == app->thread() && !FEngineOptions->EnableThreadSafe &&
      !FServing) {
    ShowRunningScriptInPreview();
    TrptProgressWindow* window = FProgress ? FProgress.get() : FScriptProgress.get();
    // A preview showing the run has a Cancel of its own: no second window
    // (it would disable the preview, and its Cancel with it).
    TrptPreviewLink* preview = FPreviewShowsRun ? rptPreviewLink(this) : nullptr;
    const bool previewCancels = preview != nullptr;
    Guarded(FServing, true, [&] {
      if (!window && !previewCancels && FPreparing && FShowProgress &&
          FPreparing->elapsed() >= kScriptProgressDelayMs) {
        FScriptProgress = rptCreateProgressWindow();
        if (FScriptProgress) FScriptProgress->Execute(rptResourceText("prScript"), true);
        window = FScriptProgress.get();
      }
      if (preview) preview->InternalOnScriptRunning(this);
      // Without a window to press Cancel on, the user's input waits.
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(
          window || previewCancels ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    });
    if (window && window->Terminated()) SetTerminated(true);
  }
  if (rptProgramEnding()) {
    SetTerminated(true);
    throw sc::EScriptStopped(QStringLiteral("Script stopped: the program is ending"));
  }
  if (FTerminated)
    throw sc::EScriptStopped(QStringLiteral("Script stopped: the run was cancelled"));
}

void TrptReport::ShowRunningScriptInPreview() {
  if (FPreviewShowsRun || !FPreparing || FOldStyleProgress) return;
  TrptPreviewLink* link = rptPreviewLink(this);
  if (!link) return;
  FPreviewShowsRun = true;
  FScriptProgress.reset();
  Guarded(FServing, true, [&] { link->InternalOnProgressStart(this, ptRunning); });
}

void TrptReport::EndRunInPreview() {
  if (!FPreviewShowsRun) return;
  FPreviewShowsRun = false;
  TrptPreviewLink* link = rptPreviewLink(this);
  if (!link) return;
  // Called as the preparation ends, also while an error leaves it: the
  // preview's own trouble does not replace that error.
  try {
    Guarded(FServing, true, [&] { link->InternalOnProgressStop(this, ptRunning); });
  } catch (const rtl::Exception& e) {
    Errors().Add(e.Message());
  } catch (const std::exception& e) {
    Errors().Add(QString::fromUtf8(e.what()));
  }
}

void TrptReport::CheckNotServing() const {
  if (FServing) throw rtl::EInvalidOperation(QStringLiteral("The report is busy: it is running"));
}

void TrptReport::SetProgressMessage(const String& value, bool) {
  if (FEngineOptions->EnableThreadSafe) return;
  if (FProgress && FOldStyleProgress && FShowProgress && FEngine && FEngine->Running)
    FProgress->SetMessage(value);
  ServeWindows();
}

}  // namespace rpt
