// Actions and pop-up menus from a window description: buttons and menu
// items bound to actions take their captions and run them; a right click on
// a control shows its menu, offscreen.
#include "platform/ui/menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "tests/platform/ui/uitest.h"

using namespace ui;

namespace {

class TMenuForm : public TForm {
  RTL_CLASS(TMenuForm)
 public:
  using TForm::TForm;
  TActionList* Actions1 = nullptr;
  TAction* actRead = nullptr;
  TAction* actErase = nullptr;
  TAction* actHidden = nullptr;
  TPopupMenu* Popup1 = nullptr;
  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;

  void actReadExecute(rtl::TObject* sender) { Senders.push_back(sender); }
  void actEraseExecute(rtl::TObject* sender) { ++Erased; }
  void Popup1Popup(rtl::TObject*) { ++PopupCount; }

  std::vector<rtl::TObject*> Senders;
  int Erased = 0, PopupCount = 0;
};

RTL_CLASS_INFO(TMenuForm, TForm)
void TMenuForm::DescribeClass(rtl::TClassBuilder<TMenuForm>& c) {
  c.Property("Actions1", &TMenuForm::Actions1);
  c.Property("actRead", &TMenuForm::actRead);
  c.Property("actErase", &TMenuForm::actErase);
  c.Property("actHidden", &TMenuForm::actHidden);
  c.Property("Popup1", &TMenuForm::Popup1);
  c.Property("Panel1", &TMenuForm::Panel1);
  c.Property("Button1", &TMenuForm::Button1);
  c.Method("actReadExecute", &TMenuForm::actReadExecute);
  c.Method("actEraseExecute", &TMenuForm::actEraseExecute);
  c.Method("Popup1Popup", &TMenuForm::Popup1Popup);
}

const char* kMenuForm = R"(object MenuForm: TMenuForm
  Width = 300
  Height = 200
  object Actions1: TActionList
    object actRead: TAction
      Caption = 'Read meter'
      OnExecute = actReadExecute
    end
    object actErase: TAction
      Caption = 'Erase'
      Enabled = False
      OnExecute = actEraseExecute
    end
    object actHidden: TAction
      Caption = 'Hidden'
      Visible = False
    end
  end
  object Popup1: TPopupMenu
    OnPopup = Popup1Popup
    object Item1: TMenuItem
      Action = actRead
    end
    object Item2: TMenuItem
      Action = actErase
    end
    object Item3: TMenuItem
      Action = actHidden
    end
    object Item4: TMenuItem
      Caption = 'More'
      object Item5: TMenuItem
        Action = actRead
      end
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 150
    Height = 100
    PopupMenu = Popup1
  end
  object Button1: TButton
    Left = 160
    Top = 10
    Action = actRead
  end
end
)";

class Menus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::App();
    rtl::RegisterClass(TMenuForm::StaticClass());
  }
  void SetUp() override {
    uitest::Errors().clear();
    F.reset(new TMenuForm(uitest::App()));
    LoadFormText(F.get(), QString::fromUtf8(kMenuForm), QStringLiteral("menu.form"));
    F->EnsureCreated();
  }
  void TearDown() override {
    if (F->Popup1->MenuWidget()) F->Popup1->MenuWidget()->hide();
    F.reset();
    QApplication::processEvents();
  }
  static QStringList Texts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << a->text();
    return out;
  }
  std::unique_ptr<TMenuForm, TFormDeleter> F;
};

TEST_F(Menus, DescriptionBindsItemsAndControlsToActions) {
  ASSERT_EQ(F->Actions1->ActionCount(), 3);
  EXPECT_EQ(F->Actions1->Actions(1), F->actErase);
  TMenuItem* root = F->Popup1->Items();
  ASSERT_EQ(root->Count(), 4);
  EXPECT_EQ(root->Items(0)->Caption(), QStringLiteral("Read meter"));
  EXPECT_FALSE(root->Items(1)->Enabled());
  EXPECT_FALSE(root->Items(2)->Visible());
  ASSERT_EQ(root->Items(3)->Count(), 1);
  EXPECT_EQ(root->Items(3)->Items(0)->Action(), F->actRead);
  EXPECT_EQ(F->Panel1->PopupMenu(), F->Popup1);
  EXPECT_EQ(F->Button1->Caption(), QStringLiteral("Read meter"));
}

TEST_F(Menus, ButtonAndMenuItemRunTheSameAction) {
  F->Show();
  auto* button = qobject_cast<QPushButton*>(F->Button1->Widget());
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  F->Popup1->Items()->Items(0)->Click();
  F->Popup1->Items()->Items(1)->Click();  // disabled: nothing runs
  ASSERT_EQ(F->Senders.size(), 2u);
  EXPECT_EQ(F->Senders[0], F->actRead);
  EXPECT_EQ(F->Senders[1], F->actRead);
  EXPECT_EQ(F->Erased, 0);
}

TEST_F(Menus, RightClickShowsTheMenuAndAChoiceRunsTheAction) {
  F->Show();
  QWidget* panel = F->Panel1->Widget();
  QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), panel->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(panel, &ev);
  EXPECT_EQ(F->PopupCount, 1);
  EXPECT_EQ(F->Popup1->PopupComponent(), F->Panel1);
  auto* menu = qobject_cast<QMenu*>(F->Popup1->MenuWidget());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // The hidden action's item is left out; the disabled one is shown greyed.
  EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("Read meter"), QStringLiteral("Erase"),
                                      QStringLiteral("More")}));
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  menu->actions()[0]->trigger();
  ASSERT_EQ(F->Senders.size(), 1u);
  EXPECT_EQ(F->Senders[0], F->actRead);
  EXPECT_TRUE(uitest::Errors().isEmpty());
}

// A choice whose handler runs a message loop of its own (a modal window):
// the menu, hidden by then, is still there when the handler ends, as the
// menu's own handling of the click goes on after it; it is freed after.
// The click comes from the display, inside the program's message loop.
TEST_F(Menus, AChoiceThatRunsAMessageLoopFindsItsMenuThereToTheEnd) {
  F->Show();
  bool ran = false, aliveAtTheEnd = false;
  auto* open = new TMenuItem(F.get());
  open->SetCaption(QStringLiteral("Open"));
  open->SetOnClick([&](rtl::TObject*) {
    ran = true;
    for (int i = 0; i < 20; ++i) uitest::App()->ProcessMessages();
    aliveAtTheEnd = F->Popup1->MenuWidget() != nullptr;
  });
  F->Popup1->Items()->Add(open);
  QWidget* panel = F->Panel1->Widget();
  QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), panel->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(panel, &ev);
  auto* menu = qobject_cast<QMenu*>(F->Popup1->MenuWidget());
  ASSERT_NE(menu, nullptr);
  QAction* choice = menu->actions().last();
  ASSERT_EQ(choice->text(), QStringLiteral("Open"));
  const QPoint at = menu->actionGeometry(choice).center();
  bool clicked = false;
  QTimer::singleShot(0, menu, [&] {
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    clicked = true;
  });
  for (int i = 0; i < 200 && !clicked; ++i) uitest::App()->ProcessMessages();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(aliveAtTheEnd);
  for (int i = 0; i < 200 && F->Popup1->MenuWidget(); ++i) uitest::App()->ProcessMessages();
  EXPECT_EQ(F->Popup1->MenuWidget(), nullptr);
}

// What an action changes later reaches its controls: a caption while the
// control shows the action's (not one given to the control itself), the
// enabled and visible state always; a freed control is no longer told.
TEST_F(Menus, LaterChangesOfAnActionReachItsControls) {
  auto* button = qobject_cast<QPushButton*>(F->Button1->Widget());
  ASSERT_NE(button, nullptr);
  F->actRead->SetCaption(QStringLiteral("Odczytaj"));
  EXPECT_EQ(F->Button1->Caption(), QStringLiteral("Odczytaj"));
  EXPECT_EQ(button->text(), QStringLiteral("Odczytaj"));
  EXPECT_EQ(F->Popup1->Items()->Items(0)->Caption(), QStringLiteral("Odczytaj"));
  F->actRead->SetEnabled(false);
  EXPECT_FALSE(F->Button1->Enabled());
  F->actRead->SetEnabled(true);
  EXPECT_TRUE(F->Button1->Enabled());
  F->actRead->SetVisible(false);
  EXPECT_FALSE(F->Button1->Visible());
  F->actRead->SetVisible(true);

  F->Button1->SetCaption(QStringLiteral("Go"));
  F->actRead->SetCaption(QStringLiteral("Read meter"));
  EXPECT_EQ(F->Button1->Caption(), QStringLiteral("Go"));
  EXPECT_EQ(F->Popup1->Items()->Items(0)->Caption(), QStringLiteral("Read meter"));

  delete F->Button1;
  F->Button1 = nullptr;
  F->actRead->SetCaption(QStringLiteral("Read"));
  F->actRead->SetEnabled(false);
  EXPECT_TRUE(uitest::Errors().isEmpty());
}

// The menu bar is filled once, but each of its menus shows its items as
// they are when it opens: an action enabled and renamed since, a check
// mark set by the entry's own OnClick (run as its menu opens), an item
// added later, and the same in a sub-menu.
TEST_F(Menus, BarMenusShowTheirItemsAsTheyAreWhenTheyOpen) {
  TMainMenu bar(F.get());
  auto item = [&](TMenuItem* parent, const char* caption, TAction* action = nullptr) {
    auto* mi = new TMenuItem(F.get());
    if (caption) mi->SetCaption(QString::fromLatin1(caption));
    mi->SetAction(action);
    parent->Add(mi);
    return mi;
  };
  TMenuItem* edit = item(bar.Items(), "&Edit");
  item(edit, nullptr, F->actErase);
  TMenuItem* mark = item(edit, "Marked");
  TMenuItem* more = item(edit, "More");
  item(more, nullptr, F->actRead);
  int opened = 0;
  edit->SetOnClick([&](rtl::TObject*) {
    ++opened;
    mark->SetChecked(true);
  });
  bar.AttachTo(F->Widget());
  auto* qbar = qobject_cast<QMenuBar*>(bar.BarWidget());
  ASSERT_NE(qbar, nullptr);
  ASSERT_EQ(qbar->actions().size(), 1);
  QMenu* menu = qbar->actions().first()->menu();
  ASSERT_NE(menu, nullptr);

  F->actErase->SetEnabled(true);
  F->actErase->SetCaption(QStringLiteral("Erase all (3)"));
  F->actRead->SetCaption(QStringLiteral("Read again"));
  item(edit, "Added");
  menu->popup(QPoint(0, 0));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("Erase all (3)"), QStringLiteral("Marked"),
                                      QStringLiteral("More"), QStringLiteral("Added")}));
  EXPECT_TRUE(menu->actions().at(0)->isEnabled());
  EXPECT_TRUE(menu->actions().at(1)->isChecked());
  QMenu* sub = menu->actions().at(2)->menu();
  ASSERT_NE(sub, nullptr);
  sub->popup(QPoint(0, 0));
  EXPECT_EQ(Texts(sub), QStringList{QStringLiteral("Read again")});
  sub->hide();
  menu->hide();

  // Shown again after a change: the new state, and a choice runs the action.
  F->actErase->SetEnabled(false);
  menu->popup(QPoint(0, 0));
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(menu->actions().at(0)->isEnabled());
  F->actErase->SetEnabled(true);
  menu->hide();
  menu->popup(QPoint(0, 0));
  menu->actions().at(0)->trigger();
  EXPECT_EQ(F->Erased, 1);
  menu->hide();
  EXPECT_TRUE(uitest::Errors().isEmpty());
}

TEST_F(Menus, FreedActionLeavesItsItemsAndControls) {
  delete F->actRead;
  F->actRead = nullptr;
  EXPECT_EQ(F->Popup1->Items()->Items(0)->Action(), nullptr);
  EXPECT_EQ(F->Button1->Action(), nullptr);
  EXPECT_EQ(F->Actions1->ActionCount(), 2);
  F->Button1->Click();  // nothing bound: no crash
  EXPECT_TRUE(F->Senders.empty());
}

}  // namespace
