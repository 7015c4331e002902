/*
 * Builds the preview window around a TrptPreview control and keeps its tool bar, menus and status
 * bar in step with that control and the report it shows. The constructor makes the controls, and
 * Init then ties in a report; the options, visibility and texts depend on that report, so they are
 * set after the control has taken it. User commands go through the buttons to FPreview, and the
 * window reads the resulting zoom, page and running state back from it. While pages are being
 * prepared, closing is turned into a cancel, and RunStopped finishes the close later. Transports
 * for saving are borrowed: the form subscribes to their destruction and drops them when they go.
 */
#include "report/preview/previewform.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/graphics/imglist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/engine/enginebases.h"
#include "report/engine/previewlink.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/exportfilter.h"
#include "report/model/iotransport.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/preview/inplaceeditors.h"
#include "report/preview/preview.h"
#include "report/preview/printdialogrunner.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

String Res(const char* name) { return rptGetStr(QString::fromLatin1(name)); }

// The zoom list: four percentages before and two after 100 %, then page
// width and whole page.
const char* const kZoomPercents[] = {"25%", "50%", "75%", "100%", "150%", "200%"};
// UpdateResouces fills the list with the six percentages at positions 0 to 5 and then these two
// entries, so adding or removing a percentage means moving both numbers.
constexpr int kPageWidthEntry = 6, kWholePageEntry = 7;

}  // namespace

RTL_CLASS_INFO(TrptPreviewForm, TrptBaseForm)
void TrptPreviewForm::DescribeClass(rtl::TClassBuilder<TrptPreviewForm>& c) {
  // Publishes the key handler under its name, so the string has to follow if the method is
  // renamed.
  c.Method("FormKeyDown", &TrptPreviewForm::FormKeyDown);
}

// The controls join the tool bar in the order they are made here, and BuildRightMenu walks the bar
// in that order. FPreview comes last, which is why the click handlers capture the form and look
// FPreview up when clicked instead of capturing the control.
TrptPreviewForm::TrptPreviewForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  InitLibraryForm(this, QStringLiteral("TrptPreviewForm"));
  ToolBar = new ui::TToolBar(this);
  ToolBar->SetParent(this);
  ToolBar->SetAlign(ui::alTop);
  ToolBar->SetFlat(true);
  // Where the window is too narrow for every control in one row, the bar
  // goes on in further rows rather than past the window's edge.
  ToolBar->SetWrapable(true);
  ToolBar->SetAutoSize(true);
  ToolBar->SetImages(rptGetResources()->PreviewButtonImages());
  ExportPopup = new ui::TPopupMenu(this);
  RightMenu = new ui::TPopupMenu(this);

  using E = rtl::TEvent<void(rtl::TObject*)>;
  // Turns a member function taking the sender into an event bound to this form.
  auto bind = [this](void (TrptPreviewForm::*m)(rtl::TObject*)) {
    return E([this, m](rtl::TObject* s) { (this->*m)(s); });
  };
  PrintB = AddButton("PrintB", 2, bind(&TrptPreviewForm::PrintBClick));
  OpenB = AddButton("OpenB", 0, bind(&TrptPreviewForm::OpenBClick));
  SaveB = AddButton("SaveB", 1, bind(&TrptPreviewForm::SaveBClick));
  SaveB->SetStyle(ui::tbsDropDown);
  SaveB->SetDropdownMenu(ExportPopup);
  // FPDFExport is read at the click, because BuildExportMenu finds the filter later and looks it
  // up again on each rebuild. ExportThrough ignores a null one.
  PdfB = AddButton("PdfB", 24, E([this](rtl::TObject*) { ExportThrough(FPDFExport); }));
  EmailB = AddButton("EmailB", 23, E([this](rtl::TObject*) { ExportThrough(FEmailExport); }));
  FindB = AddButton("FindB", 4, bind(&TrptPreviewForm::FindBClick));
  Sep1 = AddSeparator("Sep1");
  ZoomPlusB = AddButton("ZoomPlusB", 15, bind(&TrptPreviewForm::ZoomPlusBClick));
  ZoomCB = new ui::TComboBox(this);
  ZoomCB->SetName(QStringLiteral("ZoomCB"));
  ZoomCB->SetStyle(ui::csDropDown);
  ZoomCB->SetWidth(96);
  ZoomCB->SetParent(ToolBar);
  ZoomCB->OnChange = bind(&TrptPreviewForm::ZoomCBApply);
  // Return applies a typed zoom; setting the key to 0 marks it as used, so it goes no further.
  ZoomCB->OnKeyDown = [this](rtl::TObject* s, rtl::Word& key, ui::TShiftState) {
    if (key == ui::VK_RETURN) {
      ZoomCBApply(s);
      key = 0;
    }
  };
  ZoomMinusB = AddButton("ZoomMinusB", 16, bind(&TrptPreviewForm::ZoomMinusBClick));
  FullScreenBtn =
      AddButton("FullScreenBtn", 22, E([this](rtl::TObject*) { SwitchToFullScreen(); }));
  Sep2 = AddSeparator("Sep2");
  // A check button: the handler passes on the state the button has after the click, so one handler
  // both shows and hides the outline.
  OutlineB =
      AddButton("OutlineB", 12,
                E([this](rtl::TObject*) { FPreview->SetOutlineVisible(OutlineB->Down()); }), true);
  ThumbB =
      AddButton("ThumbB", 5,
                E([this](rtl::TObject*) { FPreview->SetThumbnailVisible(ThumbB->Down()); }), true);
  PageSettingsB = AddButton("PageSettingsB", 7, bind(&TrptPreviewForm::PageSettingsBClick));
  DesignerB = AddButton("DesignerB", 21, E([this](rtl::TObject*) { FPreview->Edit(); }));
  // A right click on Edit offers the template instead of the page (and not
  // the window's own menu).
  HiddenMenu = new ui::TPopupMenu(this);
  ShowTemplateItem = new ui::TMenuItem(HiddenMenu);
  ShowTemplateItem->SetOnClick([this](rtl::TObject*) { FPreview->ShowTemplate(); });
  HiddenMenu->Items()->Add(ShowTemplateItem);
  DesignerB->SetPopupMenu(HiddenMenu);
  Sep5 = AddSeparator("Sep5");
  FirstB = AddButton("FirstB", 8, E([this](rtl::TObject*) { FPreview->First(); }));
  PriorB = AddButton("PriorB", 9, E([this](rtl::TObject*) { FPreview->Prior(); }));
  PageE = new ui::TEdit(this);
  PageE->SetName(QStringLiteral("PageE"));
  PageE->SetWidth(40);
  PageE->SetParent(ToolBar);
  // A typed page number takes effect on Return; until then the text is just text, and the next
  // UpdateStatus overwrites it.
  PageE->OnKeyDown = [this](rtl::TObject* s, rtl::Word& key, ui::TShiftState) {
    if (key == ui::VK_RETURN) {
      PageEApply(s);
      key = 0;
    }
  };
  OfNL = new ui::TLabel(this);
  OfNL->SetName(QStringLiteral("OfNL"));
  OfNL->SetParent(ToolBar);
  NextB = AddButton("NextB", 10, E([this](rtl::TObject*) { FPreview->Next(); }));
  LastB = AddButton("LastB", 11, E([this](rtl::TObject*) { FPreview->Last(); }));
  HighlightEditableTB = AddButton("HighlightEditableTB", 25, E([this](rtl::TObject*) {
                                    FPreview->SetHighlightEditable(HighlightEditableTB->Down());
                                  }),
                                  true);
  // Image -1 leaves the button without a picture. The width of 68 is meant for 96 PPI and is
  // scaled by UpdateFormPPI.
  CancelB = AddButton("CancelB", -1, bind(&TrptPreviewForm::CancelBClick));
  CancelB->SetWidth(68);

  StatusBar = new ui::TStatusBar(this);
  StatusBar->SetParent(this);
  StatusBar->SetAlign(ui::alBottom);
  // Panel 0 holds the page text, panel 1 messages and panel 2 hints. The widths of the last two
  // are provisional, since Resize shares the remaining space between them.
  for (int i = 0; i < 3; ++i) StatusBar->Panels()->Add()->SetWidth(i == 0 ? 160 : 200);

  FPreview = new TrptPreview(this);
  FPreview->SetParent(this);
  FPreview->SetAlign(ui::alClient);
  // Page changes from any source arrive here, so the navigation buttons do not refresh the status
  // themselves.
  FPreview->OnPageChanged = [this](rtl::TObject*, int) { UpdateStatus(); };
  // A double click leaves full screen but does not enter it.
  FPreview->OnDblClick = [this](rtl::TObject*) {
    if (FFullScreen) SwitchToFullScreen();
  };
  // Has to follow the creation of FPreview, without which it returns at once. There is no report
  // yet, so Init calls it again.
  UpdateResouces();
}

// Ends the subscriptions to the transports, which can outlive the window and would otherwise still
// have it on their notification lists.
TrptPreviewForm::~TrptPreviewForm() { FreeFilterList(); }

// The button is given its parent last, so it enters the bar with its image, style and handler
// already set.
ui::TToolButton* TrptPreviewForm::AddButton(const char* name, int image,
                                            rtl::TEvent<void(rtl::TObject*)> click, bool check) {
  auto* b = new ui::TToolButton(this);
  b->SetName(QString::fromLatin1(name));
  b->SetImageIndex(image);
  if (check) b->SetStyle(ui::tbsCheck);
  b->OnClick = std::move(click);
  b->SetParent(ToolBar);
  return b;
}

ui::TToolButton* TrptPreviewForm::AddSeparator(const char* name) {
  auto* b = new ui::TToolButton(this);
  b->SetName(QString::fromLatin1(name));
  b->SetStyle(ui::tbsSeparator);
  b->SetWidth(8);
  b->SetParent(ToolBar);
  return b;
}

TrptReport* TrptPreviewForm::Report() const { return FPreview->Report(); }

// ------------------------------------------------------------------ texts --

void TrptPreviewForm::UpdateResouces() {
  if (!FPreview) return;  // still being made
  // The report's own name is the window title; a report without a name, or no report at all, gets
  // the general title.
  SetCaption(Report() && !Report()->ReportOptions()->Name.isEmpty()
                 ? Report()->ReportOptions()->Name
                 : Res("100"));
  struct Text {
    ui::TToolButton* Button;
    const char* Caption;
    const char* Hint;
  };
  // Each row pairs a button with the keys of its caption and its hint. The hints do double duty:
  // BuildRightMenu uses them as menu captions and skips a button that has none.
  const Text texts[] = {
      {PrintB, "101", "102"},    {OpenB, "103", "104"},      {SaveB, "105", "106"},
      {PdfB, "154", "151"},      {EmailB, "153", "152"},     {FindB, "109", "110"},
      {ZoomPlusB, "124", "125"}, {ZoomMinusB, "126", "127"}, {FullScreenBtn, "149", "150"},
      {OutlineB, "128", "129"},  {ThumbB, "130", "131"},     {PageSettingsB, "120", "121"},
      {DesignerB, "132", "133"}, {FirstB, "134", "135"},     {PriorB, "136", "137"},
      {NextB, "138", "139"},     {LastB, "140", "141"},      {HighlightEditableTB, "702", "701"}};
  for (const Text& t : texts) {
    t.Button->SetCaption(Res(t.Caption));
    t.Button->SetHint(Res(t.Hint));
  }
  ShowTemplateItem->SetCaption(Res("clShowTemplate"));
  ZoomCB->SetHint(Res("119"));
  PageE->SetHint(Res("142"));
  SetCancelCaption(FPreview && FPreview->Running());
  // Refilling the list clears the text, so it is kept and put back. FUpdatingZoom makes
  // ZoomCBApply ignore the changes this causes; otherwise a refresh of the texts could alter the
  // zoom.
  const String zoomText = ZoomCB->Text();
  FUpdatingZoom = true;
  ZoomCB->Clear();
  for (const char* p : kZoomPercents) ZoomCB->AddItem(QString::fromLatin1(p));
  ZoomCB->AddItem(Res("zmPageWidth"));
  ZoomCB->AddItem(Res("zmWholePage"));
  ZoomCB->SetText(zoomText);
  FUpdatingZoom = false;
  ToolBar->SetShowCaptions(Report() && Report()->PreviewOptions()->ShowCaptions);
  // The order matters. BuildExportMenu decides whether the quick-export buttons show,
  // BuildRightMenu then copies the visible buttons, UpdateStatus sets the page count label, and
  // the width is measured last, when the row has its final content.
  BuildExportMenu();
  BuildRightMenu();
  UpdateStatus();
  FitWidthToToolBar();
}

void TrptPreviewForm::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  // Scales the 68 pixels in proportion: at 144 PPI the button becomes 68 * 144 / 96 = 102 wide.
  // Starting from 68 each time keeps rounding errors from adding up over several changes.
  if (CancelB) CancelB->SetWidth(int(std::lround(68.0 * newPPI / 96)));
}

// The caption has to match what CancelBClick does: cancel during a run, close otherwise.
void TrptPreviewForm::SetCancelCaption(bool running) {
  CancelB->SetCaption(Res(running ? "clCancel" : "clClose"));
}

// ---------------------------------------------------------- init, states --

void TrptPreviewForm::Init(TrptReport* report) {
  // DoClose sets this flag and Notification reads it, so a window used again has to start with it
  // cleared.
  FIsClosing = false;
  // Taken before UpdateResouces, whose BuildExportMenu makes the save entries from this list.
  TakeFilterList();
  // From here on the report knows its preview. The form's Report() answers through FPreview, so
  // ApplyVisibility and the button updates below depend on these two calls.
  report->SetPreview(FPreview);
  FPreview->Init(report, report->PreviewPages());
  const TrptPreviewOptions& o = *report->PreviewOptions();
  if (o.Maximized) SetWindowState(ui::wsMaximized);
  // A fit mode in the options wins over the zoom factor; the factor counts when the mode is
  // zmDefault.
  if (o.ZoomMode != zmDefault)
    FPreview->SetZoomMode(o.ZoomMode);
  else
    FPreview->SetZoom(o.Zoom);
  ApplyVisibility();
  // Right to left (the preview control found out): the whole window mirrors.
  if (o.RTLPreview && !FRightToLeft) {
    // Flipping a second time would undo the mirroring, so FRightToLeft lets it happen once even if
    // Init runs again.
    FlipChildren(true);
    FRightToLeft = true;
  }
  UpdateResouces();
  // The quick-export buttons show only once the texts are refreshed again.
  PdfB->SetVisible(false);
  EmailB->SetVisible(false);
  ToolBar->Realign();
  // Follows UpdateResouces because that rebuilds the right-click menu, whose entries take their
  // enabled state from the buttons here.
  UpdateButtons();
  UpdatePanelButtons();
  UpdateZoomText();
  SetPopupMenu(RightMenu);
  FPreview->SetPopupMenu(RightMenu);
  // Selection and clipboard content can change without the form being told, so the entries are
  // brought up to date as the menu opens.
  RightMenu->SetOnPopup([this](rtl::TObject*) { UpdateMenuStates(); });
}

// The window opens wide enough for its tool bar's controls in one row, as
// far as the screen it opens on has room, and no wider than that screen; a
// narrower window has them in more rows. Its texts are set last just
// before it shows. A maximised window gets its normal width too: with no
// window manager to maximise it, that is the width it opens with.
void TrptPreviewForm::FitWidthToToolBar() {
  // A window already on screen keeps the width the user sees. Without the label's widget there is
  // no font to measure the page count with.
  if (Visible() || !OfNL->Widget()) return;
  const QScreen* screen = Widget() ? Widget()->screen() : nullptr;
  if (!screen) return;
  // Room for the page count to grow to five digits while pages are made.
  const int countRoom = std::max(
      0, QFontMetrics(OfNL->Widget()->font()).horizontalAdvance(rtl::Format(Res("clOf"), {99999})) -
             OfNL->Width());
  // The last term is the window frame. With a row of 900, 20 pixels of count room, a width of 800
  // and a client width of 790, this gives 900 + 20 + 10 = 930.
  const int wanted = ToolBar->RowWidth() + countRoom + (Width() - ClientWidth());
  // The window grows to the wanted width and does not shrink below its present one, unless the
  // screen is narrower: a wanted 930 stays 930 on a screen with 1280 available and becomes 900 on
  // one with 900.
  const int width = std::min(std::max(Width(), wanted), screen->availableGeometry().width());
  if (width != Width()) SetWidth(width);
}

// Turns the report's preview options into visible and hidden controls. It needs a report, so Init
// calls it after FPreview has been given one.
void TrptPreviewForm::ApplyVisibility() {
  const TrptPreviewOptions& o = *Report()->PreviewOptions();
  const TrptPreviewButtons& b = o.Buttons;
  const bool zoom = b.Contains(pbZoom);
  PrintB->SetVisible(b.Contains(pbPrint));
  OpenB->SetVisible(b.Contains(pbLoad));
  // Saving and exporting share this button and its drop-down menu, so either permission is enough
  // to show it.
  SaveB->SetVisible(b.Contains(pbSave) || b.Contains(pbExport));
  FindB->SetVisible(b.Contains(pbFind));
  HighlightEditableTB->SetVisible(b.Contains(pbInplaceEdit) && o.AllowPreviewEdit);
  // Both stay hidden until BuildExportMenu has found the matching filters and checked the options
  // for quick export.
  PdfB->SetVisible(false);
  EmailB->SetVisible(false);
  ZoomPlusB->SetVisible(zoom);
  ZoomMinusB->SetVisible(zoom);
  ZoomCB->SetVisible(zoom);
  FullScreenBtn->SetVisible(zoom && !b.Contains(pbNoFullScreen));
  Sep1->SetVisible(zoom);
  OutlineB->SetVisible(b.Contains(pbOutline));
  ThumbB->SetVisible(b.Contains(pbOutline));
  PageSettingsB->SetVisible(b.Contains(pbPageSetup));
  DesignerB->SetVisible(b.Contains(pbEdit));
  // Reads the visibility just set for the two buttons, so it has to come after them.
  // BuildRightMenu counts visible separators, so this choice also affects where that menu ends.
  Sep2->SetVisible(PageSettingsB->Visible() || DesignerB->Visible());
  const bool navigator = b.Contains(pbNavigator);
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{FirstB, PriorB, NextB, LastB, PageE, OfNL})
    c->SetVisible(navigator);
  Sep5->SetVisible(navigator);
  CancelB->SetVisible(!b.Contains(pbNoClose));
  ToolBar->Realign();
}

void TrptPreviewForm::UpdateButtons() {
  if (!Report()) return;
  const bool running = FPreview->Running();
  const bool pages = FPreview->PageCount() > 0;
  // Output, find and page settings need finished pages; opening a file just needs the run to be
  // over, as it brings its own pages.
  const bool ready = !running && pages;
  for (ui::TToolButton* b : {PrintB, SaveB, PdfB, EmailB, FindB, PageSettingsB}) {
    b->SetEnabled(ready);
    b->SetDown(false);
  }
  OpenB->SetEnabled(!running);
  // Edit changes the page shown: a stopped run leaves none. The template
  // is there without pages.
  const bool editable = !running && Report()->PreviewOptions()->AllowEdit;
  DesignerB->SetEnabled(editable && pages);
  ShowTemplateItem->SetEnabled(editable);
  UpdateMenuStates();
  // The mirrored menu entries follow their buttons.
  for (int i = 0; i < RightMenu->Items()->Count(); ++i) {
    // Only entries paired with a button in FMirrored are touched; the copy, paste and drill-down
    // entries keep the state UpdateMenuStates gave them.
    ui::TMenuItem* item = RightMenu->Items()->Items(i);
    for (const auto& [mirrored, button] : FMirrored)
      if (mirrored == item) item->SetEnabled(button->Enabled());
  }
}

// The preview's Running() has to be false by now, since the button and status updates read it
// again.
void TrptPreviewForm::RunStopped() {
  SetCancelCaption(false);
  SetMessageText(String(), false);
  UpdateButtons();
  UpdateStatus();
  if (!FCloseWhenStopped) return;
  // Cleared before the close is queued, so a later run that stops does not close the window by
  // itself.
  FCloseWhenStopped = false;
  // The close waits for the event loop because it may free the window, and with it the preview
  // control, while calls on them are still in progress. With the widget as context, Qt drops the
  // queued call if the widget is gone first.
  QMetaObject::invokeMethod(
      Widget(), [this] { Close(); }, Qt::QueuedConnection);
}

void TrptPreviewForm::UpdatePanelButtons() {
  OutlineB->SetDown(FPreview->OutlineVisible());
  ThumbB->SetDown(FPreview->ThumbnailVisible());
}

void TrptPreviewForm::UpdateZoomText() {
  // The earlier value is restored at the end instead of false, so a call made inside another
  // update does not lift that update's guard.
  const bool updating = FUpdatingZoom;
  FUpdatingZoom = true;
  // The shown text is remembered so that ZoomCBApply can recognise it. A zoom of 0.333 shows as
  // "33%"; applying that unchanged text leaves 0.333 alone instead of rounding it to 0.33.
  FZoomText = QStringLiteral("%1%").arg(std::lround(double(FPreview->Zoom()) * 100));
  ZoomCB->SetText(FZoomText);
  FUpdatingZoom = updating;
}

void TrptPreviewForm::UpdateStatus() {
  if (!FPreview || !StatusBar) return;
  const int count = FPreview->PageCount();
  TrptCustomPreviewPages* pages = FPreview->PreviewPages();
  TrptCustomEngine* engine = pages ? pages->Engine : nullptr;
  // Without a page there is no page to number: a run that ended so
  // (stopped before its first page was kept) says it was stopped.
  const bool running = FPreview->Running();
  const bool noPages = count == 0;
  String text;
  // In the first pass of a double-pass report the total is not final, so the text gives a running
  // count and no "page of". This case comes before the one without pages, so a count of 0 is shown
  // too.
  if (running && engine && engine->DoublePass() && !engine->FinalPass)
    text = Res("clFirstPass") + QStringLiteral(" %1").arg(count);
  else if (noPages)
    text = !running && Report() && Report()->Terminated() ? Res("clReportStopped") : String();
  else
    text = rtl::Format(Res("clPageOf"), {FPreview->PageNo(), count});
  StatusBar->Panels()->Items(0)->SetText(text);
  const String of = noPages ? String() : rtl::Format(Res("clOf"), {count});
  // Compared first so that the tool bar is laid out again only when the label really changes.
  if (of != OfNL->Caption()) {
    OfNL->SetCaption(of);
    // The label grew or shrank with the number: the controls after it move.
    ToolBar->Realign();
  }
  // Replaces whatever was typed, which is how a rejected or clamped page number gives way to the
  // real one.
  PageE->SetText(noPages ? String() : QString::number(FPreview->PageNo()));
}

void TrptPreviewForm::SetMessageText(const String& value, bool isHint) {
  // Hints and messages have separate panels, so clearing a hint leaves a message standing. An
  // unchanged text is not set again.
  ui::TStatusPanel* panel = StatusBar->Panels()->Items(isHint ? 2 : 1);
  if (panel->Text() != value) panel->SetText(value);
}

// ------------------------------------------------------------------ menus --

void TrptPreviewForm::BuildExportMenu() {
  // Rebuilt from nothing each time. The loop ends because a deleted item leaves its parent, so the
  // item at position 0 is always the next one to go.
  ui::TMenuItem* root = ExportPopup->Items();
  while (root->Count() > 0) delete root->Items(0);
  // The lookup below sets these again if the filters are still registered and allowed; until then
  // the two quick-export buttons do nothing.
  FPDFExport = FEmailExport = nullptr;
  if (!Report()) return;
  const TrptPreviewButtons& b = Report()->PreviewOptions()->Buttons;
  if (b.Contains(pbSave)) {
    auto* save = new ui::TMenuItem(ExportPopup);
    save->SetCaption(Res("clRP3files") + QStringLiteral("..."));
    root->Add(save);
    // With a choice of places to save to, one entry for each.
    if (FFilterList && FFilterList->Count() > 1) {
      for (int i = 0; i < FFilterList->Count(); ++i) {
        auto* transport = static_cast<TrptCustomIOTransport*>(FFilterList->Objects(i));
        auto* item = new ui::TMenuItem(ExportPopup);
        item->SetCaption(FFilterList->Strings(i));
        // The entry keeps a bare pointer to the transport, which may be gone when the user clicks.
        // SaveThroughCopyOf checks it against the list before using it.
        item->SetOnClick([this, transport](rtl::TObject*) { SaveThroughCopyOf(transport); });
        save->Add(item);
      }
    } else {
      save->SetOnClick([this](rtl::TObject*) { FPreview->SaveToFile(); });
    }
  }
  if (!b.Contains(pbExport)) return;
  auto* separator = new ui::TMenuItem(ExportPopup);
  separator->SetCaption(QStringLiteral("-"));
  root->Add(separator);
  TrptExportFilterCollection& filters = GetExportFilterRegistry();
  for (int i = 0; i < filters.Count(); ++i) {
    TrptCustomExportFilter* filter = filters.Items(i);
    const String cls = filter->ClassName();
    // These two get no menu entry. The mail filter is reached through its button instead, unless
    // the options rule mail out.
    if (cls == QLatin1String("TrptDotMatrixExport") || cls == QLatin1String("TrptMailExport")) {
      if (cls == QLatin1String("TrptMailExport") && !b.Contains(pbNoEmail)) {
        FEmailExport = filter;
        EmailB->SetVisible(b.Contains(pbExportQuick));
      }
      continue;
    }
    if (cls == QLatin1String("TrptPDFExport")) {
      // Unlike mail, the PDF filter serves its button and still gets a menu entry below.
      FPDFExport = filter;
      PdfB->SetVisible(b.Contains(pbExportQuick));
    }
    auto* item = new ui::TMenuItem(ExportPopup);
    item->SetCaption(filter->GetDescription() + QStringLiteral("..."));
    // The filter is borrowed from the registry; the menu does not own it.
    item->SetOnClick([this, filter](rtl::TObject*) { ExportThrough(filter); });
    root->Add(item);
  }
  // The quick-export buttons shown or hidden: the row is laid out anew
  // (the bar lays out its controls only when asked to).
  ToolBar->Realign();
}

void TrptPreviewForm::TakeFilterList() {
  // Ends the old subscriptions first, so calling Init again leaves none behind for a list that is
  // replaced.
  FreeFilterList();
  FFilterList = std::make_unique<rtl::TStringList>();
  FillIOTransportList(*FFilterList, fvPreview);
  for (int i = 0; i < FFilterList->Count(); ++i)
    static_cast<TrptCustomIOTransport*>(FFilterList->Objects(i))->FreeNotification(this);
}

void TrptPreviewForm::FreeFilterList() {
  if (!FFilterList) return;
  // Every pointer still listed is live, because Notification removes a transport as it is
  // destroyed. That is what makes calling each of them here possible.
  for (int i = 0; i < FFilterList->Count(); ++i)
    static_cast<TrptCustomIOTransport*>(FFilterList->Objects(i))->RemoveFreeNotification(this);
  FFilterList.reset();
}

// The prepared report goes through a private copy of the transport, so the
// transport listed keeps its own settings.
void TrptPreviewForm::SaveThroughCopyOf(TrptCustomIOTransport* transport) {
  // The pointer is looked up, not followed, so an entry whose transport has been freed ends here.
  if (!FFilterList || FFilterList->IndexOfObject(transport) < 0) return;
  std::unique_ptr<TrptCustomIOTransport> copy(transport->CreateFilterClone(fvPreview));
  FPreview->SaveThrough(*copy);
}

// The right-click menu: the tool bar's commands with their hints as
// captions, in the tool bar's order, up to its second separator.
void TrptPreviewForm::BuildRightMenu() {
  ui::TMenuItem* root = RightMenu->Items();
  while (root->Count() > 0) delete root->Items(0);
  // The pairs point to the items just deleted, so they go with them and are collected anew below.
  FMirrored.clear();
  auto add = [this, root](const String& caption, int image,
                          const std::function<void()>& click) -> ui::TMenuItem* {
    auto* item = new ui::TMenuItem(RightMenu);
    item->SetCaption(caption);
    item->SetImageIndex(image);
    if (click) item->SetOnClick([click](rtl::TObject*) { click(); });
    root->Add(item);
    return item;
  };
  // The object's content, and the report's drill-down groups.
  CopyItem = add(Res("clCopyContent"), 26, [this] { FPreview->InternalCopy(); });
  PasteItem = add(Res("clPasteContent"), 27, [this] { FPreview->InternalPaste(); });
  CollapseItem = add(Res("600"), 13, [this] { SetDrillDown(false); });
  ExpandItem = add(Res("601"), 14, [this] { SetDrillDown(true); });
  DrillSeparator = add(QStringLiteral("-"), -1, nullptr);
  // Only visible separators count. With zoom shown, Sep1 gives the dividing line and Sep2, if
  // visible, ends the menu. With zoom hidden, Sep2 becomes the first one, so page settings and
  // edit follow it and Sep5 ends the menu.
  int separators = 0;
  for (int i = 0; i < ToolBar->ButtonCount() && separators < 2; ++i) {
    ui::TToolButton* b = ToolBar->Buttons(i);
    if (b->IsSeparator()) {
      if (b->Visible() && ++separators == 1) {
        auto* line = new ui::TMenuItem(RightMenu);
        line->SetCaption(QStringLiteral("-"));
        root->Add(line);
      }
      continue;
    }
    // Check buttons are left out because the menu entries carry no checked state.
    if (!b->Visible() || b->Style() == ui::tbsCheck || b->Hint().isEmpty()) continue;
    auto* item = new ui::TMenuItem(RightMenu);
    item->SetCaption(b->Hint());
    item->SetImageIndex(b->ImageIndex());
    FMirrored.emplace_back(item, b);
    item->SetEnabled(b->Enabled());
    // Goes through the button's own click, so menu and tool bar share one handler.
    item->SetOnClick([b](rtl::TObject*) { b->Click(); });
    root->Add(item);
  }
}

// Looks through the report's design pages, not the prepared ones, and stops at the first group
// header with drill-down.
bool TrptPreviewForm::HasDrillDown() const {
  if (!Report()) return false;
  for (int i = 0; i < Report()->PagesCount(); ++i)
    for (TrptComponent* c : Report()->Pages(i)->AllObjects())
      if (auto* header = dynamic_cast<TrptGroupHeader*>(c); header && header->DrillDown)
        return true;
  return false;
}

// Every drill-down group of the report opens or closes, and the report is
// prepared again; closing goes back to the top of the first page.
void TrptPreviewForm::SetDrillDown(bool expand) {
  TrptReport* report = Report();
  if (!report || FPreview->Running()) return;
  for (int i = 0; i < report->PagesCount(); ++i)
    for (TrptComponent* c : report->Pages(i)->AllObjects())
      if (auto* header = dynamic_cast<TrptGroupHeader*>(c); header && header->DrillDown)
        header->ExpandDrillDown = expand;
  // The headers and the cleared state both have to be in place before the refresh, since that is
  // when the pages are prepared again.
  report->DrillState().Clear();
  FPreview->RefreshReport();
  if (!expand) FPreview->SetPosition(1, 0);
  UpdateStatus();
}

void TrptPreviewForm::UpdateMenuStates() {
  // The copy entry is missing until BuildRightMenu has run once, and the options come from the
  // report.
  if (!CopyItem || !Report()) return;
  const TrptPreviewOptions& o = *Report()->PreviewOptions();
  CopyItem->SetVisible(o.Buttons.Contains(pbCopy) && o.AllowPreviewEdit);
  PasteItem->SetVisible(o.Buttons.Contains(pbPaste) && o.AllowPreviewEdit);
  const bool copy = FPreview->SelectionList().Count() > 0;
  CopyItem->SetEnabled(copy);
  // Pasting needs a selected object to paste into, so without a selection the availability check
  // is not even made.
  PasteItem->SetEnabled(copy && FPreview->InternalIsPasteAvailable());
  // During a run the scan of the pages is skipped and the entries are hidden, in line with
  // SetDrillDown, which does nothing then.
  const bool drill = !FPreview->Running() && HasDrillDown();
  for (ui::TMenuItem* item : {CollapseItem, ExpandItem, DrillSeparator}) item->SetVisible(drill);
}

void TrptPreviewForm::ExportThrough(TrptCustomExportFilter* filter) {
  if (filter) FPreview->Export(filter);
}

// --------------------------------------------------------------- commands --

void TrptPreviewForm::PrintBClick(rtl::TObject*) {
  FPreview->Print();
  // Leaves the window enabled whatever state printing left it in.
  SetEnabled(true);
}

void TrptPreviewForm::OpenBClick(rtl::TObject*) {
  FPreview->LoadFromFile();
  // The loaded file can bring another name and other options, so the title, texts and menus are
  // redone. UpdateButtons comes second to give the rebuilt menu entries their final state.
  UpdateResouces();
  UpdateButtons();
}

void TrptPreviewForm::SaveBClick(rtl::TObject*) { FPreview->SaveToFile(); }

void TrptPreviewForm::FindBClick(rtl::TObject*) { FPreview->Find(); }

void TrptPreviewForm::ZoomPlusBClick(rtl::TObject*) {
  // Works from the actual zoom, so a page fitted to the window continues from its fitted size;
  // SetZoom also ends the fit mode.
  FPreview->SetZoom(FPreview->Zoom() + 0.25L);
  UpdateZoomText();
}

void TrptPreviewForm::ZoomMinusBClick(rtl::TObject*) {
  // SetZoom holds the lower limit: from 0.4 the request is 0.15 and the result 0.25. Reading the
  // text back afterwards shows the zoom really in force.
  FPreview->SetZoom(FPreview->Zoom() - 0.25L);
  UpdateZoomText();
}

void TrptPreviewForm::ZoomCBApply(rtl::TObject*) {
  if (FUpdatingZoom) return;
  // Laying the pages out at another zoom can change which page is current, so the page is noted
  // here and restored after the change.
  const int page = FPreview->PageNo();
  const int index = ZoomCB->IndexOf(ZoomCB->Text());
  // The percentage shown for the zoom stands for the zoom itself.
  if (index < 0 && ZoomCB->Text() == FZoomText) return;
  if (index == kPageWidthEntry) {
    FPreview->SetZoomMode(zmPageWidth);
  } else if (index == kWholePageEntry) {
    FPreview->SetZoomMode(zmWholePage);
  } else {
    // Listed percentages and typed numbers take the same path: "150%" becomes "150" and then 1.5,
    // and "80 %" becomes 0.8.
    String text = ZoomCB->Text();
    text.remove(QLatin1Char('%')).remove(QLatin1Char(' '));
    // The number test comes first, so the parser sees only valid numbers. Accepted are 25 to
    // 100000 percent; anything else shows an error, puts the old percentage back and leaves the
    // zoom alone.
    if (!rptIsFloat(text) || rptParseFloat(text) < 25 || rptParseFloat(text) > 100000) {
      rptShowError(Res("zmBadZoom").arg(ZoomCB->Text()));
      UpdateZoomText();
      return;
    }
    FPreview->SetZoom(rptParseFloat(text) / 100);
  }
  FPreview->SetPageNo(page);
  // The typed text becomes the rounded percentage once the list is done.
  QMetaObject::invokeMethod(
      ZoomCB->Widget(), [this] { UpdateZoomText(); }, Qt::QueuedConnection);
}

void TrptPreviewForm::PageSettingsBClick(rtl::TObject*) {
  FPreview->PageSetupDlg();
  UpdateStatus();
}

void TrptPreviewForm::PageEApply(rtl::TObject*) {
  bool ok = false;
  const int page = PageE->Text().trimmed().toInt(&ok);
  // Text that is not a number keeps the current page, and SetPageNo clamps the rest: with 12
  // pages, 50 goes to page 12.
  FPreview->SetPageNo(ok ? page : FPreview->PageNo());
  // Needed even when the page stays the same, because OnPageChanged does not fire then and the
  // typed text would remain.
  UpdateStatus();
}

void TrptPreviewForm::CancelBClick(rtl::TObject*) {
  if (FPreview->Running())
    FPreview->Cancel();
  else
    Close();
}

void TrptPreviewForm::SwitchToFullScreen() {
  if (!FFullScreen) {
    // Saved before anything changes, since both values are overwritten a few lines below and are
    // needed to come back.
    FOldBS = BorderStyle();
    FOldState = WindowState();
    ToolBar->SetVisible(false);
    StatusBar->SetVisible(false);
    SetBorderStyle(ui::bsNone);
    SetWindowState(ui::wsMaximized);
  } else {
    ToolBar->SetVisible(true);
    StatusBar->SetVisible(true);
    SetBorderStyle(FOldBS);
    SetWindowState(FOldState);
  }
  FFullScreen = !FFullScreen;
}

void TrptPreviewForm::FormKeyDown(rtl::TObject*, rtl::Word& key, ui::TShiftState) {
  switch (key) {
    case ui::VK_ESCAPE:
      // Acts like the button even when the options hide it. In full screen Escape therefore
      // cancels or closes; it does not return to the normal window.
      CancelBClick(this);
      key = 0;
      break;
    case ui::VK_F1 + 10:  // F11
      SwitchToFullScreen();
      key = 0;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- closing --

// Closing while the report prepares pages stops the run first; the window
// closes once the run has stopped.
bool TrptPreviewForm::CloseQuery() {
  if (FPreview->Running()) {
    // Set before the cancel, so that a run which stops within that call already finds the request
    // in RunStopped.
    FCloseWhenStopped = true;
    FPreview->Cancel();
    return false;
  }
  return TrptBaseForm::CloseQuery();
}

void TrptPreviewForm::CloseWithReport(TrptReport* report) {
  // Remembered for comparison in Notification, which closes the window when this report is
  // destroyed.
  FOpenedBy = report;
  if (report) report->FreeNotification(this);
}

void TrptPreviewForm::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptBaseForm::Notification(component, operation);
  // Only destruction matters here. The component is already being taken apart, so the code below
  // compares its address and calls nothing on it.
  if (operation != rtl::opRemove || !component) return;
  // A transport of the save menu that is freed leaves the list; its menu
  // entry then does nothing.
  if (FFilterList && FFilterList->IndexOfObject(component) >= 0)
    FFilterList->Delete(FFilterList->IndexOfObject(component));
  if (component != FOpenedBy) return;
  FOpenedBy = nullptr;
  // Closed once the report's destruction is over, unless it closes already.
  if (!FIsClosing)
    QMetaObject::invokeMethod(
        Widget(), [this] { Close(); }, Qt::QueuedConnection);
}

void TrptPreviewForm::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  // The close was refused, so the window stays in use and the report is not told.
  if (action == ui::caNone) return;
  if (FFreeOnClose) action = ui::caFree;
  // Set before the event: a handler that frees the report leads back into Notification, which must
  // not queue a second close.
  FIsClosing = true;
  if (TrptReport* report = Report(); report && report->OnClosePreview) report->OnClosePreview(this);
}

void TrptPreviewForm::Resize() {
  TrptBaseForm::Resize();
  if (!StatusBar) return;  // still being made
  // A window without any size gets a default client area.
  if (Width() == 0 || Height() == 0) {
    SetClientWidth(803);
    SetClientHeight(583);
  }
  // The space right of the page panel is halved: with a width of 960 and a page panel of 160, the
  // other two get 400 each. A window narrower than the page panel gives them 0, not a negative
  // width.
  const int rest = std::max(0, Width() - StatusBar->Panels()->Items(0)->Width());
  StatusBar->Panels()->Items(1)->SetWidth(rest / 2);
  StatusBar->Panels()->Items(2)->SetWidth(rest / 2);
}

// ------------------------------------------------------------ installation

void rptInstallPreviewWindow() {
  // The engine calls this function to show a report, which spares it from knowing the window
  // class.
  rptSetPreviewShower([](TrptReport* report, bool modal) -> rtl::TComponent* {
    auto* form = new TrptPreviewForm(nullptr);
    form->Init(report);
    if (modal) {
      form->ShowModal();
      // The preview control is destroyed with the form, so the report has to let go of it first.
      // The caller gets null, as no window is left.
      report->SetPreview(nullptr);
      delete form;
      return nullptr;
    }
    // A window that is not modal outlives this call: it frees itself when closed, and closes when
    // the report is destroyed.
    form->SetFreeOnClose(true);
    form->CloseWithReport(report);
    form->Show();
    return form;
  });
  rptRegisterPrintDialog();
  rptRegisterInPlaceEditors();
}

}  // namespace rpt
