// Entry point of the program: the application object, then the program's
// windows and message loop until the main window closes.
#include <cstdio>
#include <exception>

#include "app/startup.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  try {
    ui::TApplication application(argc, argv);
    ui::Application->Initialize();
    ui::Application->SetMainFormOnTaskBar(true);
    return app::RunProgram(ui::Application);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown exception\n");
  }
  return 1;
}
