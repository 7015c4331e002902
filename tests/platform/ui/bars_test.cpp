// Tool bars, status bars and the main menu, loaded from a window
// description: real clicks on tool buttons (check groups, drop-down menus),
// panels laid out and told to the desktop, the menu bar above the client
// area choosing items.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/toolbar.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

class TBarsForm : public TForm {
  RTL_CLASS(TBarsForm)
 public:
  using TForm::TForm;
  TMainMenu* MainMenu1 = nullptr;
  TPopupMenu* ZoomMenu = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* PrintB = nullptr;
  TToolButton* HandB = nullptr;
  TToolButton* ZoomB = nullptr;
  TToolButton* Sep1 = nullptr;
  TToolButton* ZoomInB = nullptr;
  TToolButton* OutlineB = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TPanel* Workspace = nullptr;
  QStringList Log;
  void Clicked(rtl::TObject* sender) { Log << static_cast<rtl::TComponent*>(sender)->Name(); }
};

RTL_CLASS_INFO(TBarsForm, TForm)
void TBarsForm::DescribeClass(rtl::TClassBuilder<TBarsForm>& c) {
  c.Property("MainMenu1", &TBarsForm::MainMenu1);
  c.Property("ZoomMenu", &TBarsForm::ZoomMenu);
  c.Property("ToolBar1", &TBarsForm::ToolBar1);
  c.Property("PrintB", &TBarsForm::PrintB);
  c.Property("HandB", &TBarsForm::HandB);
  c.Property("ZoomB", &TBarsForm::ZoomB);
  c.Property("Sep1", &TBarsForm::Sep1);
  c.Property("ZoomInB", &TBarsForm::ZoomInB);
  c.Property("OutlineB", &TBarsForm::OutlineB);
  c.Property("StatusBar1", &TBarsForm::StatusBar1);
  c.Property("Workspace", &TBarsForm::Workspace);
  c.Method("Clicked", &TBarsForm::Clicked);
}

const char* kBars = R"(object BarsForm: TBarsForm
  Width = 420
  Height = 240
  Caption = 'Preview'
  Menu = MainMenu1
  object MainMenu1: TMainMenu
    object FileM: TMenuItem
      Caption = '&File'
      object OpenI: TMenuItem
        Caption = '&Open...'
        OnClick = Clicked
      end
      object SaveI: TMenuItem
        Caption = '&Save'
        OnClick = Clicked
      end
    end
    object HelpI: TMenuItem
      Caption = '&Help'
      OnClick = Clicked
    end
  end
  object ZoomMenu: TPopupMenu
    object PageWidthI: TMenuItem
      Caption = 'Page width'
      OnClick = Clicked
    end
    object WholePageI: TMenuItem
      Caption = 'Whole page'
      OnClick = Clicked
    end
  end
  object ToolBar1: TToolBar
    ButtonWidth = 60
    ShowCaptions = True
    Caption = 'Preview tools'
    object PrintB: TToolButton
      Caption = 'Print'
      Hint = 'Print the report'
      OnClick = Clicked
    end
    object HandB: TToolButton
      Caption = 'Hand'
      Style = tbsCheck
      Grouped = True
      Down = True
      OnClick = Clicked
    end
    object ZoomB: TToolButton
      Caption = 'Zoom'
      Style = tbsCheck
      Grouped = True
      OnClick = Clicked
    end
    object Sep1: TToolButton
      Width = 8
      Style = tbsSeparator
    end
    object ZoomInB: TToolButton
      Caption = 'Zoom in'
      Style = tbsDropDown
      DropdownMenu = ZoomMenu
      OnClick = Clicked
    end
    object OutlineB: TToolButton
      Caption = 'Outline'
      Style = tbsCheck
      OnClick = Clicked
    end
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Width = 120
        Text = 'Page 1 of 3'
      end
      item
        Width = 80
        Alignment = taCenter
        Text = '100%'
      end
      item
        Text = 'Ready'
      end>
  end
  object Workspace: TPanel
    Align = alClient
    Caption = 'Pages'
    Color = clWindow
  end
end
)";

QToolButton* Tool(TToolButton* b) { return qobject_cast<QToolButton*>(b->Widget()); }

struct Bars : ::testing::Test {
  void SetUp() override {
    uitest::App();
    rtl::RegisterClass(TBarsForm::StaticClass());
    F.reset(new TBarsForm(nullptr));
    LoadFormText(F.get(), QString::fromUtf8(kBars));
    F->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(F->Widget()));
  }
  std::unique_ptr<TBarsForm, TFormDeleter> F;
};

TEST_F(Bars, ToolButtonsLineUpAndClickLikeButtonsChecksAndRadios) {
  // Left to right in description order, separators at their own width.
  EXPECT_EQ(F->ToolBar1->ButtonCount(), 6);
  int x = 0;
  for (int i = 0; i < F->ToolBar1->ButtonCount(); ++i) {
    TToolButton* b = F->ToolBar1->Buttons(i);
    EXPECT_EQ(b->Left(), x) << b->Name().toStdString();
    x += b->Width();
  }
  EXPECT_EQ(F->Sep1->Width(), 8);
  EXPECT_EQ(F->PrintB->Width(), 60);

  QTest::mouseClick(Tool(F->PrintB), Qt::LeftButton);
  EXPECT_EQ(F->Log, QStringList{QStringLiteral("PrintB")});

  // A grouped check button behaves as a radio button: one stays down.
  EXPECT_TRUE(F->HandB->Down());
  QTest::mouseClick(Tool(F->ZoomB), Qt::LeftButton);
  EXPECT_TRUE(F->ZoomB->Down());
  EXPECT_FALSE(F->HandB->Down());
  EXPECT_FALSE(Tool(F->HandB)->isChecked());
  QTest::mouseClick(Tool(F->ZoomB), Qt::LeftButton);  // the last one stays down
  EXPECT_TRUE(F->ZoomB->Down());
  EXPECT_TRUE(Tool(F->ZoomB)->isChecked());

  // A lone check button toggles.
  QTest::mouseClick(Tool(F->OutlineB), Qt::LeftButton);
  EXPECT_TRUE(F->OutlineB->Down());
  QTest::mouseClick(Tool(F->OutlineB), Qt::LeftButton);
  EXPECT_FALSE(F->OutlineB->Down());

  // A disabled button does nothing.
  F->Log.clear();
  F->PrintB->SetEnabled(false);
  QTest::mouseClick(Tool(F->PrintB), Qt::LeftButton);
  EXPECT_TRUE(F->Log.isEmpty());
}

// Without captions, a button that has no picture shows its text in full,
// as the preview's "Close" does.
TEST_F(Bars, AButtonWithoutPictureShowsItsWholeText) {
  F->ToolBar1->SetShowCaptions(false);
  F->ToolBar1->SetButtonWidth(23);
  QToolButton* w = Tool(F->PrintB);
  EXPECT_EQ(w->toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_GE(F->PrintB->Width(), w->fontMetrics().horizontalAdvance(QStringLiteral("Print")) + 6);
  EXPECT_EQ(F->HandB->Left(), F->PrintB->Left() + F->PrintB->Width());
}

TEST_F(Bars, DropDownArrowOpensTheMenuAndItsChoiceRuns) {
  QToolButton* w = Tool(F->ZoomInB);
  ASSERT_TRUE(w->menu());
  // Choose the second entry once the menu is up.
  QTimer::singleShot(0, w, [w] {
    QMenu* menu = w->menu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions().at(1)->trigger();
    menu->close();
  });
  // The arrow is the right end of the button.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 4, w->height() / 2));
  EXPECT_EQ(F->Log, QStringList{QStringLiteral("WholePageI")});
  // The rest of the button clicks it.
  F->Log.clear();
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
  EXPECT_EQ(F->Log, QStringList{QStringLiteral("ZoomInB")});
}

// A drop-down menu without items whose OnPopup shows a window of its own
// (a colour picker): the arrow runs OnPopup and shows no empty menu, which
// would hold the pointer and eat the first click into that window; once
// the menu has items, the arrow shows them again.
TEST_F(Bars, DropDownArrowOfAMenuWithoutItemsOnlyRunsItsOnPopup) {
  QToolButton* w = Tool(F->ZoomInB);
  TPopupMenu own(nullptr);
  int popups = 0;
  own.SetOnPopup([&popups](rtl::TObject*) { ++popups; });
  F->ZoomInB->SetDropdownMenu(&own);
  const QPoint arrow(w->width() - 4, w->height() / 2);
  // A menu shown by mistake is told, and closed again so the test never
  // waits on it.
  bool menuShown = false;
  const QMetaObject::Connection told =
      QObject::connect(w->menu(), &QMenu::aboutToShow, w, [&menuShown] { menuShown = true; });
  QTimer::singleShot(0, w, [w] {
    if (w->menu()->isVisible()) w->menu()->close();
  });
  QTest::mouseClick(w, Qt::LeftButton, {}, arrow);
  EXPECT_EQ(popups, 1);
  EXPECT_FALSE(menuShown);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(F->Log.isEmpty()) << F->Log.join(u',').toStdString();
  // The rest of the button still clicks it.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
  EXPECT_EQ(F->Log, QStringList{QStringLiteral("ZoomInB")});
  F->ZoomInB->SetDropdownMenu(F->ZoomMenu);
  QObject::disconnect(told);
}

TEST_F(Bars, StatusPanelsShareTheBarAndTellTheirTexts) {
  TStatusBar* s = F->StatusBar1;
  EXPECT_EQ(s->Align(), alBottom);
  EXPECT_EQ(s->Top() + s->Height(), F->ClientHeight());
  ASSERT_EQ(s->Panels()->Count(), 3);
  EXPECT_EQ(s->PanelRect(1).Left, 120);
  EXPECT_EQ(s->PanelRect(2).Right, s->Width());  // the last takes the rest
  EXPECT_EQ(s->PanelAt(130, 5), 1);
  EXPECT_EQ(s->PanelAt(s->Width() - 2, 5), 2);
  EXPECT_EQ(s->Widget()->accessibleName(), QStringLiteral("Page 1 of 3 | 100% | Ready"));
  s->Panels()->Items(0)->SetText(QStringLiteral("Page 2 of 3"));
  EXPECT_TRUE(s->Widget()->accessibleName().startsWith(QStringLiteral("Page 2 of 3")));
  s->SetSimplePanel(true);
  s->SetSimpleText(QStringLiteral("Printing page 2"));
  EXPECT_EQ(s->Widget()->accessibleName(), QStringLiteral("Printing page 2"));
  EXPECT_EQ(s->PanelAt(130, 5), -1);
}

TEST_F(Bars, MenuBarSitsAboveTheClientAreaAndChoosesItems) {
  QWidget* bar = F->MainMenu1->BarWidget();
  ASSERT_TRUE(bar);
  // The aligned controls start below the bar.
  EXPECT_EQ(F->ToolBar1->Top(), bar->height());
  EXPECT_GT(F->ToolBar1->Top(), 0);
  auto* menuBar = qobject_cast<QMenuBar*>(bar);
  ASSERT_EQ(menuBar->actions().size(), 2);
  EXPECT_EQ(menuBar->actions().at(0)->text(), QStringLiteral("&File"));
  QMenu* file = menuBar->actions().at(0)->menu();
  ASSERT_TRUE(file);
  ASSERT_EQ(file->actions().size(), 2);
  file->actions().at(1)->trigger();
  menuBar->actions().at(1)->trigger();
  EXPECT_EQ(F->Log, (QStringList{QStringLiteral("SaveI"), QStringLiteral("HelpI")}));
  // Keyboard: Alt+F opens the File menu.
  F->Widget()->activateWindow();
  QTest::keyClick(bar, Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(file->isVisible());
  file->close();
}

TEST_F(Bars, DesktopHearsRolesAndNames) {
  struct Case {
    QWidget* Widget;
    QAccessible::Role Role;
    const char* Name;
  };
  const Case cases[] = {
      {F->ToolBar1->Widget(), QAccessible::ToolBar, "Preview tools"},
      {F->PrintB->Widget(), QAccessible::Button, "Print"},
      {F->StatusBar1->Widget(), QAccessible::StatusBar, "Page 1 of 3 | 100% | Ready"},
      {F->MainMenu1->BarWidget(), QAccessible::MenuBar, ""},
      // A separator is no button.
      {F->Sep1->Widget(), QAccessible::Separator, ""},
  };
  for (const Case& c : cases) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.Widget);
    ASSERT_TRUE(a) << c.Name;
    EXPECT_EQ(a->role(), c.Role) << c.Name;
    if (*c.Name) {
      EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.Name));
    }
  }
  // A picture-only button is named by its hint.
  F->PrintB->SetCaption(QString());
  EXPECT_EQ(F->PrintB->Widget()->accessibleName(), QStringLiteral("Print the report"));
}

TEST_F(Bars, ToolBarFloatsInItsOwnWindowAndDocksBack) {
  TToolBar* t = F->ToolBar1;
  t->ManualFloat(gfx::Bounds(300, 200, 380, 30));
  EXPECT_TRUE(t->Floating());
  EXPECT_EQ(t->Parent(), nullptr);
  EXPECT_TRUE(t->Widget()->isWindow());
  EXPECT_EQ(t->Left(), 300);
  EXPECT_EQ(t->Width(), 380);
  t->ManualDock(F.get());
  EXPECT_FALSE(t->Floating());
  EXPECT_EQ(t->Parent(), F.get());
  EXPECT_FALSE(t->Widget()->isWindow());
  EXPECT_EQ(F->Workspace->Top(), t->Top() + t->Height());
}

// Any windowed control floats the same way; given an owner, its window
// belongs to the owner's (and so stays above it) until it docks again.
TEST_F(Bars, APanelFloatsAboveItsOwnersWindowAndDocksBack) {
  auto* panel = new TPanel(F.get());
  panel->SetParent(F.get());
  panel->SetBounds(0, 0, 120, 80);
  QWidget* w = panel->Widget();
  panel->ManualFloat(gfx::Bounds(320, 220, 150, 90), F.get());
  EXPECT_TRUE(panel->Floating());
  EXPECT_EQ(panel->Parent(), nullptr);
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->windowType(), Qt::Tool);
  EXPECT_EQ(w->parentWidget(), F->Widget());
  EXPECT_EQ(panel->Left(), 320);
  EXPECT_EQ(panel->Height(), 90);
  panel->ManualDock(F.get());
  EXPECT_FALSE(panel->Floating());
  EXPECT_EQ(panel->Parent(), F.get());
  EXPECT_FALSE(w->isWindow());
  EXPECT_EQ(w->parentWidget(), F->Widget());
  delete panel;
}

TEST_F(Bars, PictureOfTheWindow) {
  QDir().mkpath(QStringLiteral("pictures"));
  const QImage picture = F->Widget()->grab().toImage();
  EXPECT_TRUE(picture.save(QStringLiteral("pictures/ui_bars.png")));
}

}  // namespace
