// The program's shape: forms created in order, the first one the main form,
// the message loop running until the main form closes, and an exception in
// a handler on the way that is reported without ending the program.
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"

using namespace ui;

namespace {

TEST(Application, RunUntilTheMainFormCloses) {
  int argc = 1;
  char name[] = "ui_app_tests";
  char* argv[] = {name, nullptr};
  QStringList errors;
  {
    TApplication app(argc, argv);
    SetErrorBoxHook([&](const QString&, const QString& message) { errors << message; });
    app.Initialize();
    TForm* main = nullptr;
    TForm* second = nullptr;
    app.CreateForm(&main);
    app.CreateForm(&second);
    EXPECT_EQ(app.MainForm(), main);
    EXPECT_TRUE(main->Created());

    int shows = 0, secondCloses = 0;
    main->OnShow = [&](rtl::TObject*) {
      ++shows;
      // The loop is running: a failing handler, a second form, then the end.
      QTimer::singleShot(0, [] { throw rtl::Exception(QStringLiteral("Database not found")); });
      QTimer::singleShot(0, [&] {
        second->Show();
        second->Close();  // not the main form: only hidden
      });
      QTimer::singleShot(5, [&] { main->Close(); });
    };
    second->OnClose = [&](rtl::TObject*, TCloseAction&) { ++secondCloses; };
    app.Run();
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(secondCloses, 1);
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Database not found.")});
    SetErrorBoxHook(nullptr);
  }
  EXPECT_EQ(Application, nullptr);
}

}  // namespace
