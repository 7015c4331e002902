// Entry point of the program: the application object, the seven windows,
// the message loop until the main window closes.
#include "app/startup.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  ui::TApplication application(argc, argv);
  ui::Application->Initialize();
  ui::Application->SetMainFormOnTaskBar(true);
  app::CreateProgramWindows(ui::Application);
  ui::Application->Run();
  return 0;
}
