// The report designer's window: it edits a report's object tree in place.
// It keeps the tab strip of the report's pages, the modified state and the
// undo history in step with every change, fans a change of the selection
// out to its parts, asks whether to save when it closes, and hands the
// report back to its owner.
//
// What the commands do to the report is the document's work
// (report/designer/document/); the window turns actions, keys and the
// mouse into its calls and shows its state. Its parts are classes of their
// own that it owns and wires in designerparts.cpp: the page surface behind
// its host (`TrptSurfaceLink`), the code page, the page tab strip, the
// object palette, the script debugger, the context menu, search, the kept
// layout and the language menu.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"
#include "report/designer/customdesigner.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/options/designerpreferences.h"
#include "report/model/modelfwd.h"

namespace ui {
class TControlBar;
}

namespace sc {
class TscScript;
}

namespace rpt {

class TDesignerWorkspace;
class TrptClipboard;
class TrptDataTreeForm;
class TrptReportTreeForm;
class TrptObjectPalette;
class TrptExtraTools;
class TrptPagePopup;
class TrptScriptDebugger;
class TrptSurfaceLink;
class TrptDesignerSearch;
class TrptDesignerLayout;
class TrptDesignerLanguages;
class TrptDialogForm;
class TrptFormatBars;
class TrptDesignerView;
class TrptSyntaxMemo;
class TrptUndoBuffer;
class TrptCodePage;
class TrptPageTabs;

// The message the report posts to a new designer window; it arrives once
// the window is up.
constexpr unsigned WM_DESIGNER_STARTUP = 1025;

class TrptDesignerForm : public TrptCustomDesigner {
  RTL_CLASS(TrptDesignerForm)
 public:
  TrptDesignerForm(rtl::TComponent* owner, TrptReport* report, bool previewDesigner);
  ~TrptDesignerForm() override;

  // ---- the designer interface
  // Every change is reported here: an undo snapshot, the command states and
  // the other parts follow.
  void SetModified(bool value) override;
  // nullptr shows the code page.
  void SetPage(TrptPage* value) override;
  rtl::TStrings* Code() override;
  void Lock() override;
  // Rebuilds the tabs and shows a page: -1 the code page, -2 the first page
  // that holds no data (the code page when there is none), an index below
  // the page count that page, any other index page 0.
  void ReloadPages(int index) override;
  void ReloadReport() override;
  void ReloadObjects(bool resetSelection = true) override;
  void UpdateDataTree() override;
  void UpdatePage() override;
  void UpdateInspector() override;
  void InternalCopy() override;
  void InternalPaste() override;
  bool InternalIsPasteAvailable() override;
  bool CanEditScript() const override;
  // The expression editor over `expr` with the report's data tree: the
  // edited expression on OK, empty on Cancel.
  String InsertExpression(const String& expr) override;
  void ShowCodeLine(int line, int column) override;
  // Asks to save a modified report (Yes saves, and the report is replaced
  // whatever the save did); false on Cancel.
  bool QueryReplaceReport() override;
  void ReplaceReport(TrptReport* built) override;
  void ApplyReportDefaults(TrptReport* report) override;
  // A new resolution: the shared pictures are cut anew for it, and the
  // formatting bars, the object palette and the trees show them.
  void UpdateFormPPI(int newPPI) override;

  // Whether the designer's component (if any) allows the operation.
  bool CheckOp(TrptDesignerRestriction op) const;
  void SwitchToCodeWindow() { SetPage(nullptr); }
  // The selection changed in `sender` (a part, or the window itself).
  void SelectionChanged(rtl::TObject* sender);
  // Enabled states and captions of the commands.
  void RefreshToolbarStates();
  // Whether the selection holds an object other than the page.
  bool ObjectsSelected();

  // ---- file commands (designerfiles.cpp); the document carries them out
  // Before another report is read: the breakpoints kept for its file.
  void BeforeLoad() override;
  // The recent-file items, the caption and the command states again.
  void FileChanged() override;
  // The open dialog.
  String ChooseFileToOpen(const String& initialDir, const String& filter) override;
  void RecentFileClick(rtl::TObject* sender);

  // ---- the context menu (pagepopup.cpp)
  TrptPagePopup& Popup() const { return *FPopup; }
  // ---- find and replace (designersearch.cpp)
  TrptDesignerSearch& Search() const { return *FSearch; }

  // ---- the code page (codepage.cpp)
  TrptCodePage& CodePage() const { return *FCodePage; }

  // ---- the debugger (designerdebug.cpp)
  TrptScriptDebugger& Debugger() const { return *FDebugger; }

  // ---- the report (designerreport.cpp)
  // The settings component's defaults for a new report applied to the
  // report and the code editor.
  void SetReportDefaults();
  // The transports visible in the designer, each line's object the
  // transport.
  rtl::TStringList* FilterList() const { return FFilterList.get(); }

  // ---- state the other parts read
  // The part that reported the change in progress.
  rtl::TObject* FModifiedBy = nullptr;
  bool FLockSelectionChanged = false;
  bool FUpdatingControls = false;
  Extended Scale = 1;
  // The zoom of the design surface.
  void SetScale(Extended value);
  bool ShowStartup = false;
  // The page tab strip (pagetabs.cpp); tab 0 is the code page, tab i page
  // i - 1.
  TrptPageTabs& PageTabs() const { return *FPageTabs; }
  TrptDialogForm* DialogForm() const { return FDialogForm; }
  void UpdatePageDimensions();

  // ---- the parts (designerparts.cpp)
  // The design surface, in the scroll box.
  TDesignerWorkspace* Workspace = nullptr;
  // The script editor, in CodePanel.
  TrptSyntaxMemo* CodeWindow = nullptr;
  // The tool windows.
  ui::TWinControl* Inspector = nullptr;
  // The data tree and report tree windows; their controls show in the dock
  // sites' panels DataTreePanel and ReportTreePanel.
  TrptDataTreeForm* DataTree = nullptr;
  TrptReportTreeForm* ReportTree = nullptr;
  ui::TPanel* DataTreePanel = nullptr;
  ui::TPanel* ReportTreePanel = nullptr;

  // ---- the object palette (objectpalette.cpp)
  ui::TToolBar* ObjectsTB1 = nullptr;
  ui::TToolButton* ObjectSelectB = nullptr;
  ui::TToolButton* HandToolB = nullptr;
  ui::TToolButton* ZoomToolB = nullptr;
  ui::TToolButton* TextToolB = nullptr;
  ui::TToolButton* FormatToolB = nullptr;
  ui::TToolButton* ObjectBandB = nullptr;
  ui::TPopupMenu* BandsPopup = nullptr;
  ui::TPopupMenu* ObjectsPopup = nullptr;
  // Its buttons, menus and tools.
  TrptObjectPalette& Palette() const { return *FPalette; }
  // The Extra Tools bar of the tool-bar wizards (extratools.cpp).
  TrptExtraTools& ExtraTools() const { return *FExtraTools; }
  // The Text, Frame and Alignment tool bars, in DockTop (designerbars.cpp).
  TrptFormatBars* FormatBars = nullptr;
  // The shown bars of DockTop each as high as the rows their controls take
  // at the window's width, and DockTop as high as they are together.
  void FitToolBars();
  void FitBarsOf(ui::TControlBar* dock);
  bool FFittingToolBars = false;
  // Units, grid, zoom box, rulers, status bar and View menu (designerview.cpp).
  TrptDesignerView* View = nullptr;
  ui::TControlBar* DockTop = nullptr;
  // The second tool-bar area, along the bottom; bars are dragged between
  // the two.
  ui::TControlBar* DockBottom = nullptr;

  // ---- the window description
  ui::TActionList* ActionList1 = nullptr;
  ui::TAction* NewReportCmd = nullptr;
  ui::TAction* NewItemCmd = nullptr;
  ui::TAction* OpenCmd = nullptr;
  ui::TAction* SaveCmd = nullptr;
  ui::TAction* SaveAsCmd = nullptr;
  ui::TAction* ExitCmd = nullptr;
  ui::TAction* UndoCmd = nullptr;
  ui::TAction* RedoCmd = nullptr;
  ui::TAction* CutCmd = nullptr;
  ui::TAction* CopyCmd = nullptr;
  ui::TAction* PasteCmd = nullptr;
  ui::TAction* DeleteCmd = nullptr;
  ui::TAction* SelectAllCmd = nullptr;
  ui::TAction* SelectAllOfTypeCmd = nullptr;
  ui::TAction* EditCmd = nullptr;
  ui::TAction* BringToFrontCmd = nullptr;
  ui::TAction* SendToBackCmd = nullptr;
  ui::TAction* GroupCmd = nullptr;
  ui::TAction* UngroupCmd = nullptr;
  ui::TAction* FindCmd = nullptr;
  ui::TAction* ReplaceCmd = nullptr;
  ui::TAction* FindNextCmd = nullptr;
  ui::TAction* NewPageCmd = nullptr;
  ui::TAction* NewDialogCmd = nullptr;
  ui::TAction* DeletePageCmd = nullptr;
  ui::TAction* PageSettingsCmd = nullptr;
  ui::TAction* PreviewCmd = nullptr;
  ui::TAction* VariablesCmd = nullptr;
  ui::TAction* ReportOptionsCmd = nullptr;
  ui::TAction* ReportStylesCmd = nullptr;
  ui::TAction* ReportDataCmd = nullptr;
  ui::TAction* EdConfigCmd = nullptr;
  ui::TAction* HelpContentsCmd = nullptr;
  ui::TAction* AboutCmd = nullptr;
  ui::TMenuItem* TabOrderMI = nullptr;
  ui::TMenuItem* SelectAllOfTypeOnPageMI = nullptr;
  ui::TMainMenu* MainMenu1 = nullptr;
  ui::TMenuItem* FileMenu = nullptr;
  ui::TMenuItem* OpenMI = nullptr;
  ui::TMenuItem* SaveAsMI = nullptr;
  ui::TMenuItem* SepMI11 = nullptr;
  ui::TMenuItem* SepMI4 = nullptr;
  ui::TMenuItem* ConnectionsMI = nullptr;
  ui::TPopupMenu* PagePopup = nullptr;
  ui::TPopupMenu* TabPopup = nullptr;
  ui::TPanel* TabPanel = nullptr;
  ui::TPanel* LeftDockSite1 = nullptr;
  ui::TPanel* RightDockSite = nullptr;
  ui::TPanel* CodePanel = nullptr;
  ui::TPanel* ScrollBoxPanel = nullptr;
  ui::TScrollBox* ScrollBox1 = nullptr;
  ui::TStatusBar* StatusBar = nullptr;
  ui::TTimer* Timer1 = nullptr;

  // ---- the settings dialogs (designeroptions.cpp): true when OK applied
  // them.
  bool DesignerOptionsClick(rtl::TObject* sender);
  bool ReportOptionsCmdExecute(rtl::TObject* sender);
  // ---- texts (designercaptions.cpp)
  // Every caption from the string table, in the language in force.
  void LoadCaptions();
  // The View menu's languages and the switch between them
  // (designerlanguages.cpp).
  TrptDesignerLanguages& Languages() const { return *FLanguages; }

  // ---- remembered settings (designerprefs.cpp)
  // The settings as last read or applied; those with a home elsewhere in
  // the window (zoom, units, the surface's and the code editor's) are
  // taken from there by CurrentPreferences.
  TrptDesignerPreferences Prefs;
  TrptDesignerPreferences CurrentPreferences() const;
  // Puts every setting into force.
  void ApplyPreferences(const TrptDesignerPreferences& prefs);
  // The grid step of the units (or of a dialog page) on the surface.
  void ApplyGridStep();
  // Whether Units are the user's own, not those of a dot-matrix, dialog or
  // data page.
  bool UserUnitsInForce() const;
  // Back to the default layout and settings; both flags are not used.
  void RestoreState(bool restoreDefault, bool restoreMainForm);
  void LoadFormPreferences(rtl::TCustomIniFile& storage) override;
  void SaveFormPreferences(rtl::TCustomIniFile& storage) override;
  void ClearFormPreferences(rtl::TCustomIniFile& storage) override;
  // The window's place, the tool windows' and the tool bars' as kept
  // (designerlayout.cpp).
  TrptDesignerLayout& Layout() const { return *FLayout; }

  void FormShow(rtl::TObject* sender);
  // ---- designing inside a panel of another window (designerpanel.cpp)
  // Moves the window's controls into `panel` (the outermost form above it
  // becomes ParentForm) and starts as a shown window does; closing the
  // designer, or freeing the panel, puts them back.
  void ShowInPanel(ui::TWinControl* panel);
  ui::TWinControl* HostPanel() const { return FHostPanel; }
  // The window's keys, seen before the design surface handles them.
  void FormKeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);
  void Timer1Timer(rtl::TObject* sender);

 protected:
  bool CloseQuery() override;
  void DoClose(ui::TCloseAction& action) override;
  void WndProc(ui::TMessage& message) override;
  TrptPreferencesTypes DefaultPreferences() const override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TrptDesignerView;
  friend class TrptObjectPalette;
  friend class TrptPagePopup;
  friend class TrptDesignerLanguages;
  friend class TrptScriptDebugger;
  std::unique_ptr<TrptObjectPalette> FPalette;
  std::unique_ptr<TrptExtraTools> FExtraTools;
  std::unique_ptr<TrptScriptDebugger> FDebugger;
  void FormCreate();
  // The commands of the window's description connected to what carries
  // them out: undo, redo and the clipboard (designerform.cpp), files
  // (designerfiles.cpp), the surface's edit commands (designeredit.cpp),
  // the report and its pages (designerreport.cpp).
  void ConnectClipboardCommands();
  void ConnectFileCommands();
  void ConnectEditCommands();
  void ConnectReportCommands();
  std::unique_ptr<TrptDesignerLayout> FLayout;
  std::unique_ptr<TrptDesignerLanguages> FLanguages;
  void CreateParts();
  // The View menu's "Options..." and the report settings command.
  void CreateOptionsCommands();
  // The data tree and report tree windows (designertrees.cpp).
  void CreateTrees();
  void CreateToolBars();
  std::unique_ptr<TrptPagePopup> FPopup;
  void RefreshFormatBars();
  void AttachDialogForm(bool attach);
  void SetRestrictionStates();
  void BuildTransportMenus();
  void SaveAsThrough(TrptCustomIOTransport* registered);
  // The pages and bands of "New Report" built into `report`.
  void BuildDefaultReport(TrptReport* report) const;
  void RefreshReportCommandStates();
  void InstallPreviewComponent();

  // The parts' operations.
  // The selection becomes every object of the object's class on the page
  // or in its parent.
  void SelectSameType(bool onPage);
  void ChangeZOrder(bool toFront);
  void RefreshEditCommandStates();
  // What the surface asks of the window, and its insertions.
  std::unique_ptr<TrptSurfaceLink> FSurfaceLink;
  void InspectorCommitEdit();
  void InspectorSetObjects();
  void ReportTreeReload();
  void ReportTreeUpdateSelection();
  void DataTreeUpdateSelection();

  std::unique_ptr<TrptPageTabs> FPageTabs;
  std::unique_ptr<rtl::TStringList> FFilterList;
  std::unique_ptr<TrptDesignerSearch> FSearch;
  // The code page's tool bar, dialogs and debugger panes.
  std::unique_ptr<TrptCodePage> FCodePage;
  TrptDialogForm* FDialogForm = nullptr;
  TrptDesigner* FOldDesignerComp = nullptr;
  std::unique_ptr<TrptDesigner> FPreviewComp;
  TrptDesignerUnits FRememberedUnits = duCM;
  bool FDestroying = false;
  // The panel the controls were moved into, and which of its controls
  // are the window's.
  void ReturnControls();
  ui::TWinControl* FHostPanel = nullptr;
  std::vector<ui::TControl*> FMovedControls;
};

// Makes reports open this window for DesignReport, DesignReportInPanel
// and DesignPreviewPage.
void rptInstallDesignerWindow();
// The part of it for DesignReportInPanel.
void rptInstallPanelDesigner();

}  // namespace rpt
