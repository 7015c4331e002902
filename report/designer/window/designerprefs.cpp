// The designer window's remembered settings: read from the report's
// settings store when the window first shows, written when it closes, and
// put back to the default layout by "Restore defaults". A stored value the
// designer cannot work with is left at its default and named in one
// message, so a damaged store never keeps the window from opening.
#include <QStringList>

#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/inspector/objectinspector.h"
#include "report/designer/options/designerpreferences.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerlayout.h"
#include "report/designer/window/designerview.h"
#include "report/engine/report.h"
#include "report/model/dmppage.h"
#include "report/model/messageboxes.h"
#include "report/model/reportpage.h"
#include "report/model/utils.h"
#include "report/widgets/baseform.h"

namespace rpt {

namespace {

// The sections the memo, rich-text and SQL editors keep, forgotten by
// "Restore defaults".
const char* const kEditorSections[] = {"Form5.TrptMemoEditorForm", "Form5.TrptRichEditorForm",
                                       "Form5.TrptSQLEditorForm"};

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
    p.GuidesAsAnchor = Workspace->GuidesAsAnchor();
  }
  if (View) {
    p.ShowRulers = View->ShowRulers();
    p.ShowGuides = View->ShowGuides();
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
  for (int i = 0; i < Document().RecentFiles().Count(); ++i)
    p.RecentFiles << Document().RecentFiles().Get(i);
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
    // The Standard bar's grid buttons show them.
    if (View) View->UpdateGridButtons();
    Workspace->SetGridLCD(prefs.GridLCD);
    Workspace->SetFreeBandsPlacement(prefs.FreeBands);
    Workspace->SetGapBetweenBands(prefs.BandsGap);
    Workspace->SetShowBandCaptions(prefs.ShowBandCaptions);
    Workspace->SetStickToGuides(prefs.StickToGuides);
    Workspace->SetGuidesAsAnchor(prefs.GuidesAsAnchor);
  }
  if (View) {
    View->SetShowRulers(prefs.ShowRulers);
    View->SetShowGuides(prefs.ShowGuides);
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
  Document().RecentFiles().Clear();
  for (const String& file : prefs.RecentFiles) Document().RecentFiles().Add(file);
  Document().AddRecentFile(String());
  FileChanged();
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
  // 1. The window's own place.
  FLayout->LoadWindowPlace(storage, refused);
  // 2. The settings, each from its default.
  TrptDesignerPreferences prefs;
  prefs.ShowInCodeComplition =
      CodeWindow ? int(CodeWindow->ShowInCodeComplition().Bits()) : prefs.ShowInCodeComplition;
  prefs.Read(storage, &refused);
  ApplyPreferences(prefs);
  // 3. The breakpoints of the report's file.
  if (FCodePage) FCodePage->LoadBreakPoints();
  // 4.-6. The tool windows, dock sites and tool bars.
  FLayout->Load(storage, refused);
  // A kept width too narrow for the tabs of the language in force widens.
  FLayout->FitToolWindowSites();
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
  FLayout->Save(storage);
  // Last: the breakpoints go through a store of their own, which each
  // write of `storage` would overwrite with the file as it read it.
  if (FCodePage) FCodePage->SaveBreakPoints();
}

void TrptDesignerForm::ClearFormPreferences(rtl::TCustomIniFile& storage) {
  for (const char* name : kEditorSections) {
    const String section = QString::fromLatin1(name);
    if (storage.SectionExists(section)) storage.EraseSection(section);
  }
  rtl::TMemIniFile defaults{String()};
  FLayout->WriteDefaults(defaults);
  LoadFormPreferences(defaults);
}

void TrptDesignerForm::RestoreState(bool, bool) { ProcessPreferences(rpPaRestore); }

}  // namespace rpt
