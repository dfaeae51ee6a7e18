// launch.exe: the launcher's process. Its parameter text is the program's
// arguments joined by single spaces (a launcher started by another passes it
// as one argument, so it arrives unchanged).
#include <string>

#include "app/translucent_app.h"
#include "platform/code_pages.h"
#include "platform/termination_request.h"

int main(int argc, char** argv) {
  std::string parameters;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) parameters += ' ';
    parameters += argv[i];
  }
  os::WatchTerminationRequests();
  CTranslucentApp app(os::MultiByteToWideChar(os::kCodePageAnsi, parameters));
  app.InitInstance();
  return app.ExitInstance();
}
