/*
 * Ties the application's life to a GoogleTest environment: the first App() call makes both, and
 * later calls return the same object.
 */
#include "tests/support/testapp.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/controls.h"

namespace testsupport {

QStringList& Errors() {
  static QStringList errors;
  return errors;
}

namespace {

class AppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    // The hook goes first, so it is gone before the application is destroyed.
    ui::SetErrorBoxHook(nullptr);
    App.reset();
  }
  std::unique_ptr<ui::TApplication> App;
};

AppEnvironment* Env = nullptr;

}  // namespace

ui::TApplication* App() {
  if (!Env) {
    // Qt's application classes keep using argc and argv, so both must outlive this call.
    static int argc = 1;
    static char name[] = "korvi_tests";
    static char* argv[] = {name, nullptr};
    Env = new AppEnvironment;  // GoogleTest owns it
    ::testing::AddGlobalTestEnvironment(Env);
    Env->App = std::make_unique<ui::TApplication>(argc, argv);
    ui::RegisterControls();
    ui::SetErrorBoxHook([](const QString&, const QString& message) { Errors() << message; });
  }
  return Env->App.get();
}

}  // namespace testsupport
