// The designer window's texts from the library's string table, loaded at
// every show, and the View menu's language items: one per language table
// beside the program, the one last chosen checked.
#include "platform/rtl/custominifile.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerstrings.h"
#include "report/model/reportinifile.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The window's actions and menu items with the number of their text.
struct CaptionRow {
  const char* Component;
  const char* Resource;
};

const CaptionRow kCaptions[] = {
    {"NewReportCmd", "2419"},
    {"NewItemCmd", "2418"},
    {"OpenCmd", "2422"},
    {"SaveCmd", "2423"},
    {"SaveAsCmd", "2424"},
    {"ExitCmd", "2428"},
    {"CutCmd", "2407"},
    {"CopyCmd", "2408"},
    {"PasteCmd", "2409"},
    {"DeleteCmd", "2412"},
    {"SelectAllCmd", "2414"},
    {"SelectAllOfTypeCmd", "6300"},
    {"EditCmd", "2415"},
    {"BringToFrontCmd", "2416"},
    {"SendToBackCmd", "2417"},
    {"GroupCmd", "2410"},
    {"UngroupCmd", "2411"},
    {"FindCmd", "2380"},
    {"ReplaceCmd", "2382"},
    {"FindNextCmd", "2381"},
    {"NewPageCmd", "2420"},
    {"NewDialogCmd", "2421"},
    {"DeletePageCmd", "2413"},
    {"PageSettingsCmd", "2426"},
    {"PreviewCmd", "2427"},
    {"VariablesCmd", "2425"},
    {"ReportOptionsCmd", "2385"},
    {"ReportStylesCmd", "2386"},
    {"ReportDataCmd", "2384"},
    {"FileMenu", "2378"},
    {"EditMenu", "2379"},
    {"ViewMenu", "2387"},
    {"ReportMenu", "2383"},
    {"ConnectionsMI", "2474"},
    {"SelectAllOfTypeOnPageMI", "6301"},
    {"DesignerOptionsMI", "2400"},
    {"LanguageMI", "2475"},
};

// The value the chosen language is kept in.
const char* const kLanguageKey = "\\Software\\Dezo Radorud";
const char* const kLanguageSection = "Resources";
const char* const kLanguageValue = "Language";

String StoredLanguage() {
  try {
    TrptRegistryIniFile store(QString::fromLatin1(kLanguageKey));
    return store.ReadString(QString::fromLatin1(kLanguageSection),
                            QString::fromLatin1(kLanguageValue), String());
  } catch (const std::exception&) {
    return String();
  }
}

}  // namespace

void TrptDesignerForm::LoadCaptions() {
  // Texts of tables added since the language was chosen follow it too.
  rptGetResources()->ReapplyLanguage();
  for (const CaptionRow& c : kCaptions) {
    rtl::TComponent* component = FindComponent(QString::fromLatin1(c.Component));
    const String text = rptDesignerStr(c.Resource);
    if (auto* action = dynamic_cast<ui::TAction*>(component))
      action->SetCaption(text);
    else if (auto* item = dynamic_cast<ui::TMenuItem*>(component))
      item->SetCaption(text);
  }
  RefreshToolbarStates();
  UpdateCaption();
  if (MainMenu1) MainMenu1->UpdateItems();
}

void TrptDesignerForm::BuildLanguageMenu() {
  auto* view = dynamic_cast<ui::TMenuItem*>(FindComponent(QStringLiteral("ViewMenu")));
  if (!view) return;
  for (const char* name : {"LanguageMI", "LanguageSepMI"})
    if (rtl::TComponent* old = FindComponent(QString::fromLatin1(name))) delete old;
  const QStringList languages = rptGetResources()->Languages();
  if (languages.isEmpty()) return;
  const String stored = StoredLanguage();
  auto* separator = new ui::TMenuItem(this);
  separator->SetName(QStringLiteral("LanguageSepMI"));
  separator->SetCaption(QStringLiteral("-"));
  view->Add(separator);
  auto* language = new ui::TMenuItem(this);
  language->SetName(QStringLiteral("LanguageMI"));
  language->SetCaption(rptDesignerStr("2475"));
  view->Add(language);
  for (const String& name : languages) {
    auto* item = new ui::TMenuItem(language);
    item->SetCaption(name);
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    item->SetChecked(name.compare(stored, Qt::CaseInsensitive) == 0);
    item->SetOnClick([this](rtl::TObject* sender) { LangSelectClick(sender); });
    language->Add(item);
  }
  if (MainMenu1) MainMenu1->UpdateItems();
}

void TrptDesignerForm::LangSelectClick(rtl::TObject* sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(sender);
  if (!item) return;
  item->SetChecked(true);
  const String language = ui::StripHotkey(item->Caption());
  rptGetResources()->LoadLanguage(TrptResources::LanguageFileName(language));
  LoadCaptions();
  try {
    TrptRegistryIniFile store(QString::fromLatin1(kLanguageKey));
    store.WriteString(QString::fromLatin1(kLanguageSection), QString::fromLatin1(kLanguageValue),
                      language);
  } catch (const std::exception&) {
    // A store that cannot be written keeps the language for this run only.
  }
}

}  // namespace rpt
