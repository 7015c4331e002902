// The designer window's texts from the library's string table, loaded at
// every show and after a language switch, with the room they need.
#include <algorithm>
#include <utility>

#include "platform/ui/actnlist.h"
#include "platform/ui/controls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerlayout.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/extratools.h"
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
  // Looked up with FindComponent, so it has to equal the name the component got through SetName,
  // such as LangL. A name that finds nothing is skipped without a message.
  const char* Component;
  // A key for rptDesignerStr, passed on as text. Most rows use digits, but dsStepOver shows that a
  // word serves as well, so it must not be turned into an integer.
  const char* Resource;
  // Counts for controls alone; ShowText gives actions and menu items a caption whatever stands
  // here.
  TextOf Kind;
};

constexpr TextOf C = TextOf::Caption;
constexpr TextOf H = TextOf::Hint;
constexpr TextOf B = TextOf::Both;

// A new control needs a row here to follow a language switch, unless its text is set elsewhere in
// LoadCaptions. Two components may share a text: 2392 names both the menu item AlignTBMI and the
// bar AlignTB. The rows of combo boxes, such as ScaleCB, use H so that the value they show is left
// alone.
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
    {"ExtraToolsTBMI", "2393", C},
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

// The first cast that fits decides, and a component of another type is left untouched. With kind B
// the button BoldB gets the text as caption and as hint; with kind H the button NewB gets the hint
// and keeps its caption.
void ShowText(rtl::TComponent* component, TextOf kind, const String& text) {
  if (auto* action = dynamic_cast<ui::TAction*>(component)) {
    // The kind is not asked here or for menu items, so a row marked H would still change the
    // caption.
    action->SetCaption(text);
  } else if (auto* item = dynamic_cast<ui::TMenuItem*>(component)) {
    item->SetCaption(text);
  } else if (auto* control = dynamic_cast<ui::TControl*>(component)) {
    // Both tests exclude one kind instead of naming the wanted one, so Both passes each of them
    // and sets the two texts.
    if (kind != TextOf::Hint) control->SetCaption(text);
    if (kind != TextOf::Caption) control->SetHint(text);
  }
}

}  // namespace

// Works in a fixed order: language, texts, sizes, states. Each text is set outright, so the method
// can run again at any later show. The palette, the extra tools and the layout must exist by then,
// as they are called without a test; View, its tool windows and the main menu may be missing.
void TrptDesignerForm::LoadCaptions() {
  // Texts of tables added since the language was chosen follow it too.
  rptGetResources()->ReapplyLanguage();
  // Replaces the texts controls got when they were made: OpenScriptB starts with dsOpenScript and
  // gets 2300 here. A component that does not exist in this window costs its own row and no other.
  for (const CaptionRow& c : kCaptions)
    if (rtl::TComponent* component = FindComponent(QString::fromLatin1(c.Component)))
      ShowText(component, c.Kind, rptDesignerStr(c.Resource));
  // The palette and the extra tools set the texts of their own buttons. They do it before the
  // fitting further down, so that it meets the new words.
  FPalette->CaptionPalette();
  FExtraTools->CaptionButtons();
  // The tool windows' caption strips name them as the View menu does.
  if (View && View->ToolWindows) {
    // The numbers are those of InspectorTBMI, ReportTreeTBMI and DataTreeTBMI in the table.
    // Changing one there means changing it here too, or the strip and its menu item will differ.
    const std::pair<ui::TWinControl*, const char*> strips[] = {
        {Inspector, "2394"}, {ReportTreePanel, "2396"}, {DataTreePanel, "2395"}};
    // A window without a grip has no strip to name and is passed over.
    for (const auto& [window, resource] : strips)
      if (ui::TPanel* grip = View->ToolWindows->Grip(window))
        grip->SetCaption(rptDesignerStr(resource));
  }
  // Room depends on the length of the words, so both fittings wait until the captions are set.
  // Moved up, they would work with the texts of the language shown before.
  FLayout->FitToolWindowSites();
  FitToolBars();
  RefreshToolbarStates();
  FileChanged();
  // Comes last, when the captions of the menu items and the states of the commands are settled.
  if (MainMenu1) MainMenu1->UpdateItems();
}

}  // namespace rpt
