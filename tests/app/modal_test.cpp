// The program's modal windows (chart, delete question, name entry, contact
// dialog) opened from the main window: once one closes, the main window
// takes the user's clicks again and closes normally, writing the settings.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "app/chartform.h"
#include "app/dialogs/formeditname.h"
#include "app/dialogs/formkontakt.h"
#include "app/dialogs/pytform.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/stdctrls.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"

namespace {

const QByteArray kMeter =
    "serial;PP000001\n"
    "identity;OV000001;2.07\n"
    "H;2021-03-20 10:00:00;12.5;20.0;0;1\n"
    "P;1;Silo 1\n"
    "T;1;2021-03-06 12:00:00;4.0\n";

// Holds the four dialog forms for the whole test, while the main window is started anew for each
// case. Each form is owned here and also published through its `app::` global, which holds a plain
// pointer and does not own it.
class ModalWindows : public apptest::MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    chart.reset(new app::TWykresForm(apptest::App()));
    app::WykresForm = chart.get();
    question.reset(new app::TPytForm(apptest::App()));
    app::PytForm = question.get();
    name.reset(new app::TFormEditName(apptest::App()));
    app::FormEditName = name.get();
    contact.reset(new app::TFormKontakt(apptest::App()));
    app::FormKontakt = contact.get();
  }
  void TearDown() override {
    // The globals are cleared before the forms are freed, so none of them points at a deleted form
    // while the rest of the teardown runs.
    app::WykresForm = nullptr;
    app::PytForm = nullptr;
    app::FormEditName = nullptr;
    app::FormKontakt = nullptr;
    chart.reset();
    question.reset();
    name.reset();
    contact.reset();
    MainWindow::TearDown();
  }

  // Finds the action by its component name on the current main window. A failed assertion here
  // leaves only this helper, so the test body carries on and fails at its `wasModal` check.
  void Run(const char* action) {
    auto* a = dynamic_cast<ui::TAction*>(form->FindComponent(QString::fromLatin1(action)));
    ASSERT_NE(a, nullptr) << action;
    a->Execute();
  }

  // A left click on the tab of page `index`, delivered the way the desktop
  // delivers it (a window a modal one blocks does not get it).
  void ClickTab(int index) {
    auto* bar = form->PageControl1->Widget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QWindow* window = form->Widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The click goes to the top-level window, so the tab's centre is converted from the bar's
    // coordinates to the form's.
    const QPoint at = bar->mapTo(form->Widget(), bar->tabRect(index).center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    apptest::App()->ProcessMessages();
  }

  std::unique_ptr<app::TWykresForm, ui::TFormDeleter> chart;
  std::unique_ptr<app::TPytForm, ui::TFormDeleter> question;
  std::unique_ptr<app::TFormEditName, ui::TFormDeleter> name;
  std::unique_ptr<app::TFormKontakt, ui::TFormDeleter> contact;
};

TEST_F(ModalWindows, TheMainWindowTakesClicksAndClosesAfterEachOne) {
  struct Case {
    const char* what;
    ui::TCustomForm* window;
    std::function<void()> open;
  };
  // The openers capture `this` and read `form` when called, so they reach the main window of the
  // current case although the previous one has been destroyed.
  const Case cases[] = {
      {"chart", chart.get(), [this] { Run("actChart"); }},
      {"delete question", question.get(), [this] { Run("actDelObject"); }},
      {"name entry", name.get(), [this] { Run("actSamplename"); }},
      {"contact dialog", contact.get(), [this] { form->BitBtn1->Click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartAndDownload(kMeter);
    ShowPage(0);
    ui::TCustomForm* modal = c.window;
    bool wasModal = false;
    // Queued before `open()`, which does not return until the modal window closes; the timer fires
    // inside that window's event loop and cancels it. If no modal window opens, `wasModal` stays
    // false.
    QTimer::singleShot(0, [&] {
      ui::SafeCall([&] {
        wasModal = modal->Visible() && QGuiApplication::modalWindow() != nullptr;
        modal->SetModalResult(ui::mrCancel);
      });
    });
    c.open();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(modal->Visible());
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);

    // Page 0 is showing, so a blocked click would leave the index at 0 and fail the first check;
    // the second click tests the way back.
    ClickTab(1);
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 1);
    ClickTab(0);
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);

    // Removed first so that the file found at the end of this case can only have been written
    // after this point.
    QFile::remove(SettingsFile());
    form->Widget()->close();
    apptest::App()->ProcessMessages();
    EXPECT_FALSE(form->Visible());
    form.reset();  // as at the program's end: the settings are written
    EXPECT_TRUE(QFile::exists(SettingsFile()));
    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  }
}

}  // namespace
