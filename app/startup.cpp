#include "app/startup.h"

#include <QCoreApplication>

#include "app/chartform.h"
#include "app/mainform.h"
#ifdef KORVI_HAVE_DIALOGS
#include "app/dialogs/formeditname.h"
#include "app/dialogs/formkontakt.h"
#include "app/dialogs/infoform.h"
#include "app/dialogs/progresform.h"
#include "app/dialogs/pytform.h"
#endif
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

#ifndef KORVI_HAVE_DIALOGS
namespace {

// A window whose contents are still to come: its caption only.
class TShellForm : public ui::TForm {
 public:
  TShellForm(rtl::TComponent* owner, const char* name, const char* caption) : ui::TForm(owner) {
    SetName(QString::fromLatin1(name));
    SetCaption(QString::fromLatin1(caption));
    EnsureCreated();
  }
};

template <const char* FormName, const char* FormCaption>
class TShell : public TShellForm {
 public:
  explicit TShell(rtl::TComponent* owner) : TShellForm(owner, FormName, FormCaption) {}
};

constexpr char kEditName[] = "FormEditName", kEditNameCaption[] = "Name";
constexpr char kProgres[] = "ProgresForm", kProgresCaption[] = "Progress";
constexpr char kPyt[] = "PytForm", kPytCaption[] = "Question";
constexpr char kInfo[] = "InfoForm", kInfoCaption[] = "Information";
constexpr char kKontakt[] = "FormKontakt", kKontaktCaption[] = "Contact us";

}  // namespace

#endif

void CreateProgramWindows(ui::TApplication* app) {
  app->CreateForm(&VudeZezADIzor);
#ifdef KORVI_HAVE_DIALOGS
  FormEditName = app->CreateForm<TFormEditName>();
  app->CreateForm(&WykresForm);
  ProgresForm = app->CreateForm<TProgresForm>();
  PytForm = app->CreateForm<TPytForm>();
  InfoForm = app->CreateForm<TInfoForm>();
  auto* kontakt = app->CreateForm<TFormKontakt>();
  kontakt->ActLangNbr = [] { return VudeZezADIzor->GetActLangNbr(); };
  FormKontakt = kontakt;
#else
  FormEditName = app->CreateForm<TShell<kEditName, kEditNameCaption> >();
  app->CreateForm(&WykresForm);
  ProgresForm = app->CreateForm<TShell<kProgres, kProgresCaption> >();
  PytForm = app->CreateForm<TShell<kPyt, kPytCaption> >();
  InfoForm = app->CreateForm<TShell<kInfo, kInfoCaption> >();
  FormKontakt = app->CreateForm<TShell<kKontakt, kKontaktCaption> >();
#endif
}

}  // namespace app
