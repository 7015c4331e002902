// The preview window: a tool bar, the preview control filling the window
// and a status bar. The buttons a report offers follow its preview
// options; the save menu lists the transports shown in the preview and the
// registered export filters; the right-click menu mirrors the tool bar.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptPreview;
class TrptReport;

class TrptPreviewForm : public TrptBaseForm {
  RTL_CLASS(TrptPreviewForm)
 public:
  explicit TrptPreviewForm(rtl::TComponent* owner);
  ~TrptPreviewForm() override;

  // Shows the report's prepared pages (the report is set first).
  void Init(TrptReport* report);
  // Progress and hints: panel 2 for hints, panel 1 otherwise.
  void SetMessageText(const String& value, bool isHint);
  void SwitchToFullScreen();
  bool FullScreen() const { return FFullScreen; }
  void UpdateResouces() override;
  void UpdateFormPPI(int newPPI) override;

  // ---- kept up to date by the preview control
  // Enabled states of the commands (after Init, at start and stop of a run).
  void UpdateButtons();
  void UpdateZoomText();
  // The close button reads "Cancel" while the report prepares pages.
  void SetCancelCaption(bool running);
  // The report stopped preparing pages: a close asked for meanwhile
  // happens now.
  void RunStopped();
  // The outline and thumbnail buttons follow the panels.
  void UpdatePanelButtons();
  // Page text of the status bar and the page entry.
  void UpdateStatus();

  // ---- commands
  void PrintBClick(rtl::TObject* sender);
  void OpenBClick(rtl::TObject* sender);
  void SaveBClick(rtl::TObject* sender);
  void FindBClick(rtl::TObject* sender);
  void ZoomPlusBClick(rtl::TObject* sender);
  void ZoomMinusBClick(rtl::TObject* sender);
  // Applies the zoom list's text: a list entry or a typed percentage.
  void ZoomCBApply(rtl::TObject* sender);
  void PageSettingsBClick(rtl::TObject* sender);
  void CancelBClick(rtl::TObject* sender);
  void PageEApply(rtl::TObject* sender);
  void FormKeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);

  TrptPreview* Preview() const { return FPreview; }
  TrptReport* Report() const;
  bool IsClosing() const { return FIsClosing; }
  bool FreeOnClose() const { return FFreeOnClose; }
  void SetFreeOnClose(bool value) { FFreeOnClose = value; }
  // The window was opened by `report` to show its pages: it closes when
  // that report is destroyed.
  void CloseWithReport(TrptReport* report);

  ui::TToolBar* ToolBar = nullptr;
  ui::TToolButton* PrintB = nullptr;
  ui::TToolButton* OpenB = nullptr;
  ui::TToolButton* SaveB = nullptr;
  ui::TToolButton* PdfB = nullptr;
  ui::TToolButton* EmailB = nullptr;
  ui::TToolButton* FindB = nullptr;
  ui::TToolButton* Sep1 = nullptr;
  ui::TToolButton* ZoomPlusB = nullptr;
  ui::TComboBox* ZoomCB = nullptr;
  ui::TToolButton* ZoomMinusB = nullptr;
  ui::TToolButton* FullScreenBtn = nullptr;
  ui::TToolButton* Sep2 = nullptr;
  ui::TToolButton* OutlineB = nullptr;
  ui::TToolButton* ThumbB = nullptr;
  ui::TToolButton* PageSettingsB = nullptr;
  ui::TToolButton* DesignerB = nullptr;
  ui::TToolButton* Sep5 = nullptr;
  ui::TToolButton* FirstB = nullptr;
  ui::TToolButton* PriorB = nullptr;
  ui::TEdit* PageE = nullptr;
  ui::TLabel* OfNL = nullptr;
  ui::TToolButton* NextB = nullptr;
  ui::TToolButton* LastB = nullptr;
  ui::TToolButton* HighlightEditableTB = nullptr;
  ui::TToolButton* CancelB = nullptr;
  ui::TStatusBar* StatusBar = nullptr;
  ui::TPopupMenu* ExportPopup = nullptr;
  ui::TPopupMenu* RightMenu = nullptr;
  // The Edit button's own right-click menu: "Show template".
  ui::TPopupMenu* HiddenMenu = nullptr;
  ui::TMenuItem* ShowTemplateItem = nullptr;
  ui::TMenuItem* CopyItem = nullptr;
  ui::TMenuItem* PasteItem = nullptr;
  ui::TMenuItem* CollapseItem = nullptr;
  ui::TMenuItem* ExpandItem = nullptr;
  ui::TMenuItem* DrillSeparator = nullptr;

  // "Expand all" / "Collapse all": the report's drill-down groups.
  void SetDrillDown(bool expand);
  // The right-click menu's own entries: content copying and drill-down.
  void UpdateMenuStates();

 protected:
  bool CloseQuery() override;
  void DoClose(ui::TCloseAction& action) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void Resize() override;

 private:
  ui::TToolButton* AddButton(const char* name, int image, rtl::TEvent<void(rtl::TObject*)> click,
                             bool check = false);
  ui::TToolButton* AddSeparator(const char* name);
  void ApplyVisibility();
  void FitWidthToToolBar();
  void BuildExportMenu();
  // The transports the save menu offers: those shown in the preview when
  // the window was initialised and still alive.
  void TakeFilterList();
  void FreeFilterList();
  void SaveThroughCopyOf(TrptCustomIOTransport* transport);
  void BuildRightMenu();
  void ExportThrough(TrptCustomExportFilter* filter);
  bool HasDrillDown() const;

  TrptPreview* FPreview = nullptr;
  std::unique_ptr<rtl::TStringList> FFilterList;
  bool FFreeOnClose = false;
  bool FIsClosing = false;
  TrptReport* FOpenedBy = nullptr;
  bool FFullScreen = false;
  bool FRightToLeft = false;
  bool FCloseWhenStopped = false;
  // The zoom list's text is being set from the zoom, not typed.
  bool FUpdatingZoom = false;
  String FZoomText;
  ui::TFormBorderStyle FOldBS = ui::bsSizeable;
  ui::TWindowState FOldState = ui::wsNormal;
  TrptCustomExportFilter* FPDFExport = nullptr;
  TrptCustomExportFilter* FEmailExport = nullptr;
  // The right-click menu's entries and the buttons they mirror.
  std::vector<std::pair<ui::TMenuItem*, ui::TToolButton*>> FMirrored;
};

// Makes reports show their prepared pages in this window and ask through
// the print dialog when they print.
void rptInstallPreviewWindow();

}  // namespace rpt
