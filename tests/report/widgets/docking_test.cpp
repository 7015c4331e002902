// Dock sites: tool windows docked and taken out, the splitter that comes
// with them collapsing and restoring the site with a click on its middle
// and resizing it when dragged, the docking state saved and restored, and
// the panels that follow the window's resolution.
#include "report/widgets/docking.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/rtl/custominifile.h"
#include "platform/ui/forms.h"
#include "report/widgets/baseform.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// Counts the resolution changes it is told of.
class TCountingPanel : public TrptDPIAwarePanel {
 public:
  using TrptDPIAwarePanel::TrptDPIAwarePanel;
  // Each value is kept in order of arrival, so a test can check both the resolution reported and
  // that a repeated message adds nothing.
  QList<int> Changes;

 protected:
  void PPIChanged(int newPPI) override { Changes << newPPI; }
};

// Gives each test a shown form with an empty dock site on it and a tool panel that has the form as
// owner but no parent yet. Site and Tool are plain pointers that the fixture never deletes; only
// the form is held by a smart pointer, with the deleter that forms need.
struct Docking : ::testing::Test {
  void SetUp() override {
    F.reset(new ui::TForm(nullptr));
    F->SetName(QStringLiteral("DesignerForm"));
    F->SetBounds(20, 20, 600, 400);
    Site = new TrptDockSite(F.get());
    Site->SetName(QStringLiteral("LeftDockSite"));
    Site->SetParent(F.get());
    Tool = new ui::TPanel(F.get());
    Tool->SetName(QStringLiteral("ObjectInspector"));
    // The width of 200 is the number that returns below as the site's size after docking, after
    // restoring and in the settings file.
    Tool->SetBounds(0, 0, 200, 300);
    F->Show();
  }
  std::unique_ptr<ui::TForm, ui::TFormDeleter> F;
  TrptDockSite* Site = nullptr;
  ui::TPanel* Tool = nullptr;
};

TEST_F(Docking, SplitterClickCollapsesAndRestoresTheSite) {
  EXPECT_EQ(Site->Width(), 10);
  EXPECT_FALSE(Site->Splitter()->Visible());
  // DockOver already works out the size the site would take, from the tool's width, while the tool
  // is still outside. DockDrop then moves the tool in and gives the site that width.
  ASSERT_TRUE(Site->DockOver(Tool));
  EXPECT_EQ(Site->PanelSize(), 200);
  ASSERT_TRUE(Site->DockDrop(Tool));
  EXPECT_EQ(Site->Width(), 200);
  EXPECT_EQ(Tool->Parent(), Site);
  TDockSplitter* s = Site->Splitter();
  EXPECT_TRUE(s->Visible());
  EXPECT_EQ(s->Align(), ui::alLeft);
  EXPECT_EQ(s->Left(), 200);  // right beside the site
  EXPECT_EQ(s->Width(), 6);

  QWidget* w = s->Widget();
  // Only a click around the middle of the splitter collapses the site, so the point is taken from
  // the splitter's current size. The drag further down starts 10 pixels above the lower end to
  // keep clear of it.
  const QPoint middle(s->Width() / 2, s->Height() / 2);
  // The first click takes the site to width 0, and the second brings back the 200 it had before.
  QTest::mouseClick(w, Qt::LeftButton, {}, middle);
  EXPECT_EQ(Site->Width(), 0);
  EXPECT_TRUE(Site->Collapsed());
  QTest::mouseClick(w, Qt::LeftButton, {}, middle);
  EXPECT_EQ(Site->Width(), 200);

  // Dragged away from the middle it resizes the site.
  const QPoint low(s->Width() / 2, s->Height() - 10);
  QTest::mousePress(w, Qt::LeftButton, {}, low);
  // The move is built by hand so that it says the left button is held: no button changed, but the
  // left one is down. It goes 40 pixels to the right, which takes the site from 200 to 240.
  QMouseEvent move(QEvent::MouseMove, QPointF(low + QPoint(40, 0)),
                   w->mapToGlobal(QPointF(low + QPoint(40, 0))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QTest::mouseRelease(w, Qt::LeftButton, {}, low + QPoint(40, 0));
  EXPECT_EQ(Site->Width(), 240);
}

TEST_F(Docking, OnlyTheTopWindowsToolsDockAndUndockingHidesTheSplitter) {
  ui::TForm other(nullptr);
  other.SetName(QStringLiteral("OtherForm"));
  auto* stranger = new ui::TPanel(&other);
  // With the top window set, a panel owned by another form is refused both while hovering and when
  // dropped. Tool, owned by F, is accepted even without a DockOver first.
  Site->SetTopParentWin(F.get());
  EXPECT_FALSE(Site->DockOver(stranger));
  EXPECT_FALSE(Site->DockDrop(stranger));
  EXPECT_TRUE(Site->DockDrop(Tool));
  // Out to another owner's window: refused; floating: allowed.
  EXPECT_FALSE(Site->DoUnDock(&other, Tool));
  EXPECT_TRUE(Site->DoUnDock(nullptr, Tool));
  EXPECT_FALSE(Site->Splitter()->Visible());
  // The tool's name is ObjectInspector, yet it must also be found when asked for as Inspector.
  EXPECT_EQ(Site->ReloadDockedControl(QStringLiteral("Inspector")), Tool);
}

TEST_F(Docking, StateRoundTripsThroughTheSettingsFile) {
  QTemporaryDir dir;
  rtl::TIniFile ini(dir.filePath(QStringLiteral("dock.ini")));
  Site->SetTopParentWin(F.get());
  Site->DockOver(Tool);
  Site->DockDrop(Tool);
  SaveDockSiteState(ini, Site, 1.0);
  // The section is named after the site, and the docked tool's name is stored as upper-case hex of
  // its characters, so "Obj" begins the value as 4F626A.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Dock5.LeftDockSite"), QStringLiteral("Data2005"), ""),
            QString::fromLatin1(QByteArray("ObjectInspector").toHex().toUpper()));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Dock5.LeftDockSite"), QStringLiteral("Size"), 0), 200);
  // The tool is taken out and the site set to 50 before restoring. Otherwise the checks below
  // would pass on the state left by docking, even if nothing were read from the file.
  Site->DoUnDock(nullptr, Tool);
  Site->SetSizeAcross(50);
  RestoreDockSiteState(ini, Site);
  EXPECT_EQ(Tool->Parent(), Site);
  EXPECT_EQ(Site->Width(), 200);
}

TEST_F(Docking, PanelsFollowTheirWindowsResolution) {
  auto* p = new TCountingPanel(F.get());
  p->SetParent(F.get());
  const int screen = p->CurrentPPI();
  EXPECT_FLOAT_EQ(p->GetReleativeScale(), 1.0f);
  // The message carries the resolution in both halves of its parameter. 144 against the base of 96
  // gives the scale of 1.5, and the same message sent again must not be reported as a change.
  p->Perform(WM_DPICHANGED_AFTERPARENT, ui::MakeLParam(144, 144));
  EXPECT_EQ(p->Changes, QList<int>{144});
  EXPECT_EQ(p->CurrentPPI(), 144);
  EXPECT_FLOAT_EQ(p->GetScale(), 1.5f);
  p->Perform(WM_DPICHANGED_AFTERPARENT, ui::MakeLParam(144, 144));
  EXPECT_EQ(p->Changes.size(), 1);
  p->Perform(WM_DPICHANGED_AFTERPARENT, ui::MakeLParam(screen, screen));
  // The tool-bar separator stands on a top bar and lies across a side bar.
  auto* top = new ui::TPanel(F.get());
  top->SetParent(F.get());
  top->SetAlign(ui::alTop);
  auto* holder = new ui::TPanel(F.get());
  holder->SetParent(top);
  // The separator sits in a holder that has no alignment set, so its own alignment has to come
  // from the bar around the holder: left on a top bar, top on a side bar.
  auto* sep = new TrptTBPanel(F.get());
  sep->SetParent(holder);
  EXPECT_EQ(sep->Align(), ui::alLeft);
  top->SetAlign(ui::alLeft);
  // Taking the separator out and putting it back makes it choose its alignment anew, now that the
  // bar has been turned to the left side.
  sep->SetParent(nullptr);
  sep->SetParent(holder);
  EXPECT_EQ(sep->Align(), ui::alTop);
}

}  // namespace
