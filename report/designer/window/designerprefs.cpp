// The designer window's remembered settings: read from the report's
// settings store when the window first shows, written when it closes, and
// put back to the default layout by "Restore defaults". A stored value the
// designer cannot work with is left at its default and named in one
// message, so a damaged store never keeps the window from opening.
#include <QScreen>
#include <QStringList>

#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/options/designerpreferences.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerstrings.h"
#include "report/designer/window/designerview.h"
#include "report/designer/window/pagesurface.h"
#include "report/engine/report.h"
#include "report/model/dmppage.h"
#include "report/model/messageboxes.h"
#include "report/model/reportpage.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

// The dock sites whose widths are kept, and the tool windows they hold,
// by the name of the section each one's settings are kept under.
const char* const kDockSites[] = {"LeftDockSite1", "LeftDockSite2", "RightDockSite",
                                  "CodeDockSite"};
// The tool bars whose places are kept.
const char* const kToolBars[] = {"StandardTB", "TextTB", "FrameTB", "AlignTB", "ExtraToolsTB"};
// The sections the memo, rich-text and SQL editors keep, forgotten by
// "Restore defaults".
const char* const kEditorSections[] = {"Form5.TrptMemoEditorForm", "Form5.TrptRichEditorForm",
                                       "Form5.TrptSQLEditorForm"};

constexpr int kMinDockWidth = 40;
constexpr int kMaxWindowSide = 16384;
constexpr int kMinWindowSide = 200;

String S(const char* text) { return QString::fromLatin1(text); }

// A whole number of the store within [low, high]; false (and the key
// refused) when it is there but not such a number.
bool ReadInRange(const rtl::TCustomIniFile& storage, const String& section, const char* key,
                 int low, int high, int& value, QStringList& refused) {
  if (!storage.ValueExists(section, S(key))) return false;
  bool ok = false;
  const qlonglong v = storage.ReadString(section, S(key), String()).trimmed().toLongLong(&ok);
  if (ok && v >= low && v <= high) {
    value = int(v);
    return true;
  }
  refused << section + u'.' + S(key);
  return false;
}

}  // namespace

TrptDesignerPreferences TrptDesignerForm::CurrentPreferences() const {
  TrptDesignerPreferences p = Prefs;
  p.Scale = Scale;
  // On a dot-matrix, dialog or data page the units are those of the page;
  // the user's own are the ones remembered. (The surface's grid tells the
  // page's kind: the page itself may be gone already when the window is
  // freed.)
  p.Units = int(UserUnitsInForce() ? Units : FRememberedUnits);
  if (p.Units > int(duPixels)) p.Units = int(duCM);
  if (Workspace) {
    p.ShowGrid = Workspace->ShowGrid();
    p.GridAlign = Workspace->GridAlign();
    p.GridLCD = Workspace->GridLCD();
    p.FreeBands = Workspace->FreeBandsPlacement();
    p.BandsGap = Workspace->GapBetweenBands();
    p.ShowBandCaptions = Workspace->ShowBandCaptions();
    p.StickToGuides = Workspace->StickToGuides();
  }
  if (CodeWindow) {
    p.ScriptFontName = CodeWindow->Font()->Name();
    p.ScriptFontSize = CodeWindow->Font()->Size();
    p.TabStops = CodeWindow->TabStops();
    p.ShowInCodeComplition = int(CodeWindow->ShowInCodeComplition().Bits());
  }
  p.MemoFontName = MemoFontName;
  p.MemoFontSize = MemoFontSize;
  p.UseObjectFont = UseObjectFont;
  p.ShowStartup = ShowStartup;
  p.RecentFiles.clear();
  for (int i = 0; i < FRecentFiles->Count(); ++i) p.RecentFiles << FRecentFiles->Get(i);
  return p;
}

void TrptDesignerForm::ApplyPreferences(const TrptDesignerPreferences& prefs) {
  Prefs = prefs;
  SetScale(prefs.Scale);
  FRememberedUnits = TrptDesignerUnits(prefs.Units);
  if (UserUnitsInForce()) {
    Units = FRememberedUnits;
    // The status bar and the rulers name the units in force.
    if (View && Workspace) View->SetUnits(Units);
  }
  if (Workspace) {
    Workspace->SetShowGrid(prefs.ShowGrid);
    Workspace->SetGridAlign(prefs.GridAlign);
    Workspace->SetGridLCD(prefs.GridLCD);
    Workspace->SetFreeBandsPlacement(prefs.FreeBands);
    Workspace->SetGapBetweenBands(prefs.BandsGap);
    Workspace->SetShowBandCaptions(prefs.ShowBandCaptions);
    Workspace->SetStickToGuides(prefs.StickToGuides);
  }
  ApplyGridStep();
  if (CodeWindow) {
    CodeWindow->Font()->SetName(prefs.ScriptFontName);
    CodeWindow->Font()->SetSize(prefs.ScriptFontSize);
    CodeWindow->SetTabStops(prefs.TabStops);
    if (prefs.ShowInCodeComplition >= 0)
      CodeWindow->SetShowInCodeComplition(
          TrptCompletionListTypes::FromBits(rtl::UInt64(prefs.ShowInCodeComplition)));
    CodeWindow->Invalidate();
  }
  MemoFontName = prefs.MemoFontName;
  MemoFontSize = prefs.MemoFontSize;
  UseObjectFont = prefs.UseObjectFont;
  ShowStartup = prefs.ShowStartup;
  FRecentFiles->Clear();
  for (const String& file : prefs.RecentFiles) FRecentFiles->Add(file);
  UpdateRecentFiles(String());
  if (Workspace) Workspace->Invalidate();
}

bool TrptDesignerForm::UserUnitsInForce() const {
  if (Units == duChars) return false;
  if (!Workspace) return true;
  const TrptGridType grid = Workspace->GridType();
  return grid != gtDialog && grid != gtChar && grid != gtNone;
}

void TrptDesignerForm::ApplyGridStep() {
  if (!Workspace) return;
  const TrptGridType type = Workspace->GridType();
  if (type == gtDialog) {
    Workspace->SetGridX(Prefs.Grid4);
    Workspace->SetGridY(Prefs.Grid4);
    return;
  }
  if (type == gtChar || type == gtNone) return;
  Extended step = Prefs.Grid1 * rp1cm;
  if (Units == duInches) step = Prefs.Grid2 * rp1in;
  if (Units == duPixels) step = Prefs.Grid3;
  Workspace->SetGridX(step);
  Workspace->SetGridY(step);
}

void TrptDesignerForm::LoadFormPreferences(rtl::TCustomIniFile& storage) {
  QStringList refused;
  const String section = S(rptDesignerSection);
  // 1. The window's own place, unless the store holds sizes no screen has.
  {
    int value = 0;
    const int before = refused.size();
    for (const char* key : {"Left", "Top"})
      ReadInRange(storage, section, key, -kMaxWindowSide, kMaxWindowSide, value, refused);
    for (const char* key : {"Width", "Height"})
      ReadInRange(storage, section, key, kMinWindowSide, kMaxWindowSide, value, refused);
    if (refused.size() == before) {
      try {
        TrptBaseForm::LoadFormPreferences(storage);
      } catch (const rtl::Exception&) {
        refused << section;
      }
    }
  }
  // 2. The settings, each from its default.
  TrptDesignerPreferences prefs;
  prefs.ShowInCodeComplition =
      CodeWindow ? int(CodeWindow->ShowInCodeComplition().Bits()) : prefs.ShowInCodeComplition;
  prefs.Read(storage, &refused);
  ApplyPreferences(prefs);
  // 3. The breakpoints of the report's file.
  LoadBreakPoints();
  // 4.-6. The tool windows, dock sites and tool bars.
  for (const char* name : kDockSites) {
    auto* site = dynamic_cast<ui::TWinControl*>(FindComponent(S(name)));
    int width = 0;
    if (site && ReadInRange(storage, S("Dock5.") + S(name), "Width", kMinDockWidth,
                            kMaxWindowSide / 2, width, refused))
      site->SetWidth(width);
  }
  struct ToolWindow {
    const char* Section;
    ui::TWinControl* Control;
  };
  const ToolWindow windows[] = {{"Form5.TrptObjectInspector", Inspector},
                                {"Form5.TrptDataTreeForm", DataTreePanel},
                                {"Form5.TrptReportTreeForm", ReportTreePanel}};
  for (const ToolWindow& w : windows) {
    if (!w.Control || (IsPreviewDesigner() && w.Control != Inspector)) continue;
    int visible = 1, height = 0;
    if (ReadInRange(storage, S(w.Section), "Visible", 0, 1, visible, refused))
      w.Control->SetVisible(visible != 0);
    if (w.Control->Align() == ui::alTop &&
        ReadInRange(storage, S(w.Section), "Height", 20, kMaxWindowSide, height, refused))
      w.Control->SetHeight(height);
  }
  for (const char* name : kToolBars) {
    auto* bar = dynamic_cast<ui::TToolBar*>(FindComponent(S(name)));
    int visible = 1;
    if (bar && ReadInRange(storage, S("ToolBar5.") + S(name), "Visible", 0, 1, visible, refused))
      bar->SetVisible(visible != 0);
  }
  if (!refused.isEmpty()) {
    refused.removeDuplicates();
    rptShowError(rptDesignerStr("dsBadPreferences")
                     .replace(QStringLiteral("%s"), refused.join(QStringLiteral(", "))));
  }
}

void TrptDesignerForm::SaveFormPreferences(rtl::TCustomIniFile& storage) {
  TrptBaseForm::SaveFormPreferences(storage);
  const TrptDesignerPreferences prefs = CurrentPreferences();
  prefs.Write(storage);
  // The units written become the window's.
  Units = TrptDesignerUnits(prefs.Units);
  for (const char* name : kDockSites)
    if (auto* site = dynamic_cast<ui::TWinControl*>(FindComponent(S(name))))
      storage.WriteInteger(S("Dock5.") + S(name), S("Width"), site->Width());
  const std::pair<const char*, ui::TWinControl*> windows[] = {
      {"Form5.TrptObjectInspector", Inspector},
      {"Form5.TrptDataTreeForm", DataTreePanel},
      {"Form5.TrptReportTreeForm", ReportTreePanel}};
  for (const auto& [section, control] : windows) {
    if (!control) continue;
    storage.WriteBool(S(section), S("Visible"), control->Visible());
    if (control->Align() == ui::alTop)
      storage.WriteInteger(S(section), S("Height"), control->Height());
  }
  for (const char* name : kToolBars)
    if (auto* bar = dynamic_cast<ui::TToolBar*>(FindComponent(S(name))))
      storage.WriteBool(S("ToolBar5.") + S(name), S("Visible"), bar->Visible());
  // Last: the breakpoints go through a store of their own, which each
  // write of `storage` would overwrite with the file as it read it.
  SaveBreakPoints();
}

void TrptDesignerForm::ClearFormPreferences(rtl::TCustomIniFile& storage) {
  for (const char* section : kEditorSections)
    if (storage.SectionExists(S(section))) storage.EraseSection(S(section));
  rtl::TMemIniFile defaults{String()};
  rptWriteDefaultLayout(defaults);
  // The trees' site of this window, at its width of the window's
  // description.
  defaults.WriteInteger(S("Dock5.LeftDockSite1"), S("Width"), 180);
  LoadFormPreferences(defaults);
}

void TrptDesignerForm::RestoreState(bool, bool) { ProcessPreferences(rpPaRestore); }

}  // namespace rpt
