#include "app/startup.h"

#include <QCoreApplication>
#include <cstddef>
#include <vector>

#include "app/chartform.h"
#include "app/dialogs/formeditname.h"
#include "app/dialogs/formkontakt.h"
#include "app/dialogs/infoform.h"
#include "app/dialogs/progresform.h"
#include "app/dialogs/pytform.h"
#include "app/mainform.h"
#include "app/programinstance.h"
#include "localisation/langclient.h"
#include "localisation/langengine.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/paintingthreads.h"
#include "platform/registry/registry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/heapwarmup.h"
#include "platform/ui/application.h"
#include "platform/ui/formloader.h"
#include "platform/ui/termsignals.h"
#include "report/designer/window/designerform.h"
#include "report/librarywindows/librarywindows.h"
#include "report/model/utils.h"
#include "report/script/scriptaccess.h"

namespace app {

String ProgramFolder() {
  const QByteArray env = qgetenv("KORVI_PROGRAM_DIR");
  if (!env.isEmpty()) return rtl::IncludeTrailingPathDelimiter(QString::fromLocal8Bit(env));
  return rtl::IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath());
}

namespace {
const char* const kLanguageCodes[] = {"en", "pl", "de", "fr", "es", "ru"};
}

int LanguageNumberOfISOCode(const String& isoCode) {
  for (int i = 0; i < 6; ++i) {
    if (isoCode == QLatin1String(kLanguageCodes[i])) return i;
  }
  return 0;
}

String LanguageCode(int number) {
  return QString::fromLatin1(kLanguageCodes[number >= 0 && number < 6 ? number : 0]);
}

namespace {

bool ClassKeyOpens(const String& key) {
  // One registry object per look-up, opened for reading only.
  reg::TRegistry registry(reg::KEY_READ);
  registry.SetRootKey(reg::HKEY_CLASSES_ROOT);
  return registry.OpenKeyReadOnly(key);
}

}  // namespace

TSpreadsheetPrograms DetectSpreadsheetPrograms() {
  TSpreadsheetPrograms found;
  found.OpenOffice = ClassKeyOpens(QStringLiteral("soffice.StarCalcDocument\\CurVer"));
  found.Excel = ClassKeyOpens(QStringLiteral("Excel.Application\\CurVer"));
  return found;
}

ui::TForm* FormEditName = nullptr;
ui::TForm* ProgresForm = nullptr;
ui::TForm* PytForm = nullptr;
ui::TForm* InfoForm = nullptr;
ui::TForm* FormKontakt = nullptr;

namespace {

// Makes the program's other windows when they are first asked for, while
// the main window CreateProgramWindows made lives (told by the main
// window's free notification).
class TWindowsOnFirstUse : public rtl::TComponent {
 public:
  TWindowsOnFirstUse() : rtl::TComponent(nullptr) {}

  void Serve(ui::TApplication* app, rtl::TComponent* mainWindow) {
    Stop();
    FApp = app;
    FMainWindow = mainWindow;
    FreeNotification(mainWindow);
  }
  void Stop() {
    if (FMainWindow) RemoveFreeNotification(FMainWindow);
    FApp = nullptr;
    FMainWindow = nullptr;
  }
  ui::TApplication* App() const { return FApp; }

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
    rtl::TComponent::Notification(component, operation);
    if (operation == rtl::opRemove && component == FMainWindow) {
      FApp = nullptr;
      FMainWindow = nullptr;
    }
  }

 private:
  ui::TApplication* FApp = nullptr;
  rtl::TComponent* FMainWindow = nullptr;
};

TWindowsOnFirstUse& WindowMaker() {
  static auto* maker = new TWindowsOnFirstUse;  // lives to the end of the process
  return *maker;
}

template <class T>
T* OnFirstUse(ui::TForm*& window) {
  if (!window)
    if (ui::TApplication* app = WindowMaker().App()) window = app->CreateForm<T>();
  return dynamic_cast<T*>(window);
}

// The descriptions of the windows made on first use, checked at the start
// so that a damaged one ends the start, as it did when every window was
// made then.
void CheckLaterWindows() {
  TWykresForm::RegisterUsedClasses();
  const struct {
    const rtl::TClassInfo* Class;
    const char* Description;
  } windows[] = {
      {TFormEditName::StaticClass(), "formeditname"}, {TWykresForm::StaticClass(), "chartform"},
      {TProgresForm::StaticClass(), "progresform"},   {TPytForm::StaticClass(), "pytform"},
      {TInfoForm::StaticClass(), "infoform"},         {TFormKontakt::StaticClass(), "formkontakt"},
  };
  for (const auto& w : windows)
    ui::CheckFormFile(w.Class, ui::FormFile(QString::fromLatin1(w.Description)));
}

}  // namespace

void CreateProgramWindows(ui::TApplication* app) {
  app->CreateForm(&VudeZezADIzor);
  // Every translated window serves the main window's one engine.
  localisation::TLangKitCPC::SetDefaultEngine(VudeZezADIzor->LangKitEngine1);
  CheckLaterWindows();
  WindowMaker().Serve(app, VudeZezADIzor);
}

TFormEditName* NameEntryWindow() { return OnFirstUse<TFormEditName>(FormEditName); }

TWykresForm* ChartWindow() {
  if (!WykresForm)
    if (ui::TApplication* app = WindowMaker().App()) app->CreateForm(&WykresForm);
  return WykresForm;
}

TProgresForm* ProgressWindow() { return OnFirstUse<TProgresForm>(ProgresForm); }
TPytForm* QuestionWindow() { return OnFirstUse<TPytForm>(PytForm); }
TInfoForm* MessageWindow() { return OnFirstUse<TInfoForm>(InfoForm); }

TFormKontakt* ContactWindow() {
  const bool made = FormKontakt != nullptr;
  TFormKontakt* contact = OnFirstUse<TFormKontakt>(FormKontakt);
  if (contact && !made) contact->ActLangNbr = [] { return VudeZezADIzor->GetActLangNbr(); };
  return contact;
}

namespace {

// Frees the forms `app` made after its first `before` components, last
// first, and forgets them.
void FreeProgramWindows(ui::TApplication* app, int before) {
  WindowMaker().Stop();
  std::vector<ui::TCustomForm*> forms;
  for (int i = before; i < app->ComponentCount(); ++i)
    if (auto* form = dynamic_cast<ui::TCustomForm*>(app->Components(i))) forms.push_back(form);
  VudeZezADIzor = nullptr;
  WykresForm = nullptr;
  FormEditName = ProgresForm = PytForm = InfoForm = FormKontakt = nullptr;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->Free();
}

}  // namespace

const rpt::TrptLibraryServices& StartReportLibrary() {
  // The report library finds its language tables and pictures in the
  // program's folder.
  rpt::rptSetAppDir(ProgramFolder());
  const rpt::TrptLibraryServices& services = rpt::rptStartLibraryWindows();
  // The preview's Edit button and "Show template" open the designer.
  rpt::rptInstallDesignerWindow();
  // The templates the program brought lie beside it; their scripts run as
  // they are.
  sc::AddOwnTemplateFolder(ProgramFolder());
  return services;
}

void StartEarlyPreparation() {
  // Fontconfig's configuration first: the longest of the preparations (some
  // 10 ms of reading the system's configuration files), which the window's
  // first text waits for, so it starts before the heap's preparation
  // rather than after it.
  gfx::StartFontConfiguration();
  // About 3 MiB of the heap are in use at the first paint, and the window's
  // pixel buffer at its designed size (1411 x 662 pixels) is 3.6 MiB, which
  // the heap serves too while below 4 MiB.
  constexpr std::size_t kMiB = std::size_t(1) << 20;
  rtl::StartHeapWarmUp(6 * kMiB, 4 * kMiB);
  // The toolkit's painter works with one thread of its own until the main
  // window's start-up is done (TVudeZezADIzor::FinishStartup).
  gfx::HoldPaintingThreads();
}

int RunProgram(ui::TApplication* app) {
  // One copy of the program per database: a later copy brings the first
  // one's window forward, says so and ends.
  TProgramInstance instance(ProgramFolder() + QStringLiteral("QMbase.fb"));
  if (!instance.Claim()) {
    String message = instance.ContactRunning();
    if (message.isEmpty()) message = QString::fromUtf8(TVudeZezADIzor::AlreadyRunningText);
    app->ShowException(rtl::Exception(message));
    return 0;
  }
  instance.Ready = [] { return VudeZezADIzor && VudeZezADIzor->StartedUp(); };
  instance.OnContact = [] { return VudeZezADIzor->ComeForward(); };
  // The report library starts with the main window's start-up, after its
  // first paint (TVudeZezADIzor::StartReports).
  const int before = app->ComponentCount();
  int code = 0;
  try {
    CreateProgramWindows(app);
    const ui::TTerminationSignals closeOnSignals;
    app->Run();
  } catch (...) {
    ui::HandleCurrentException(app);
    code = 1;
  }
  try {
    FreeProgramWindows(app, before);
  } catch (...) {
    ui::HandleCurrentException(app);
    code = 1;
  }
  return code;
}

}  // namespace app
