// launch.exe: the launcher's process. Its parameter text is what follows the
// program in the platform's command line, quotes and blanks as the system
// gives them (GetCommandLineParametersW), as the application framework hands
// it to a Windows program.
#include "app/translucent_app.h"
#include "platform/command_line.h"
#include "platform/termination_request.h"

int main() {
  os::WatchTerminationRequests();
  CTranslucentApp app(os::GetCommandLineParametersW());
  app.InitInstance();
  return app.ExitInstance();
}
