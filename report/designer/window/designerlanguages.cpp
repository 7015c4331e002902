// The designer window's languages: the View menu's items and the switch.
#include "report/designer/window/designerlanguages.h"

#include <QFileInfo>
#include <exception>

#include "platform/rtl/custominifile.h"
#include "platform/ui/combobox.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolkitlanguage.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/debugger/breakpointsform.h"
#include "report/designer/debugger/watchform.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerlayout.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/pagetabs.h"
#include "report/model/reportinifile.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The value the chosen language is kept in.
const char* const kLanguageKey = "\\Software\\Dezo Radorud";
const char* const kLanguageSection = "Resources";
const char* const kLanguageValue = "Language";

// The language whose texts are in force: that of the table loaded (by
// the program at its start or by this menu), English while the built-in
// texts are.
String LanguageInForce() {
  const String& file = rptGetResources()->LanguageFile();
  return file.isEmpty() ? QStringLiteral("English") : QFileInfo(file).completeBaseName();
}

}  // namespace

void TrptDesignerLanguages::BuildMenu() {
  auto* view = dynamic_cast<ui::TMenuItem*>(F.FindComponent(QStringLiteral("ViewMenu")));
  if (!view) return;
  for (const char* name : {"LanguageMI", "LanguageSepMI"})
    if (rtl::TComponent* old = F.FindComponent(QString::fromLatin1(name))) delete old;
  const QStringList languages = rptGetResources()->Languages();
  if (languages.isEmpty()) return;
  const String inForce = LanguageInForce();
  auto* separator = new ui::TMenuItem(&F);
  separator->SetName(QStringLiteral("LanguageSepMI"));
  separator->SetCaption(QStringLiteral("-"));
  view->Add(separator);
  auto* language = new ui::TMenuItem(&F);
  language->SetName(QStringLiteral("LanguageMI"));
  language->SetCaption(rptDesignerStr("2475"));
  view->Add(language);
  FNames = languages;
  for (int i = 0; i < languages.size(); ++i) {
    const String& name = languages[i];
    auto* item = new ui::TMenuItem(language);
    // Each language by its own name; the tag finds its table.
    item->SetCaption(TrptResources::LanguageOwnName(name));
    item->SetTag(i);
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    item->SetChecked(name.compare(inForce, Qt::CaseInsensitive) == 0);
    item->SetOnClick([this](rtl::TObject* sender) { Select(sender); });
    language->Add(item);
  }
  if (F.MainMenu1) F.MainMenu1->UpdateItems();
}

void TrptDesignerLanguages::Select(rtl::TObject* sender) {
  auto* item = dynamic_cast<ui::TMenuItem*>(sender);
  if (!item) return;
  if (item->Tag() < 0 || item->Tag() >= FNames.size()) return;
  item->SetChecked(true);
  const String language = FNames[item->Tag()];
  rptGetResources()->LoadLanguage(TrptResources::LanguageFileName(language));
  // The file dialogs and message boxes' buttons follow.
  ui::SetToolkitLanguage(TrptResources::LanguageCode(language));
  F.LoadCaptions();
  RecaptionParts();
  try {
    TrptRegistryIniFile store(QString::fromLatin1(kLanguageKey));
    store.WriteString(QString::fromLatin1(kLanguageSection), QString::fromLatin1(kLanguageValue),
                      language);
  } catch (const std::exception&) {
    // A store that cannot be written keeps the language for this run only.
  }
}

void TrptDesignerLanguages::RecaptionParts() {
  F.PageTabs().CaptionTabs();
  if (F.DataTree) F.DataTree->LoadCaptions();
  if (F.ReportTree) F.ReportTree->UpdateItems();
  if (auto* inspector = dynamic_cast<TrptObjectInspector*>(F.Inspector)) inspector->LoadCaptions();
  if (F.View && F.StatusBar && F.StatusBar->Panels()->Count() > 0)
    F.StatusBar->Panels()->Items(0)->SetText(F.View->UnitsName());
  // The zoom box's two words after its percentages; the zoom shown stays.
  if (F.View && F.View->ScaleCB && F.View->ScaleCB->Items().size() == 8) {
    ui::TComboBox* zoom = F.View->ScaleCB;
    const int index = zoom->ItemIndex();
    const String shown = zoom->Text();
    QStringList items = zoom->Items();
    items[6] = rptFormatStr("zmPageWidth");
    items[7] = rptFormatStr("zmWholePage");
    zoom->SetItems(items);
    if (index >= 0)
      zoom->SetItemIndex(index);
    else
      zoom->SetText(shown);
  }
  // The code page's watches and breakpoints.
  {
    TrptCodePage& code = F.CodePage();
    code.FWatchList->UpdateResouces();
    code.FBreakPoints->UpdateResouces();
    code.FBreakPoints->UpdateList();
  }
  if (F.Workspace) F.Workspace->Invalidate();
  F.Layout().FitToolWindowSites();
}

}  // namespace rpt
