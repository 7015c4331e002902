#include "tests/platform/ui/uitest.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/controls.h"

namespace uitest {

QStringList& Errors() {
  static QStringList errors;
  return errors;
}

namespace {

// Owns the application object; gtest tears it down after the last test,
// while Qt's own globals still exist.
class AppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    ui::SetErrorBoxHook(nullptr);
    App.reset();
  }
  std::unique_ptr<ui::TApplication> App;
};

AppEnvironment* Env = nullptr;

}  // namespace

ui::TApplication* App() {
  if (!Env) {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    Env = new AppEnvironment;  // gtest owns it
    ::testing::AddGlobalTestEnvironment(Env);
    Env->App = std::make_unique<ui::TApplication>(argc, argv);
    Env->App->SetTitle(QStringLiteral("Window tests"));
    ui::RegisterControls();
    ui::SetErrorBoxHook([](const QString&, const QString& message) { Errors() << message; });
  }
  return Env->App.get();
}

}  // namespace uitest
