// The designer window's texts from the library's string table, loaded at
// every show, with the room they need, and the View menu's language items:
// one per language table beside the program, the one last chosen checked.
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/rtl/custominifile.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/tabset.h"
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
#include "report/designer/window/designerview.h"
#include "report/designer/window/objectpalette.h"
#include "report/designer/window/pagetabs.h"
#include "report/model/reportinifile.h"
#include "report/model/resources.h"
#include "report/widgets/toolwindowdocking.h"

namespace rpt {

namespace {

// What of a component a text of the table is: its caption, its hint, or
// both (the buttons of the code page and the formatting bars' buttons
// show their text where they have no picture).
enum class TextOf { Caption, Hint, Both };

// The window's controls, actions and menu items with the number of their
// text.
struct CaptionRow {
  const char* Component;
  const char* Resource;
  TextOf Kind;
};

constexpr TextOf C = TextOf::Caption;
constexpr TextOf H = TextOf::Hint;
constexpr TextOf B = TextOf::Both;

const CaptionRow kCaptions[] = {
    // actions
    {"NewReportCmd", "2419", C},
    {"NewItemCmd", "2418", C},
    {"OpenCmd", "2422", C},
    {"SaveCmd", "2423", C},
    {"SaveAsCmd", "2424", C},
    {"ExitCmd", "2428", C},
    {"CutCmd", "2407", C},
    {"CopyCmd", "2408", C},
    {"PasteCmd", "2409", C},
    {"DeleteCmd", "2412", C},
    {"SelectAllCmd", "2414", C},
    {"SelectAllOfTypeCmd", "6300", C},
    {"EditCmd", "2415", C},
    {"BringToFrontCmd", "2416", C},
    {"SendToBackCmd", "2417", C},
    {"GroupCmd", "2410", C},
    {"UngroupCmd", "2411", C},
    {"FindCmd", "2380", C},
    {"ReplaceCmd", "2382", C},
    {"FindNextCmd", "2381", C},
    {"NewPageCmd", "2420", C},
    {"NewDialogCmd", "2421", C},
    {"DeletePageCmd", "2413", C},
    {"PageSettingsCmd", "2426", C},
    {"PreviewCmd", "2427", C},
    {"VariablesCmd", "2425", C},
    {"ReportOptionsCmd", "2385", C},
    {"ReportStylesCmd", "2386", C},
    {"ReportDataCmd", "2384", C},
    {"EdConfigCmd", "6600", C},
    // menus
    {"FileMenu", "2378", C},
    {"EditMenu", "2379", C},
    {"ViewMenu", "2387", C},
    {"ReportMenu", "2383", C},
    {"HelpMenu", "2401", C},
    {"HelpContentsCmd", "2402", C},
    {"AboutCmd", "2403", C},
    {"ConnectionsMI", "2474", C},
    {"SelectAllOfTypeOnPageMI", "6301", C},
    {"RevertInheritedMI", "6302", C},
    {"RevertInheritedChildMI", "6303", C},
    {"DesignerOptionsMI", "2400", C},
    {"LanguageMI", "2475", C},
    {"ToolbarsMI", "2388", C},
    {"StandardTBMI", "2389", C},
    {"TextTBMI", "2390", C},
    {"FrameTBMI", "2391", C},
    {"AlignTBMI", "2392", C},
    {"InspectorTBMI", "2394", C},
    {"DataTreeTBMI", "2395", C},
    {"ReportTreeTBMI", "2396", C},
    {"ShowRulersMI", "2397", C},
    {"ShowGuidesMI", "2398", C},
    {"DeleteGuidesMI", "2399", C},
    {"Rotation0MI", "2456", C},
    {"Rotation45MI", "2457", C},
    {"Rotation90MI", "2458", C},
    {"Rotation180MI", "2459", C},
    {"Rotation270MI", "2460", C},
    // the code page's tool bar
    {"LangL", "2306", C},
    {"OpenScriptB", "2300", B},
    {"SaveScriptB", "2301", B},
    {"RunScriptB", "2302", B},
    {"StepScriptB", "2303", B},
    {"StepOverB", "dsStepOver", B},
    {"StopScriptB", "2304", B},
    {"EvaluateB", "2305", B},
    {"BreakPointB", "2476", B},
    {"RunToCursorB", "2477", B},
    // the Standard bar
    {"StandardTB", "2349", C},
    {"NewB", "2350", H},
    {"OpenB", "2351", H},
    {"SaveB", "2352", H},
    {"PreviewB", "2353", H},
    {"NewPageB", "2354", H},
    {"NewDialogB", "2355", H},
    {"DeletePageB", "2356", H},
    {"PageSettingsB", "2357", H},
    {"CutB", "2359", H},
    {"CopyB", "2360", H},
    {"PasteB", "2361", H},
    {"UndoB", "2363", H},
    {"RedoB", "2364", H},
    {"GroupB", "2365", H},
    {"UngroupB", "2366", H},
    {"ShowGridB", "2367", B},
    {"AlignToGridB", "2368", B},
    {"ScaleCB", "2370", H},
    // the Text bar
    {"TextTB", "2320", C},
    {"StyleCB", "2321", H},
    {"FontNameCB", "2322", H},
    {"FontSizeCB", "2323", H},
    {"BoldB", "2324", B},
    {"ItalicB", "2325", B},
    {"UnderlineB", "2326", B},
    {"FontB", "2461", B},
    {"FontColorB", "2327", B},
    {"HighlightB", "2328", B},
    {"RotateB", "2329", B},
    {"TextAlignLeftB", "2330", B},
    {"TextAlignCenterB", "2331", B},
    {"TextAlignRightB", "2332", B},
    {"TextAlignBlockB", "2333", B},
    {"TextAlignTopB", "2334", B},
    {"TextAlignMiddleB", "2335", B},
    {"TextAlignBottomB", "2336", B},
    // the Frame bar
    {"FrameTB", "2337", C},
    {"FrameTopB", "2338", B},
    {"FrameBottomB", "2339", B},
    {"FrameLeftB", "2340", B},
    {"FrameRightB", "2341", B},
    {"FrameAllB", "2342", B},
    {"FrameNoB", "2343", B},
    {"FrameEditB", "2344", B},
    {"FillColorB", "2345", B},
    {"FillEditB", "2479", B},
    {"FrameColorB", "2346", B},
    {"FrameStyleB", "2347", B},
    {"FrameWidthCB", "2348", H},
    // the Alignment palette
    {"AlignTB", "2392", C},
    {"SetToGridB", "2369", B},
    {"AlignLeftsB", "2308", B},
    {"AlignHorzCentersB", "2309", B},
    {"AlignRightsB", "2310", B},
    {"AlignTopsB", "2311", B},
    {"AlignVertCentersB", "2312", B},
    {"AlignBottomsB", "2313", B},
    {"SpaceHorzB", "2314", B},
    {"SpaceVertB", "2315", B},
    {"CenterHorzB", "2316", B},
    {"CenterVertB", "2317", B},
    {"SameWidthB", "2318", B},
    {"SameHeightB", "2319", B},
};

void ShowText(rtl::TComponent* component, TextOf kind, const String& text) {
  if (auto* action = dynamic_cast<ui::TAction*>(component)) {
    action->SetCaption(text);
  } else if (auto* item = dynamic_cast<ui::TMenuItem*>(component)) {
    item->SetCaption(text);
  } else if (auto* control = dynamic_cast<ui::TControl*>(component)) {
    if (kind != TextOf::Hint) control->SetCaption(text);
    if (kind != TextOf::Caption) control->SetHint(text);
  }
}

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
  for (const CaptionRow& c : kCaptions)
    if (rtl::TComponent* component = FindComponent(QString::fromLatin1(c.Component)))
      ShowText(component, c.Kind, rptDesignerStr(c.Resource));
  FPalette->CaptionPalette();
  // The tool windows' caption strips name them as the View menu does.
  if (View && View->ToolWindows) {
    const std::pair<ui::TWinControl*, const char*> strips[] = {
        {Inspector, "2394"}, {ReportTreePanel, "2396"}, {DataTreePanel, "2395"}};
    for (const auto& [window, resource] : strips)
      if (ui::TPanel* grip = View->ToolWindows->Grip(window))
        grip->SetCaption(rptDesignerStr(resource));
  }
  FitToolWindowSites();
  FitToolBars();
  RefreshToolbarStates();
  FileChanged();
  if (MainMenu1) MainMenu1->UpdateItems();
}

void TrptDesignerForm::RecaptionParts() {
  FPageTabs->CaptionTabs();
  if (DataTree) DataTree->LoadCaptions();
  if (ReportTree) ReportTree->UpdateItems();
  if (auto* inspector = dynamic_cast<TrptObjectInspector*>(Inspector)) inspector->LoadCaptions();
  if (View && StatusBar && StatusBar->Panels()->Count() > 0)
    StatusBar->Panels()->Items(0)->SetText(View->UnitsName());
  // The zoom box's two words after its percentages; the zoom shown stays.
  if (View && View->ScaleCB && View->ScaleCB->Items().size() == 8) {
    ui::TComboBox* zoom = View->ScaleCB;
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
  if (FCodePage) {
    FCodePage->FWatchList->UpdateResouces();
    FCodePage->FBreakPoints->UpdateResouces();
    FCodePage->FBreakPoints->UpdateList();
  }
  if (Workspace) Workspace->Invalidate();
  FitToolWindowSites();
}

void TrptDesignerForm::FitToolWindowSites() {
  if (!View || !View->ToolWindows) return;
  TrptToolWindowDocking* docking = View->ToolWindows;
  // The widest shortfall of a tab strip in the controls under `parent`.
  std::function<int(ui::TWinControl*)> shortfall = [&](ui::TWinControl* parent) {
    int most = 0;
    for (int i = 0; i < parent->ControlCount(); ++i) {
      if (auto* tabs = dynamic_cast<ui::TTabSet*>(parent->Controls(i))) {
        // A strip not laid out yet has no width to fall short of.
        if (tabs->Visible() && tabs->Width() > 0)
          most = std::max(most, tabs->TabsWidth() - tabs->Width());
      } else if (auto* child = dynamic_cast<ui::TWinControl*>(parent->Controls(i))) {
        most = std::max(most, shortfall(child));
      }
    }
    return most;
  };
  for (ui::TWinControl* site : docking->Sites()) {
    int most = 0;
    for (ui::TWinControl* window : docking->Stack(site))
      if (window->Visible()) most = std::max(most, shortfall(window));
    if (most > 0) docking->SetSiteWidth(site, docking->SiteWidth(site) + most);
  }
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
  // The file dialogs and message boxes' buttons follow.
  ui::SetToolkitLanguage(TrptResources::LanguageCode(language));
  LoadCaptions();
  RecaptionParts();
  try {
    TrptRegistryIniFile store(QString::fromLatin1(kLanguageKey));
    store.WriteString(QString::fromLatin1(kLanguageSection), QString::fromLatin1(kLanguageValue),
                      language);
  } catch (const std::exception&) {
    // A store that cannot be written keeps the language for this run only.
  }
}

}  // namespace rpt
