// How the designer window shows a page: units with their grid, rulers and
// conversions; the status bar's units panel cycling on a double click; grid
// steps of zero or less ignored; the zoom box and the Ctrl + wheel zoom;
// the position texts of the status bar; the View menu's tool bars, tool
// windows, rulers and guides; tool windows dragged between the dock sites
// and floated.
#include "report/designer/window/designerview.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/widgets/toolwindowdocking.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

class DesignerViewTest : public DesignerTest {
 public:
  void SetUp() override {
    DesignerTest::SetUp();
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    View = Form->View;
    ASSERT_NE(View, nullptr);
  }
  void TypeZoom(const QString& text) {
    View->ScaleCB->SetItemIndex(-1);
    View->ScaleCB->SetText(text);
    View->ScaleCBClick();
  }
  void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
    QWidget* w = Form->Workspace->Widget();
    const QPointF at(20, 20);
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
  }
  TrptDesignerForm* Form = nullptr;
  TrptDesignerView* View = nullptr;
};

TEST_F(DesignerViewTest, EachUnitSetsTheStatusRulersGridAndConversions) {
  struct Case {
    TrptDesignerUnits Units;
    const char* Name;
    TrptRulerUnits Ruler;
    TrptGridType Grid;
    Extended GridX;
    Extended TenMm;  // 10 mm in the units
  };
  const Case cases[] = {
      {duCM, "Centimeters", ruCM, gt1cm, 0.1L * rp1cm, 1},
      {duInches, "Inches", ruInches, gt1in, 0.1L * 96, 10 / 25.4L},
      {duPixels, "Pixels", ruPixels, gt1pt, 4, 10 * 96 / 25.4L},
      {duChars, "Characters", ruChars, gtChar, rp1CharX, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    View->SetUnits(c.Units);
    EXPECT_EQ(Form->StatusBar->Panels()->Items(0)->Text(), QString::fromLatin1(c.Name));
    EXPECT_EQ(View->TopRuler->Units(), c.Ruler);
    EXPECT_EQ(View->LeftRuler->Units(), c.Ruler);
    EXPECT_EQ(Form->Workspace->GridType(), c.Grid);
    EXPECT_NEAR(double(Form->Workspace->GridX()), double(c.GridX), 1e-9);
    EXPECT_NEAR(double(View->mmToUnits(10)), double(c.TenMm), 1e-9);
  }
  // Characters are whole: 4 characters back are 4 x 9.6 / 3.77953 mm, and
  // a line is 17 pixels high.
  EXPECT_NEAR(double(View->UnitsTomm(4)), double(4 * 9.6L / 3.77953L), 1e-9);
  EXPECT_EQ(View->mmToUnits(10, false), std::nearbyint(10 * 3.77953L / 17));
  EXPECT_EQ(Form->Workspace->GridY(), rp1CharY);
  View->SetUnits(duInches);
  EXPECT_NEAR(double(View->UnitsTomm(2)), 50.8, 1e-9);
}

TEST_F(DesignerViewTest, DoubleClickOnTheUnitsPanelCyclesCentimetresInchesPixels) {
  View->SetUnits(duCM);
  QWidget* bar = Form->StatusBar->Widget();
  const QPoint onUnits(10, bar->height() / 2);
  const TrptDesignerUnits expected[] = {duInches, duPixels, duCM};
  for (TrptDesignerUnits u : expected) {
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, onUnits);
    EXPECT_EQ(Form->Units, u);
    EXPECT_EQ(Form->StatusBar->Panels()->Items(0)->Text(), View->UnitsName());
  }
  // A double click on the position panel changes nothing.
  QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, bar->height() / 2));
  EXPECT_EQ(Form->Units, duCM);
  // Characters stay.
  View->SetUnits(duChars);
  QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, onUnits);
  EXPECT_EQ(Form->Units, duChars);
}

TEST_F(DesignerViewTest, GridStepsOfZeroOrLessAreIgnored) {
  View->SetUnits(duCM);
  for (Extended bad : {0.0L, -0.5L}) {
    View->SetGridSize(1, bad);
    EXPECT_EQ(View->GridSize(1), 0.1L);
  }
  View->SetGridSize(1, 0.5L);
  EXPECT_NEAR(double(Form->Workspace->GridX()), double(0.5L * rp1cm), 1e-9);
  View->SetUnits(duPixels);
  View->SetGridSize(3, 8);
  EXPECT_EQ(Form->Workspace->GridX(), 8);
}

TEST_F(DesignerViewTest, TheZoomBoxTakesPercentTextsAndRefusesNonsense) {
  struct Case {
    const char* Typed;
    Extended Scale;   // the zoom afterwards
    const char* Box;  // the box afterwards
  };
  const Case cases[] = {
      {"150 %", 1.5L, "150%"}, {"200%", 2, "200%"},   {"75", 0.75L, "75%"},
      {"0", 0.75L, "75%"},     {"-50", 0.75L, "75%"}, {"12,5", 0.125L, "12,5%"},
      {"3000", 20, "2000%"},   {"", 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    TypeZoom(QString::fromLatin1(c.Typed));
    EXPECT_EQ(Form->Scale, c.Scale);
    if (*c.Box) {
      EXPECT_EQ(View->ScaleCB->Text(), QString::fromLatin1(c.Box));
    }
    EXPECT_EQ(Form->Workspace->Scale(), Form->Scale);
    EXPECT_EQ(View->TopRuler->Scale(), Form->Scale);
  }
  TypeZoom(QStringLiteral("100"));
  EXPECT_THROW(TypeZoom(QStringLiteral("big")), rtl::Exception);
  EXPECT_EQ(Form->Scale, 1);
  // "Page width" fits the paper's width into the scroll box.
  View->ScaleCB->Select(6);
  const Extended paper = std::round(Page1->PaperWidth() * 96 / 25.4L);
  EXPECT_NEAR(double(Form->Scale),
              double(std::round((Form->ScrollBox1->ClientWidth() - 40) / paper * 100) / 100), 1e-9);
  View->ScaleCB->Select(5);
  EXPECT_EQ(Form->Scale, 2);
}

// The zoom typed into the box's edit key by key and Enter pressed, as the
// keyboard delivers it (to the edit, which passes Enter on to the box):
// the zoom is taken and the box keeps showing it, for a text that is one
// of the list's entries and for one that is not; the list keeps its eight
// entries however many zooms are typed.
TEST_F(DesignerViewTest, AZoomTypedWithEnterIsTakenAndStaysInTheBox) {
  auto* combo = qobject_cast<QComboBox*>(View->ScaleCB->Widget());
  ASSERT_NE(combo, nullptr);
  QLineEdit* edit = combo->lineEdit();
  ASSERT_NE(edit, nullptr);
  const QStringList entries = View->ScaleCB->Items();
  ASSERT_EQ(entries.size(), 8);
  const struct {
    const char* Typed;
    double Scale;
    const char* Shown;
  } cases[] = {{"200%", 2, "200%"},
               {"130", 1.3, "130%"},
               {"75 %", 0.75, "75%"},
               {"130", 1.3, "130%"},
               {"45%", 0.45, "45%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_NEAR(double(Form->Scale), c.Scale, 1e-9);
    EXPECT_EQ(View->ScaleCB->Text(), QString::fromLatin1(c.Shown));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.Shown));
    EXPECT_EQ(View->ScaleCB->Items(), entries);
  }
  // A zoom chosen from the list after them is the entry's.
  View->ScaleCB->Select(4);
  EXPECT_NEAR(double(Form->Scale), 1.5, 1e-9);
}

TEST_F(DesignerViewTest, CtrlWheelZoomsInStepsAndNeverBelowThirtyPercent) {
  Form->SetScale(1);
  View->ScaleChanged();
  Wheel(120, Qt::ControlModifier);
  Wheel(120, Qt::ControlModifier);
  EXPECT_NEAR(double(Form->Scale), 1.1, 1e-9);
  EXPECT_EQ(View->ScaleCB->Text(), QStringLiteral("110%"));
  for (int i = 0; i < 30; ++i) Wheel(-120, Qt::ControlModifier);
  EXPECT_NEAR(double(Form->Scale), 0.3, 1e-9);
  // Without Ctrl the wheel scrolls and leaves the zoom.
  Wheel(-120, Qt::NoModifier);
  EXPECT_NEAR(double(Form->Scale), 0.3, 1e-9);
}

TEST_F(DesignerViewTest, TheStatusBarShowsTheSelectionInTheUnits) {
  struct Case {
    TrptDesignerUnits Units;
    const char* Coord1;
    const char* Coord2;
  };
  // Memo1 at (100, 10) on the page (its band stacked at the top), 200 x 20
  // pixels.
  const Case cases[] = {
      {duCM, "2.65; 0.26", "5.29; 0.53"},
      {duInches, "1.04; 0.10", "2.08; 0.21"},
      {duPixels, "100.00; 10.00", "200.00; 20.00"},
      {duChars, "10.00; 0.00", "20.00; 1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Coord1);
    View->SetUnits(c.Units);
    Form->SelectedObjects().Clear();
    Form->SelectedObjects().Add(Memo);
    Form->Workspace->SelectionChanged();
    Form->Workspace->UpdateView();
    EXPECT_EQ(View->FCoord1, QString::fromLatin1(c.Coord1));
    EXPECT_EQ(View->FCoord2, QString::fromLatin1(c.Coord2));
  }
  // The page selected: its corner only.
  Form->SelectedObjects().Clear();
  Form->SelectedObjects().Add(Page1);
  Form->Workspace->SelectionChanged();
  Form->Workspace->UpdateView();
  EXPECT_TRUE(View->FCoord2.isEmpty());
}

// A moved object's place taken back by Undo leaves no stale place in the
// position panel.
TEST_F(DesignerViewTest, ThePositionPanelFollowsAnUndo) {
  View->SetUnits(duPixels);
  Form->SelectedObjects().Clear();
  Form->SelectedObjects().Add(Memo);
  Memo->SetLeft(150);
  Form->SetModified(true);
  Form->Workspace->UpdateView();
  ASSERT_EQ(View->FCoord1, QStringLiteral("150.00; 10.00"));
  Form->UndoCmd->Execute();
  EXPECT_NE(View->FCoord1, QStringLiteral("150.00; 10.00"));
  auto* memo = dynamic_cast<TrptComponent*>(Report->FindObject(QStringLiteral("Memo1")));
  ASSERT_NE(memo, nullptr);
  EXPECT_DOUBLE_EQ(double(memo->Left()), 100.0);
}

TEST_F(DesignerViewTest, TheViewMenuShowsAndHidesBarsWindowsRulersAndGuides) {
  // Tool bars.
  ASSERT_TRUE(Form->FormatBars->TextTB->Visible());
  View->ToolbarsMI->Click();
  EXPECT_TRUE(View->TextTBMI->Checked());
  View->TextTBMI->Click();
  EXPECT_FALSE(Form->FormatBars->TextTB->Visible());
  EXPECT_FALSE(View->TextTBMI->Checked());
  View->TextTBMI->Click();
  EXPECT_TRUE(Form->FormatBars->TextTB->Visible());
  // The docked inspector hidden and shown again gets its width back.
  Form->RightDockSite->SetWidth(260);
  View->InspectorTBMI->Click();
  EXPECT_FALSE(Form->Inspector->Visible());
  Form->RightDockSite->SetWidth(100);
  View->InspectorTBMI->Click();
  EXPECT_TRUE(Form->Inspector->Visible());
  EXPECT_EQ(Form->RightDockSite->Width(), 260);
  // Rulers: shown from the first opening, as the settings' default says.
  EXPECT_TRUE(View->ShowRulersMI->Checked());
  EXPECT_TRUE(View->TopRuler->Visible());
  View->ShowRulersMI->Click();
  EXPECT_FALSE(View->TopRuler->Visible());
  EXPECT_FALSE(View->LeftRuler->Visible());
  EXPECT_FALSE(View->ShowRulersMI->Checked());
  View->ShowRulersMI->Click();
  EXPECT_TRUE(View->LeftRuler->Visible());
  EXPECT_TRUE(View->ShowRulersMI->Checked());
  View->ShowRulersMI->Click();
  EXPECT_FALSE(View->LeftRuler->Visible());
  // Guides: shown on the rulers, hidden, deleted with the page changed.
  Page1->HGuides()->Add(QStringLiteral("40"));
  Page1->VGuides()->Add(QStringLiteral("120.5"));
  View->UpdateRulerGuides();
  EXPECT_EQ(View->TopRuler->Guides(), Page1->VGuides());
  View->ShowGuidesMI->Click();
  EXPECT_EQ(View->TopRuler->Guides(), nullptr);
  View->ShowGuidesMI->Click();
  View->DeleteGuidesMI->Click();
  EXPECT_EQ(Page1->HGuides()->Count(), 0);
  EXPECT_EQ(Page1->VGuides()->Count(), 0);
  EXPECT_TRUE(Form->Modified());
}

// What the menu bar shows is read as a menu opens: a tool window hidden,
// an object selected and a change made after the bar
// was filled all show in the menus opened next.
TEST_F(DesignerViewTest, MenusShowTheCommandsAsTheyAreWhenTheyOpen) {
  QMenu* toolbars = OpenBarMenu(Form, QStringLiteral("View"), QStringLiteral("Toolbars"));
  ASSERT_NE(toolbars, nullptr);
  EXPECT_EQ(ItemState(toolbars, QStringLiteral("Object Inspector")), QStringLiteral("checked"));
  while (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
  // The inspector's window hidden as its own close button does: the View
  // menu knows.
  View->ToolWindows->SetWindowVisible(Form->Inspector, false);
  toolbars = OpenBarMenu(Form, QStringLiteral("View"), QStringLiteral("Toolbars"));
  EXPECT_EQ(ItemState(toolbars, QStringLiteral("Object Inspector")), QStringLiteral("on"));
  while (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
  // The memo selected and moved: the Edit menu offers to delete, group and
  // undo it.
  QMenu* edit = OpenBarMenu(Form, QStringLiteral("Edit"));
  EXPECT_EQ(ItemState(edit, QStringLiteral("Delete")), QStringLiteral("off"));
  EXPECT_EQ(ItemState(edit, QStringLiteral("Undo (0)")), QStringLiteral("off"));
  edit->hide();
  Form->SelectedObjects().Clear();
  Form->SelectedObjects().Add(Memo);
  Memo->SetLeft(Memo->Left() + 10);
  Form->SetModified(true);
  edit = OpenBarMenu(Form, QStringLiteral("Edit"));
  for (const char* item : {"Delete", "Group", "Ungroup", "Bring to Front", "Undo (1)"})
    EXPECT_EQ(ItemState(edit, QString::fromLatin1(item)), QStringLiteral("on")) << item;
  EXPECT_EQ(ItemState(edit, QStringLiteral("Redo (0)")), QStringLiteral("off"));
  edit->hide();
}

// Every command of the window can be reached: each action is chosen from
// the menu bar, the page tab's menu, the page's context menu or a tool
// button.
TEST_F(DesignerViewTest, EveryCommandIsInAMenuOrOnAToolButton) {
  const auto under = [](ui::TMenuItem* item, ui::TMenu* menu) {
    while (item && item != menu->Items()) item = item->Parent();
    return item != nullptr;
  };
  QStringList unreachable;
  for (int i = 0; i < Form->ActionList1->ActionCount(); ++i) {
    ui::TAction* action = Form->ActionList1->Actions(i);
    bool reached = false;
    for (int c = 0; c < Form->ComponentCount() && !reached; ++c) {
      rtl::TComponent* component = Form->Components(c);
      if (auto* item = dynamic_cast<ui::TMenuItem*>(component); item && item->Action() == action)
        reached = under(item, Form->MainMenu1) || under(item, Form->TabPopup) ||
                  under(item, Form->PagePopup);
      else if (auto* button = dynamic_cast<ui::TToolButton*>(component))
        reached = button->Action() == action;
    }
    if (!reached) unreachable << action->Name();
  }
  EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(u' ').toStdString();
}

// The tool windows dragged with the mouse by their caption strips: the
// inspector dropped on the page floats there in a tool window of its own
// that belongs to the designer's window (so it stays above it), and the
// site it emptied is hidden; dropped on the left site it docks there below
// the trees; the report tree dropped on the hidden right site (a strip
// while the drag runs) fills it, the site back at its width; the data tree
// floated and its strip double-clicked docks back where it was. A site's
// windows stack from its top, the last one filling the rest. The pointer
// shows docking over a site and moving elsewhere, never "no drop".
TEST_F(DesignerViewTest, ToolWindowsAreDraggedOffTheirSitesToFloatAndBack) {
  Settle();
  TrptToolWindowDocking* docking = View->ToolWindows;
  ASSERT_NE(docking, nullptr);
  const QPoint grabbed(30, 8);
  struct During {
    ui::TCursor Cursor = ui::crDefault;
    Qt::CursorShape Shape = Qt::ArrowCursor;
    bool RightSiteShown = false;
    int RightSiteWidth = 0;
  };
  During during;
  auto drag = [&](ui::TWinControl* window, ui::TControl* onto, QPoint to, bool escape = false) {
    QWidget* grip = docking->Grip(window)->Widget();
    QTest::mousePress(grip, Qt::LeftButton, {}, grabbed);
    QTest::mouseMove(grip, grabbed + QPoint(12, 12));
    QTest::mouseMove(onto->Widget(), to);
    during.Cursor = ui::TDragManager::Instance().DragCursor();
    during.Shape =
        QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    during.RightSiteShown = Form->RightDockSite->Visible();
    during.RightSiteWidth = Form->RightDockSite->Width();
    if (escape) QTest::keyClick(onto->Widget(), Qt::Key_Escape);
    QTest::mouseRelease(onto->Widget(), Qt::LeftButton, {}, to);
    Settle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the drag's cursor is gone";
    return onto->Widget()->mapToGlobal(to);
  };
  auto expectStack = [](ui::TWinControl* site, std::vector<ui::TWinControl*> windows) {
    EXPECT_TRUE(site->Visible());
    int top = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
      SCOPED_TRACE(windows[i]->Name().toStdString());
      EXPECT_EQ(windows[i]->Parent(), site);
      EXPECT_FALSE(windows[i]->Floating());
      EXPECT_FALSE(windows[i]->Widget()->isWindow());
      EXPECT_EQ(windows[i]->Align(), i + 1 < windows.size() ? ui::alTop : ui::alClient);
      EXPECT_EQ(windows[i]->Top(), top);
      EXPECT_EQ(windows[i]->Width(), site->ClientWidth());
      top += windows[i]->Height();
    }
    EXPECT_EQ(top, site->ClientHeight());
  };
  auto expectFloating = [&](ui::TWinControl* window, QPoint dropped) {
    EXPECT_TRUE(window->Floating());
    EXPECT_EQ(window->Parent(), nullptr);
    QWidget* w = window->Widget();
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_EQ(w->parentWidget(), Form->Widget()) << "above the designer's window";
    EXPECT_EQ(window->Left(), dropped.x() - grabbed.x());
    EXPECT_EQ(window->Top(), dropped.y() - grabbed.y());
  };
  ui::TWinControl* inspector = Form->Inspector;
  ui::TWinControl* reportTree = Form->ReportTreePanel;
  ui::TWinControl* dataTree = Form->DataTreePanel;
  ASSERT_EQ(docking->Grip(inspector)->Caption(), QStringLiteral("Object Inspector"));
  expectStack(Form->LeftDockSite1, {reportTree, dataTree});
  expectStack(Form->RightDockSite, {inspector});

  const int width = inspector->Width();
  const int rightWidth = Form->RightDockSite->Width();
  QPoint dropped = drag(inspector, Form->Workspace, QPoint(120, 90));
  EXPECT_EQ(during.Cursor, ui::crSizeAll) << "dropped here it floats";
  EXPECT_EQ(during.Shape, Qt::SizeAllCursor);
  expectFloating(inspector, dropped);
  EXPECT_EQ(inspector->Width(), width);
  EXPECT_EQ(docking->LastSite(inspector), Form->RightDockSite);
  EXPECT_FALSE(Form->RightDockSite->Visible()) << "the emptied site is hidden";
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(
      inspector->Widget()->grab().save(QStringLiteral("pictures/designer_floating_inspector.png")));

  drag(inspector, dataTree, QPoint(20, dataTree->Height() - 20));
  EXPECT_EQ(during.Cursor, ui::crDrag) << "dropped here it docks";
  EXPECT_EQ(during.Shape, Qt::DragMoveCursor);
  EXPECT_TRUE(during.RightSiteShown) << "the empty site shows to drop on";
  EXPECT_EQ(during.RightSiteWidth, TrptToolWindowDocking::DropStripWidth);
  expectStack(Form->LeftDockSite1, {reportTree, dataTree, inspector});
  EXPECT_FALSE(Form->RightDockSite->Visible());

  // Escape ends the drag with nothing moved and the strip gone again.
  drag(reportTree, Form->RightDockSite, QPoint(12, 40), true);
  EXPECT_TRUE(during.RightSiteShown);
  expectStack(Form->LeftDockSite1, {reportTree, dataTree, inspector});
  EXPECT_FALSE(Form->RightDockSite->Visible());

  drag(reportTree, Form->RightDockSite, QPoint(12, 40));
  EXPECT_EQ(during.Cursor, ui::crDrag);
  expectStack(Form->RightDockSite, {reportTree});
  EXPECT_EQ(Form->RightDockSite->Width(), rightWidth) << "the site is back at its width";
  expectStack(Form->LeftDockSite1, {dataTree, inspector});

  dropped = drag(dataTree, Form->Workspace, QPoint(200, 60));
  expectFloating(dataTree, dropped);
  expectStack(Form->LeftDockSite1, {inspector});
  QTest::mouseDClick(docking->Grip(dataTree)->Widget(), Qt::LeftButton, {}, grabbed);
  Settle();
  expectStack(Form->LeftDockSite1, {inspector, dataTree});
  EXPECT_TRUE(
      Form->Widget()->grab().save(QStringLiteral("pictures/designer_docked_tool_windows.png")));
}

// The tool bars dragged with the mouse by their grips: Frame out of Text's
// row into a new last row, and back into Text's row after it; Alignment off
// the bar onto the page, where it floats in a window of its own above the
// designer's, which the View menu hides and shows with it; back onto the
// bar by that window's strip, in a new last row. The bar area is as high as
// its rows.
TEST_F(DesignerViewTest, ToolBarsAreDraggedBetweenRowsAndOffTheBarToFloat) {
  Settle();
  ui::TControlBar* dock = Form->DockTop;
  ui::TToolBar* text = Form->FormatBars->TextTB;
  ui::TToolBar* frame = Form->FormatBars->FrameTB;
  ui::TToolBar* align = Form->FormatBars->AlignTB;
  ASSERT_EQ(dock->BandRow(View->StandardTB), 0);
  ASSERT_EQ(dock->BandRow(text), 1);
  ASSERT_EQ(dock->BandRow(frame), 1);
  ASSERT_EQ(dock->BandRow(align), 2);
  const int grabX = ui::TControlBar::GripWidth / 2;
  ui::TCursor cursor = ui::crDefault;
  auto drag = [&](QWidget* from, QPoint at, ui::TControl* onto, QPoint to) {
    QTest::mousePress(from, Qt::LeftButton, {}, at);
    QTest::mouseMove(from, at + QPoint(10, 10));
    QTest::mouseMove(onto->Widget(), to);
    cursor = ui::TDragManager::Instance().DragCursor();
    QTest::mouseRelease(onto->Widget(), Qt::LeftButton, {}, to);
    Settle();
  };
  auto grip = [&](ui::TControl* bar) {
    return QPoint(bar->Left() - ui::TControlBar::GripWidth + grabX, bar->Top() + 6);
  };

  drag(dock->Widget(), grip(frame), dock, QPoint(30, dock->Height() + 3));
  EXPECT_EQ(dock->BandRow(frame), 3);
  EXPECT_EQ(dock->RowCount(), 4) << "a new last row";
  EXPECT_EQ(dock->BandRow(align), 2);

  const int after = std::min(text->Left() + text->Width() + 20, dock->Width() - 20);
  drag(dock->Widget(), grip(frame), dock, QPoint(after, text->Top() + 4));
  EXPECT_EQ(cursor, ui::crDrag);
  EXPECT_EQ(dock->BandRow(frame), dock->BandRow(text));
  EXPECT_EQ(dock->RowCount(), 3) << "one row fewer";

  const int twoRowsLess = dock->Height();
  drag(dock->Widget(), grip(align), Form->Workspace, QPoint(200, 120));
  EXPECT_EQ(cursor, ui::crSizeAll);
  ASSERT_TRUE(dock->BandFloating(align));
  ui::TWinControl* window = dock->FloatingHost(align);
  EXPECT_TRUE(window->Widget()->isWindow());
  EXPECT_TRUE(window->Widget()->isVisible());
  EXPECT_EQ(window->Widget()->parentWidget(), Form->Widget()) << "above the designer's window";
  EXPECT_LT(dock->Height(), twoRowsLess);
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(window->Widget()->grab().save(QStringLiteral("pictures/designer_floating_bar.png")));
  EXPECT_TRUE(Form->Widget()->grab().save(QStringLiteral("pictures/designer_bars_moved.png")));

  // The View menu hides and shows it with its window.
  View->ToolbarsMI->Click();
  EXPECT_TRUE(View->AlignTBMI->Checked());
  View->AlignTBMI->Click();
  EXPECT_FALSE(align->Visible());
  EXPECT_FALSE(window->Widget()->isVisible());
  View->AlignTBMI->Click();
  EXPECT_TRUE(window->Widget()->isVisible());

  // Its window's strip dragged below the bar's last row: docked there.
  auto* strip = dynamic_cast<ui::TPanel*>(window->Controls(0));
  ASSERT_NE(strip, nullptr);
  drag(strip->Widget(), QPoint(10, 6), dock, QPoint(30, dock->Height() + 3));
  EXPECT_FALSE(dock->BandFloating(align));
  EXPECT_EQ(dock->BandRow(align), dock->RowCount() - 1);
  EXPECT_FALSE(window->Widget()->isVisible());
  EXPECT_EQ(dock->Height(), twoRowsLess);
}

// The second bar area along the bottom of the window: the Standard bar
// dragged by its grip to the bottom docks there (the top area keeps the
// other bars), its place is kept as the bottom area's and read back there
// after it was dragged to the top again; dragged onto the page from the
// bottom it floats, and its window's strip dropped at the top docks it
// there.
TEST_F(DesignerViewTest, TheStandardBarIsDraggedToTheBottomAreaAndKeptThere) {
  Settle();
  ui::TControlBar* top = Form->DockTop;
  ui::TControlBar* bottom = Form->DockBottom;
  ASSERT_NE(bottom, nullptr);
  ui::TToolBar* standard = View->StandardTB;
  ASSERT_EQ(ui::TControlBar::BarOf(standard), top);
  auto drag = [&](QWidget* from, QPoint at, ui::TControl* onto, QPoint to) {
    QTest::mousePress(from, Qt::LeftButton, {}, at);
    QTest::mouseMove(from, at + QPoint(10, 10));
    QTest::mouseMove(onto->Widget(), to);
    QTest::mouseRelease(onto->Widget(), Qt::LeftButton, {}, to);
    Settle();
  };
  auto grip = [](ui::TControl* bar) {
    return QPoint(bar->Left() - ui::TControlBar::GripWidth / 2, bar->Top() + 6);
  };
  const int topBefore = top->Height();
  // Just above the empty bottom area (no height of its own yet).
  drag(top->Widget(), grip(standard), bottom, QPoint(30, -3));
  ASSERT_EQ(ui::TControlBar::BarOf(standard), bottom);
  EXPECT_EQ(standard->Parent(), bottom);
  EXPECT_TRUE(standard->Widget()->isVisible());
  EXPECT_EQ(bottom->RowCount(), 1);
  EXPECT_GE(bottom->Height(), standard->Height());
  EXPECT_LT(top->Height(), topBefore);
  EXPECT_EQ(top->BandRow(standard), -1);
  EXPECT_GE(Form->StatusBar->Top(), bottom->Top() + bottom->Height()) << "above the status bar";
  EXPECT_TRUE(Form->Widget()->grab().save(QStringLiteral("pictures/designer_bottom_bar.png")));

  // Kept as the bottom area's.
  rtl::TMemIniFile kept{String()};
  Form->SaveFormPreferences(kept);
  EXPECT_EQ(kept.ReadString(QStringLiteral("ToolBar5.StandardTB"), QStringLiteral("Dock5"), {}),
            QStringLiteral("DockBottom"));

  // Floated off the bottom area onto the page, then its strip dropped on
  // the top area's first row.
  drag(bottom->Widget(), grip(standard), Form->Workspace, QPoint(200, 120));
  ASSERT_TRUE(bottom->BandFloating(standard));
  ui::TWinControl* window = bottom->FloatingHost(standard);
  auto* strip = dynamic_cast<ui::TPanel*>(window->Controls(0));
  ASSERT_NE(strip, nullptr);
  drag(strip->Widget(), QPoint(10, 6), top, QPoint(top->Width() - 40, 4));
  EXPECT_EQ(ui::TControlBar::BarOf(standard), top);
  EXPECT_FALSE(top->BandFloating(standard));
  EXPECT_FALSE(window->Widget()->isVisible());
  EXPECT_EQ(bottom->RowCount(), 0);

  // The kept place read back: in the bottom area again.
  Form->LoadFormPreferences(kept);
  Settle();
  EXPECT_EQ(ui::TControlBar::BarOf(standard), bottom);
  EXPECT_TRUE(standard->Widget()->isVisible());
}

TEST_F(DesignerViewTest, TheWindowIsPicturedWithCentimetreRulersAt100And150Percent) {
  View->SetUnits(duCM);
  View->SetShowRulers(true);
  for (int percent : {100, 150}) {
    TypeZoom(QString::number(percent));
    Settle();
    const QString file =
        QDir::current().absoluteFilePath(QStringLiteral("designer_view_%1.png").arg(percent));
    EXPECT_TRUE(Form->Widget()->grab().save(file)) << file.toStdString();
    EXPECT_EQ(View->TopRuler->Scale(), percent / 100.0L);
  }
}

}  // namespace
}  // namespace designertest
