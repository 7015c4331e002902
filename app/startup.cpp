#include "app/startup.h"

#include <QCoreApplication>

#include "app/chartform.h"
#include "app/mainform.h"
#include "app/dialogs/formeditname.h"
#include "app/dialogs/formkontakt.h"
#include "app/dialogs/infoform.h"
#include "app/dialogs/progresform.h"
#include "app/dialogs/pytform.h"
#include "localisation/langclient.h"
#include "localisation/langengine.h"
#include "platform/registry/registry.h"
#include "platform/rtl/fileutils.h"
#include "platform/ui/application.h"

namespace app {

String ProgramFolder() {
  const QByteArray env = qgetenv("KORVI_PROGRAM_DIR");
  if (!env.isEmpty()) return rtl::IncludeTrailingPathDelimiter(QString::fromLocal8Bit(env));
  return rtl::IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath());
}

int LanguageNumberOfISOCode(const String& isoCode) {
  static const char* const codes[] = {"en", "pl", "de", "fr", "es", "ru"};
  for (int i = 0; i < 6; ++i) {
    if (isoCode == QLatin1String(codes[i])) return i;
  }
  return 0;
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

void CreateProgramWindows(ui::TApplication* app) {
  app->CreateForm(&VudeZezADIzor);
  // Every translated window serves the main window's one engine.
  localisation::TLangKitCPC::SetDefaultEngine(VudeZezADIzor->LangKitEngine1);
  FormEditName = app->CreateForm<TFormEditName>();
  app->CreateForm(&WykresForm);
  ProgresForm = app->CreateForm<TProgresForm>();
  PytForm = app->CreateForm<TPytForm>();
  InfoForm = app->CreateForm<TInfoForm>();
  auto* kontakt = app->CreateForm<TFormKontakt>();
  kontakt->ActLangNbr = [] { return VudeZezADIzor->GetActLangNbr(); };
  FormKontakt = kontakt;
}

}  // namespace app
