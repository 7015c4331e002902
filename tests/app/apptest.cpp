#include "tests/app/apptest.h"

#include <gtest/gtest.h>

namespace apptest {

namespace {

QStringList gErrors;
ui::TApplication* gApp = nullptr;

// Frees the application (and the windows it owns) after the last test.
class AppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    ui::SetErrorBoxHook(nullptr);
    delete gApp;
    gApp = nullptr;
  }
};

// Registered before the tests run, so its TearDown runs after the last one.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);  // owned by GoogleTest

}  // namespace

ui::TApplication* App() {
  if (!gApp) {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    gApp = new ui::TApplication(argc, argv);
    ui::SetErrorBoxHook([](const QString&, const QString& message) { gErrors << message; });
  }
  return gApp;
}

QStringList& Errors() { return gErrors; }

}  // namespace apptest
