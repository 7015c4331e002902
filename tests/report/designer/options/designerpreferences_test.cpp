// The designer's remembered settings: each one set in a designer, kept when
// it closes and in force in the next designer; a damaged or hostile store
// named in one message with the designer opening at its defaults; the
// default layout brought back.
#include "report/designer/options/designerpreferences.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/imglist.h"
#include "platform/rtl/inifiles.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/tabset.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/engine/report.h"
#include "report/model/reportinifile.h"
#include "report/model/resources.h"
#include "report/widgets/baseform.h"
#include "report/widgets/docking.h"
#include "report/widgets/toolbarrows.h"
#include "report/widgets/toolwindowdocking.h"
#include "tests/report/designer/window/fixture.h"

namespace {

using namespace rpt;
using designertest::DesignerTest;

using Prefs = TrptDesignerPreferences;

struct KeyCase {
  const char* Name;
  std::function<void(Prefs&)> Set;
};

// One row per key of the store, each a value other than its default.
const KeyCase kKeys[] = {
    {"Scale", [](Prefs& p) { p.Scale = 1.5L; }},
    {"ShowGrid", [](Prefs& p) { p.ShowGrid = false; }},
    {"GridAlign", [](Prefs& p) { p.GridAlign = false; }},
    {"ShowRulers", [](Prefs& p) { p.ShowRulers = false; }},
    {"ShowGuides", [](Prefs& p) { p.ShowGuides = false; }},
    {"StickToGuides", [](Prefs& p) { p.StickToGuides = false; }},
    {"GuidesAsAnchor", [](Prefs& p) { p.GuidesAsAnchor = false; }},
    {"Grid1", [](Prefs& p) { p.Grid1 = 0.5L; }},
    {"Grid2", [](Prefs& p) { p.Grid2 = 0.25L; }},
    {"Grid3", [](Prefs& p) { p.Grid3 = 8; }},
    {"Grid4", [](Prefs& p) { p.Grid4 = 6; }},
    {"UnitsInches", [](Prefs& p) { p.Units = duInches; }},
    {"UnitsPixels", [](Prefs& p) { p.Units = duPixels; }},
    {"ScriptFontName", [](Prefs& p) { p.ScriptFontName = QStringLiteral("Liberation Mono"); }},
    {"ScriptFontSize", [](Prefs& p) { p.ScriptFontSize = 14; }},
    {"MemoFontName", [](Prefs& p) { p.MemoFontName = QStringLiteral("Times New Roman"); }},
    {"MemoFontSize", [](Prefs& p) { p.MemoFontSize = 12; }},
    {"UseObjectFont", [](Prefs& p) { p.UseObjectFont = false; }},
    {"WorkspaceColor", [](Prefs& p) { p.WorkspaceColor = 0x00C0FFEE & 0xFFFFFF; }},
    {"ToolsColor", [](Prefs& p) { p.ToolsColor = gfx::clBtnFace; }},
    {"GridLCD", [](Prefs& p) { p.GridLCD = true; }},
    {"EditAfterInsert", [](Prefs& p) { p.EditAfterInsert = true; }},
    {"RecentFiles",
     [](Prefs& p) {
       p.RecentFiles = {QStringLiteral("/tmp/a b.re3"), QStringLiteral("/tmp/quote\"d,c.re3")};
     }},
    {"FreeBands", [](Prefs& p) { p.FreeBands = true; }},
    {"BandsGap", [](Prefs& p) { p.BandsGap = 12; }},
    {"ShowBandCaptions", [](Prefs& p) { p.ShowBandCaptions = false; }},
    {"DropFields", [](Prefs& p) { p.DropFields = false; }},
    {"ShowStartup", [](Prefs& p) { p.ShowStartup = false; }},
    {"WatchList",
     [](Prefs& p) {
       p.WatchList = {QStringLiteral("Memo1.Text"), QStringLiteral("1, 2")};
     }},
    {"TabStops", [](Prefs& p) { p.TabStops = 4; }},
    {"ShowInCodeComplition", [](Prefs& p) { p.ShowInCodeComplition = 0b101; }},
};

class DesignerPreferences : public DesignerTest {
 protected:
  // The designer's settings when a designer opens, as it has them.
  Prefs OpenAndRead() {
    TrptDesignerForm* designer = DesignModeless();
    EXPECT_NE(designer, nullptr);
    Prefs p = designer ? designer->CurrentPreferences() : Prefs();
    Close();
    return p;
  }
  void Close() {
    if (TrptDesignerForm* designer = Designer()) {
      designer->Close();
      Settle();
    }
  }
  // Writes `value` under the designer's `key` in the store.
  void Store(const QString& section, const QString& key, const QString& value) {
    std::unique_ptr<rtl::TCustomIniFile> store = Report->GetIniFile();
    store->WriteString(section, key, value);
  }
};

TEST_F(DesignerPreferences, AFirstStartShowsTheDefaults) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Prefs p = designer->CurrentPreferences();
  p.ShowInCodeComplition = -1;
  EXPECT_TRUE(p == Prefs());
  EXPECT_EQ(designer->Scale, 1);
  EXPECT_EQ(designer->Units, duCM);
  EXPECT_EQ(designer->CodeWindow->Font()->Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(designer->CodeWindow->Font()->Size(), 10);
  EXPECT_NEAR(double(designer->Workspace->GridX()), 0.1 * 37.7953, 1e-6);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  Close();
}

// Every key: set in one designer, the next designer has it, and every other
// setting is still its default.
TEST_F(DesignerPreferences, EveryKeyIsKeptForTheNextDesigner) {
  for (const KeyCase& row : kKeys) {
    SCOPED_TRACE(row.Name);
    QFile::remove(RegistryFile());
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Prefs wanted;
    wanted.ShowInCodeComplition = int(designer->CodeWindow->ShowInCodeComplition().Bits());
    row.Set(wanted);
    designer->ApplyPreferences(wanted);
    Close();
    const Prefs read = OpenAndRead();
    EXPECT_TRUE(read == wanted);
    EXPECT_EQ(read.Scale, wanted.Scale);
    EXPECT_EQ(read.Units, wanted.Units);
    EXPECT_EQ(read.RecentFiles, wanted.RecentFiles);
    EXPECT_EQ(read.WatchList, wanted.WatchList);
    EXPECT_EQ(read.ScriptFontName, wanted.ScriptFontName);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  }
}

// The numbers are kept with "." whatever the locale's separator, and a
// store written with "," is read too.
TEST_F(DesignerPreferences, NumbersAreKeptWithAPointAndReadWithEither) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Prefs p = designer->CurrentPreferences();
  p.Grid1 = 0.25L;
  designer->ApplyPreferences(p);
  Close();
  std::unique_ptr<rtl::TCustomIniFile> store = Report->GetIniFile();
  EXPECT_EQ(store->ReadString(QString::fromLatin1(rptDesignerSection), QStringLiteral("Grid1"),
                              QString()),
            QStringLiteral("0.25"));
  Store(QString::fromLatin1(rptDesignerSection), QStringLiteral("Grid1"), QStringLiteral("0,5"));
  EXPECT_EQ(OpenAndRead().Grid1, 0.5L);
}

// The window's layout: the dock sites' widths, the tool windows shown and
// the tool bars shown are kept too.
TEST_F(DesignerPreferences, ToolWindowsAndToolBarsAreKept) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  designer->LeftDockSite1->SetWidth(240);
  designer->RightDockSite->SetWidth(300);
  designer->DataTreePanel->SetVisible(false);
  auto* frameBar = dynamic_cast<ui::TToolBar*>(designer->FindComponent(QStringLiteral("FrameTB")));
  ASSERT_NE(frameBar, nullptr);
  frameBar->SetVisible(false);
  Close();
  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->LeftDockSite1->Width(), 240);
  EXPECT_EQ(designer->RightDockSite->Width(), 300);
  EXPECT_FALSE(designer->DataTreePanel->Visible());
  EXPECT_TRUE(designer->ReportTreePanel->Visible());
  frameBar = dynamic_cast<ui::TToolBar*>(designer->FindComponent(QStringLiteral("FrameTB")));
  EXPECT_FALSE(frameBar->Visible());
  Close();
}

struct HostileCase {
  const char* Name;
  const char* Section;
  const char* Key;
  const char* Value;
};

// Stores a hand or a broken disk could leave: each refused value is named
// in one message, and the designer opens with that setting's default.
const HostileCase kHostile[] = {
    {"ZoomNoNumber", "Form5.TrptDesignerForm", "Scale", "lots"},
    {"ZoomHuge", "Form5.TrptDesignerForm", "Scale", "1e300"},
    {"ZoomNegative", "Form5.TrptDesignerForm", "Scale", "-2"},
    {"ZoomNotANumber", "Form5.TrptDesignerForm", "Scale", "nan"},
    {"GridStepTiny", "Form5.TrptDesignerForm", "Grid1", "0.0000001"},
    {"GridStepNegative", "Form5.TrptDesignerForm", "Grid3", "-4"},
    {"UnitsUnknown", "Form5.TrptDesignerForm", "Units", "7"},
    {"UnitsCharacters", "Form5.TrptDesignerForm", "Units", "3"},
    {"FontSizeNegative", "Form5.TrptDesignerForm", "ScriptFontSize", "-5"},
    {"FontSizeHuge", "Form5.TrptDesignerForm", "MemoFontSize", "99999999999"},
    {"FontNameControlCharacters", "Form5.TrptDesignerForm", "ScriptFontName", "\x01\x02"},
    {"ColourNone", "Form5.TrptDesignerForm", "WorkspaceColor", "536870911"},
    {"ColourText", "Form5.TrptDesignerForm", "ToolsColor", "red"},
    {"BooleanText", "Form5.TrptDesignerForm", "ShowGrid", "maybe"},
    {"GapHuge", "Form5.TrptDesignerForm", "BandsGap", "100000"},
    {"TabStopsZero", "Form5.TrptDesignerForm", "TabStops", "0"},
    {"CompletionBits", "Form5.TrptDesignerForm", "ShowInCodeComplition", "255"},
    {"WindowWidthHuge", "Form5.TrptDesignerForm", "Width", "2000000"},
    {"WindowHeightText", "Form5.TrptDesignerForm", "Height", "tall"},
    {"DockSiteNegative", "Dock5.RightDockSite", "Width", "-300"},
    {"ToolWindowVisibleText", "Form5.TrptDataTreeForm", "Visible", "yes"},
    {"ToolBarVisibleNumber", "ToolBar5.TextTB", "Visible", "7"},
    {"ToolWindowSiteUnknown", "Form5.TrptObjectInspector", "Dock5", "Nowhere"},
    {"ToolWindowFloatingWithoutPlace", "Form5.TrptDataTreeForm", "Dock5", ""},
    {"ToolWindowHeightHuge", "Form5.TrptReportTreeForm", "Height", "99999999"},
    {"DockOrderNoHexText", "Dock5.LeftDockSite1", "Data2005", "\x01zz"},
    {"DockOrderControlCharacters", "Dock5.LeftDockSite1", "Data2005", "0102"},
    {"ToolBarDockedInAStatusBar", "ToolBar5.FrameTB", "Dock5", "StatusBar"},
    {"ToolBarFloatText", "ToolBar5.AlignTB", "Float", "yes"},
    {"ToolBarFloatingWithoutPlace", "ToolBar5.AlignTB", "Float", "1"},
    {"ToolBarTopText", "ToolBar5.TextTB", "Top", "high"},
    {"ToolBarWidthNegative", "ToolBar5.StandardTB", "Width", "-576"},
};

ui::TToolBar* Bar(TrptDesignerForm* designer, const char* name) {
  return dynamic_cast<ui::TToolBar*>(designer->FindComponent(QString::fromLatin1(name)));
}

// The tool bars of the default layout, docked and shown: Standard in the
// first row, Text and Frame after it in the second, Alignment in the third.
void ExpectDefaultToolBars(TrptDesignerForm* designer) {
  struct Place {
    const char* Name;
    int Row;
  };
  for (const Place& place :
       {Place{"StandardTB", 0}, Place{"TextTB", 1}, Place{"FrameTB", 1}, Place{"AlignTB", 2}}) {
    SCOPED_TRACE(place.Name);
    ui::TToolBar* bar = Bar(designer, place.Name);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(designer->DockTop->BandFloating(bar));
    EXPECT_EQ(bar->Parent(), designer->DockTop);
    EXPECT_EQ(designer->DockTop->BandRow(bar), place.Row);
    EXPECT_TRUE(bar->Visible());
  }
  EXPECT_EQ(designer->DockTop->RowCount(), 3);
  ui::TToolBar* text = Bar(designer, "TextTB");
  ui::TToolBar* frame = Bar(designer, "FrameTB");
  // Beside Text, or below it where the window is too narrow for both.
  EXPECT_TRUE(frame->Left() >= text->Left() + text->Width() ||
              frame->Top() >= text->Top() + text->Height());
}

// The row of each docked bar, by name.
std::vector<int> BarRows(TrptDesignerForm* designer) {
  std::vector<int> rows;
  for (const char* name : {"StandardTB", "TextTB", "FrameTB", "AlignTB"})
    rows.push_back(designer->DockTop->BandRow(Bar(designer, name)));
  return rows;
}

// Every tool window in the site the window's description puts it in, in
// the description's order, each site shown.
void ExpectDefaultToolWindows(TrptDesignerForm* designer) {
  TrptToolWindowDocking* docking = designer->View->ToolWindows;
  EXPECT_EQ(docking->Stack(designer->LeftDockSite1),
            (std::vector<ui::TWinControl*>{designer->ReportTreePanel, designer->DataTreePanel}));
  EXPECT_EQ(docking->Stack(designer->RightDockSite),
            (std::vector<ui::TWinControl*>{designer->Inspector}));
  for (ui::TWinControl* w : docking->Windows()) {
    EXPECT_FALSE(w->Floating()) << w->Name().toStdString();
    EXPECT_TRUE(w->Visible()) << w->Name().toStdString();
  }
  EXPECT_TRUE(designer->LeftDockSite1->Visible());
  EXPECT_TRUE(designer->RightDockSite->Visible());
  EXPECT_GE(designer->ReportTreePanel->Height(), 18);
  EXPECT_LT(designer->ReportTreePanel->Height(), designer->LeftDockSite1->Height());
}

TEST_F(DesignerPreferences, AHostileStoreIsNamedAndTheDefaultsTakeItsPlace) {
  for (const HostileCase& row : kHostile) {
    SCOPED_TRACE(row.Name);
    QFile::remove(RegistryFile());
    Messages.clear();
    Store(QString::fromLatin1(row.Section), QString::fromLatin1(row.Key),
          QString::fromLatin1(row.Value));
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains(QString::fromLatin1(row.Key)))
        << Messages.first().toStdString();
    Prefs p = designer->CurrentPreferences();
    p.ShowInCodeComplition = -1;
    EXPECT_TRUE(p == Prefs());
    // A usable window: its size and its sites' are what they were made.
    EXPECT_GE(designer->Width(), 200);
    EXPECT_LE(designer->Width(), 16384);
    EXPECT_GE(designer->Height(), 200);
    EXPECT_GT(designer->RightDockSite->Width(), 0);
    EXPECT_TRUE(designer->DataTreePanel->Visible());
    ExpectDefaultToolWindows(designer);
    ExpectDefaultToolBars(designer);
    Close();
    // Closing wrote sound values back: the next start says nothing.
    Messages.clear();
    OpenAndRead();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  }
}

// A first start (nothing kept) lays the tool bars out as Restore defaults
// does, with a picture of the bar area for a look.
TEST_F(DesignerPreferences, AFirstStartHasTheToolBarsOfRestoreDefaults) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Settle();
  ExpectDefaultToolBars(designer);
  QDir().mkpath(QStringLiteral("pictures"));
  designer->DockTop->Widget()->grab().save(
      QStringLiteral("pictures/designer_first_start_bars.png"));
  const std::vector<int> first = BarRows(designer);
  ui::TControlBar* dock = designer->DockTop;
  dock->MoveBand(Bar(designer, "AlignTB"), 0, 2000);
  dock->MoveBand(Bar(designer, "StandardTB"), dock->RowCount(), 0);
  ASSERT_NE(BarRows(designer), first);
  designer->RestoreState(true, false);
  Settle();
  EXPECT_EQ(BarRows(designer), first);
  ExpectDefaultToolBars(designer);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  Close();
}

// A bar's row is kept in rows of a fixed height, not of the rows on this
// screen (28 pixels here, higher with larger button pictures): a layout
// kept where the rows are lower or higher keeps its rows, none merged.
TEST_F(DesignerPreferences, ToolBarRowsAreKeptWhateverTheRowHeight) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Settle();
  ui::TControlBar* dock = designer->DockTop;
  // Each bar in a row of its own, Alignment first.
  dock->MoveBand(Bar(designer, "AlignTB"), -1, 0);
  dock->MoveBand(Bar(designer, "FrameTB"), dock->RowCount(), 0);
  Settle();
  const std::vector<int> rows = BarRows(designer);
  ASSERT_EQ(rows, (std::vector<int>{1, 2, 3, 0}));
  ASSERT_NE(dock->RowSize(), rptKeptToolbarRowHeight);
  Close();
  std::unique_ptr<rtl::TCustomIniFile> store = Report->GetIniFile();
  const char* names[] = {"StandardTB", "TextTB", "FrameTB", "AlignTB"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(store->ReadInteger(QStringLiteral("ToolBar5.") + QString::fromLatin1(names[i]),
                                 QStringLiteral("Top"), -1),
              rptKeptToolbarTop(rows[size_t(i)]))
        << names[i];
  // Kept by a screen whose rows were higher: the top edges a little off
  // whole rows still name their rows.
  store->WriteInteger(QStringLiteral("ToolBar5.FrameTB"), QStringLiteral("Top"),
                      rptKeptToolbarTop(3) - 10);
  store->WriteInteger(QStringLiteral("ToolBar5.TextTB"), QStringLiteral("Top"),
                      rptKeptToolbarTop(2) + 10);
  store.reset();
  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Settle();
  EXPECT_EQ(BarRows(designer), rows);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  Close();
}

// The screen's resolution changes between the layout's saving and its
// reading: the buttons' pictures are cut for the new resolution and the
// rows grow or shrink with them, and every bar comes back in its row.
TEST_F(DesignerPreferences, ToolBarRowsSurviveAChangeOfResolution) {
  // The program's button pictures, whose size sets the rows' height; the
  // button lists cut from them are emptied again afterwards, so that the
  // other tests find them as they were.
  struct ProgramPictures {
    TrptResources* Resources = rptGetResources();
    const String Old = Resources->PicturesFolder();
    const int OldPPI = Resources->ImagesPPI();
    ProgramPictures() {
      Resources->SetPicturesFolder(qEnvironmentVariable("KORVI_BIN_DIR") +
                                   QStringLiteral("/pictures/"));
      Resources->SetImagesPPI(OldPPI + 1);
      Resources->SetImagesPPI(OldPPI);
    }
    ~ProgramPictures() {
      Resources->SetPicturesFolder(Old);
      for (int ppi : {OldPPI, 144, 192}) {
        Resources->SetImagesPPI(ppi);
        for (gfx::TImageList* list :
             {Resources->MainButtonImages(), Resources->DisabledButtonImages()})
          list->Clear();
      }
      Resources->SetImagesPPI(OldPPI + 1);
      Resources->SetImagesPPI(OldPPI);
    }
  } pictures;
  struct Case {
    int SavedAt, ReadAt;  // pixels per inch
  };
  for (const Case& c : {Case{192, 96}, Case{96, 192}, Case{96, 144}}) {
    SCOPED_TRACE(std::to_string(c.SavedAt) + " -> " + std::to_string(c.ReadAt));
    QFile::remove(RegistryFile());
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    if (c.SavedAt != 96) SendPPIMessage(designer, c.SavedAt);
    Settle();
    ui::TControlBar* dock = designer->DockTop;
    const int savedRowSize = dock->RowSize();
    // Each bar in a row of its own, Alignment first.
    dock->MoveBand(Bar(designer, "AlignTB"), -1, 0);
    dock->MoveBand(Bar(designer, "FrameTB"), dock->RowCount(), 0);
    Settle();
    const std::vector<int> rows = BarRows(designer);
    ASSERT_EQ(rows, (std::vector<int>{1, 2, 3, 0}));
    Close();

    // The next designer at the other resolution reads the kept layout
    // into the default one.
    designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    if (c.ReadAt != 96) SendPPIMessage(designer, c.ReadAt);
    Settle();
    designer->RestoreState(true, false);
    Settle();
    ASSERT_NE(BarRows(designer), rows);
    std::unique_ptr<rtl::TCustomIniFile> store = Report->GetIniFile();
    designer->LoadFormPreferences(*store);
    Settle();
    EXPECT_NE(designer->DockTop->RowSize(), savedRowSize);
    EXPECT_EQ(BarRows(designer), rows);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    QDir().mkpath(QStringLiteral("pictures"));
    designer->DockTop->Widget()->grab().save(
        QStringLiteral("pictures/designer_bars_%1_read_at_%2.png").arg(c.SavedAt).arg(c.ReadAt));
    Close();
  }
}

// A file of bytes that are no settings at all opens the designer at its
// defaults.
TEST_F(DesignerPreferences, ABinaryStoreOpensWithTheDefaults) {
  QFile file(RegistryFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QByteArray junk;
  for (int i = 0; i < 20000; ++i) junk.append(char((i * 7919) % 256));
  file.write(junk);
  file.close();
  Prefs p = OpenAndRead();
  p.ShowInCodeComplition = -1;
  EXPECT_TRUE(p == Prefs());
}

TEST_F(DesignerPreferences, RestoreDefaultsBringsBackTheDefaultLayout) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Prefs p = designer->CurrentPreferences();
  p.Scale = 2;
  p.ShowGrid = false;
  p.Units = duInches;
  designer->ApplyPreferences(p);
  designer->RightDockSite->SetWidth(333);
  designer->DataTreePanel->SetVisible(false);
  designer->RestoreState(true, false);
  const Prefs restored = designer->CurrentPreferences();
  EXPECT_EQ(restored.Scale, 1);
  EXPECT_TRUE(restored.ShowGrid);
  EXPECT_EQ(restored.Units, duCM);
  EXPECT_TRUE(restored.EditAfterInsert);
  EXPECT_EQ(designer->RightDockSite->Width(), 160);
  // The trees' site at its default width, or wider where the data tree's
  // tabs need more room.
  EXPECT_GE(designer->LeftDockSite1->Width(), 180);
  EXPECT_LE(designer->DataTree->FTabs->TabsWidth(), designer->DataTree->FTabs->Width());
  EXPECT_EQ(designer->WindowState(), ui::wsMaximized);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  Close();
}

// Closing on a dot-matrix page keeps the units used before it.
TEST_F(DesignerPreferences, TheUnitsOfTheUserAreKeptNotThoseOfThePage) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Prefs p = designer->CurrentPreferences();
  p.Units = duInches;
  designer->ApplyPreferences(p);
  designer->Units = duChars;
  EXPECT_EQ(designer->CurrentPreferences().Units, duInches);
  Close();
  EXPECT_EQ(OpenAndRead().Units, duInches);
}

// The units set and those read back by the next designer are named on the
// status bar and measured by the rulers.
TEST_F(DesignerPreferences, TheUnitsInForceAreNamedOnTheStatusBarAndTheRulers) {
  struct Case {
    TrptDesignerUnits Units;
    const char* Name;
    TrptRulerUnits Ruler;
  };
  for (const Case& c : {Case{duInches, "Inches", ruInches}, Case{duPixels, "Pixels", ruPixels}}) {
    SCOPED_TRACE(c.Name);
    QFile::remove(RegistryFile());
    for (const bool readBack : {false, true}) {
      TrptDesignerForm* designer = DesignModeless();
      ASSERT_NE(designer, nullptr);
      if (!readBack) {
        Prefs p = designer->CurrentPreferences();
        p.Units = c.Units;
        designer->ApplyPreferences(p);
      }
      EXPECT_EQ(designer->Units, c.Units);
      EXPECT_EQ(designer->StatusBar->Panels()->Items(0)->Text(), QString::fromLatin1(c.Name));
      EXPECT_EQ(designer->View->TopRuler->Units(), c.Ruler);
      EXPECT_EQ(designer->View->LeftRuler->Units(), c.Ruler);
      Close();
    }
  }
}

// Where the user left the tool windows: the site each one is docked in,
// their order there and the height of the upper ones, a floating one's
// place, and a site emptied by the moves hidden with its width kept. The
// next designer has them so, and the store names the sites and orders.
TEST_F(DesignerPreferences, ToolWindowsComeBackWhereTheUserLeftThem) {
  struct Layout {
    const char* Name;
    std::function<void(TrptDesignerForm*, TrptToolWindowDocking*)> Arrange;
    std::function<void(TrptDesignerForm*, TrptToolWindowDocking*)> Expect;
  };
  const Layout layouts[] = {
      {"InspectorBelowTheTrees",
       [](TrptDesignerForm* d, TrptToolWindowDocking* docking) {
         d->RightDockSite->SetWidth(250);
         docking->Dock(d->Inspector, d->LeftDockSite1);
       },
       [](TrptDesignerForm* d, TrptToolWindowDocking* docking) {
         EXPECT_EQ(
             docking->Stack(d->LeftDockSite1),
             (std::vector<ui::TWinControl*>{d->ReportTreePanel, d->DataTreePanel, d->Inspector}));
         EXPECT_FALSE(d->RightDockSite->Visible()) << "an emptied site is hidden";
         EXPECT_EQ(docking->SiteWidth(d->RightDockSite), 250);
         std::unique_ptr<rtl::TCustomIniFile> store = d->Report()->GetIniFile();
         EXPECT_EQ(store->ReadString(QStringLiteral("Form5.TrptObjectInspector"),
                                     QStringLiteral("Dock5"), QString()),
                   QStringLiteral("LeftDockSite1"));
         EXPECT_EQ(store->ReadString(QStringLiteral("Dock5.LeftDockSite1"),
                                     QStringLiteral("Data2005"), QString()),
                   rptDockTreeText({QStringLiteral("ReportTreePanel"),
                                    QStringLiteral("DataTreePanel"), QStringLiteral("Inspector")}));
         // Shown again, the site has its width back.
         docking->Dock(d->DataTreePanel, d->RightDockSite);
         EXPECT_TRUE(d->RightDockSite->Visible());
         EXPECT_EQ(d->RightDockSite->Width(), 250);
       }},
      {"ReportTreeAboveTheInspectorAtItsHeight",
       [](TrptDesignerForm* d, TrptToolWindowDocking* docking) {
         d->ReportTreePanel->SetHeight(120);
         docking->DockInOrder(d->RightDockSite, {d->ReportTreePanel, d->Inspector});
       },
       [](TrptDesignerForm* d, TrptToolWindowDocking* docking) {
         EXPECT_EQ(docking->Stack(d->RightDockSite),
                   (std::vector<ui::TWinControl*>{d->ReportTreePanel, d->Inspector}));
         EXPECT_EQ(docking->Stack(d->LeftDockSite1),
                   (std::vector<ui::TWinControl*>{d->DataTreePanel}));
         EXPECT_EQ(d->ReportTreePanel->Height(), 120);
         EXPECT_EQ(d->ReportTreePanel->Align(), ui::alTop);
         EXPECT_EQ(d->Inspector->Align(), ui::alClient);
       }},
      {"DataTreeFloating",
       [](TrptDesignerForm* d, TrptToolWindowDocking* docking) {
         docking->Float(d->DataTreePanel, gfx::Bounds(130, 110, 210, 260));
       },
       [](TrptDesignerForm* d, TrptToolWindowDocking* docking) {
         EXPECT_TRUE(d->DataTreePanel->Floating());
         EXPECT_EQ(docking->SiteOf(d->DataTreePanel), nullptr);
         EXPECT_EQ(d->DataTreePanel->Widget()->geometry(), QRect(130, 110, 210, 260));
         EXPECT_TRUE(d->DataTreePanel->Widget()->isVisible());
         EXPECT_EQ(d->DataTreePanel->Widget()->parentWidget(), d->Widget()) << "above the designer";
         EXPECT_EQ(docking->LastSite(d->DataTreePanel), d->LeftDockSite1)
             << "a double click on its strip docks it where it was";
       }},
      {"HiddenInspectorKeepsItsSite",
       [](TrptDesignerForm* d, TrptToolWindowDocking* docking) {
         d->RightDockSite->SetWidth(270);
         docking->SetWindowVisible(d->Inspector, false);
       },
       [](TrptDesignerForm* d, TrptToolWindowDocking* docking) {
         EXPECT_FALSE(d->Inspector->Visible());
         EXPECT_FALSE(d->RightDockSite->Visible());
         docking->SetWindowVisible(d->Inspector, true);
         EXPECT_TRUE(d->RightDockSite->Visible());
         EXPECT_EQ(d->RightDockSite->Width(), 270);
         EXPECT_EQ(docking->SiteOf(d->Inspector), d->RightDockSite);
       }},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    QFile::remove(RegistryFile());
    Messages.clear();
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    layout.Arrange(designer, designer->View->ToolWindows);
    Settle();
    Close();
    designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Settle();
    layout.Expect(designer, designer->View->ToolWindows);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    Close();
  }
}

// A floating place the user could not reach (off every screen, or too
// small to take) is named and the window stays in its site.
TEST_F(DesignerPreferences, AFloatingPlaceOffTheScreensLeavesTheWindowDocked) {
  struct Place {
    const char* Name;
    const char* Left;
    const char* Top;
    const char* Width;
    const char* Height;
    const char* Named;
  };
  const Place places[] = {
      {"FarOffRight", "50000", "100", "200", "300", "Left"},
      {"AboveTheScreen", "100", "-400", "200", "300", "Left"},
      {"NoWidth", "100", "100", "0", "300", "Width"},
      {"HeightText", "100", "100", "200", "tall", "Height"},
  };
  const QString section = QStringLiteral("Form5.TrptObjectInspector");
  for (const Place& p : places) {
    SCOPED_TRACE(p.Name);
    QFile::remove(RegistryFile());
    Messages.clear();
    Store(section, QStringLiteral("Dock5"), QString());
    Store(section, QStringLiteral("Left"), QString::fromLatin1(p.Left));
    Store(section, QStringLiteral("Top"), QString::fromLatin1(p.Top));
    Store(section, QStringLiteral("Width"), QString::fromLatin1(p.Width));
    Store(section, QStringLiteral("Height"), QString::fromLatin1(p.Height));
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains(section + u'.' + QString::fromLatin1(p.Named)))
        << Messages.first().toStdString();
    ExpectDefaultToolWindows(designer);
    Close();
  }
}

// The tool bars where the user left them: Frame moved into Text's row,
// Alignment floating above the window, Standard hidden. The next designer
// has them so; the store keeps each bar's row as a top edge in rows.
TEST_F(DesignerPreferences, ToolBarsComeBackInTheirRowsOrFloating) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  ui::TControlBar* dock = designer->DockTop;
  dock->MoveBand(Bar(designer, "FrameTB"), dock->BandRow(Bar(designer, "TextTB")), 2000);
  dock->FloatBand(Bar(designer, "AlignTB"), gfx::Bounds(150, 120, 0, 0));
  dock->SetBandVisible(Bar(designer, "StandardTB"), false);
  Settle();
  Close();
  std::unique_ptr<rtl::TCustomIniFile> store = Report->GetIniFile();
  EXPECT_EQ(store->ReadString(QStringLiteral("ToolBar5.FrameTB"), QStringLiteral("Dock5"), ""),
            QStringLiteral("DockTop"));
  EXPECT_EQ(store->ReadInteger(QStringLiteral("ToolBar5.FrameTB"), QStringLiteral("Top"), -1),
            store->ReadInteger(QStringLiteral("ToolBar5.TextTB"), QStringLiteral("Top"), -2));
  EXPECT_TRUE(store->ReadBool(QStringLiteral("ToolBar5.AlignTB"), QStringLiteral("Float"), false));

  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Settle();
  dock = designer->DockTop;
  ui::TToolBar* text = Bar(designer, "TextTB");
  ui::TToolBar* frame = Bar(designer, "FrameTB");
  ui::TToolBar* align = Bar(designer, "AlignTB");
  EXPECT_EQ(dock->BandRow(frame), dock->BandRow(text));
  // After Text in its row: beside it, or below it where the window is too
  // narrow for both.
  EXPECT_TRUE(frame->Left() >= text->Left() + text->Width() ||
              frame->Top() >= text->Top() + text->Height());
  ASSERT_TRUE(dock->BandFloating(align));
  ui::TWinControl* window = dock->FloatingHost(align);
  EXPECT_EQ(window->Left(), 150);
  EXPECT_EQ(window->Top(), 120);
  EXPECT_TRUE(window->Widget()->isVisible());
  EXPECT_EQ(window->Widget()->parentWidget(), designer->Widget()) << "above the designer";
  EXPECT_FALSE(Bar(designer, "StandardTB")->Visible());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  // Restore defaults docks them all and shows them.
  designer->RestoreState(true, false);
  Settle();
  for (const char* name : {"StandardTB", "TextTB", "FrameTB", "AlignTB"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(dock->BandFloating(Bar(designer, name)));
    EXPECT_TRUE(Bar(designer, name)->Visible());
  }
  EXPECT_FALSE(window->Visible());
  Close();
}

// A floating bar's place off every screen is named, and the bar stays
// docked in its row.
TEST_F(DesignerPreferences, AToolBarFloatingOffTheScreensStaysDocked) {
  const QString section = QStringLiteral("ToolBar5.TextTB");
  Store(section, QStringLiteral("Float"), QStringLiteral("1"));
  Store(section, QStringLiteral("Left"), QStringLiteral("-30000"));
  Store(section, QStringLiteral("Top"), QStringLiteral("40"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages.first().contains(section + QStringLiteral(".Left")))
      << Messages.first().toStdString();
  ExpectDefaultToolBars(designer);
  Close();
}

// Restore defaults docks every tool window back where the window's
// description has it, floating ones and hidden ones too.
TEST_F(DesignerPreferences, RestoreDefaultsDocksTheToolWindowsBack) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  TrptToolWindowDocking* docking = designer->View->ToolWindows;
  docking->Float(designer->Inspector, gfx::Bounds(100, 100, 200, 300));
  docking->DockInOrder(designer->LeftDockSite1,
                       {designer->DataTreePanel, designer->ReportTreePanel});
  docking->SetWindowVisible(designer->DataTreePanel, false);
  designer->RestoreState(true, false);
  Settle();
  ExpectDefaultToolWindows(designer);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  Close();
}

// Breakpoints are kept per report file.
TEST_F(DesignerPreferences, BreakpointsComeBackWithTheirReportOnly) {
  Report->SetFileName(QStringLiteral("/tmp/first.re3"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  designer->CodeWindow->Lines()->SetText(QStringLiteral("begin\r\n  x := 1;\r\nend."));
  designer->CodeWindow->ToggleBreakPoint(2, QString());
  ASSERT_TRUE(designer->CodeWindow->IsBreakPoint(2));
  Close();
  Report->SetFileName(QStringLiteral("/tmp/second.re3"));
  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_FALSE(designer->CodeWindow->IsBreakPoint(2));
  Close();
  Report->SetFileName(QStringLiteral("/tmp/first.re3"));
  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->CodeWindow->IsBreakPoint(2));
  Close();
}

}  // namespace
