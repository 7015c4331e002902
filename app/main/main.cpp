// Entry point of the program: the application object, then the program's
// windows and message loop until the main window closes.
#include <cstdio>
#include <exception>

#include "app/startup.h"
#include "platform/db/connection.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  app::StartEarlyPreparation();
  int code = 1;
  try {
    ui::TApplication application(argc, argv);
    ui::Application->Initialize();
    ui::Application->SetMainFormOnTaskBar(true);
    code = app::RunProgram(ui::Application);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown exception\n");
  }
  // The database engine's threads end here, not among the exit handlers.
  db::ShutdownEngine();
  return code;
}
