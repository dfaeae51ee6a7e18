// launch.exe: the launcher's process. Its parameter text is what follows the
// program in the platform's command line, quotes and blanks as the system
// gives them (GetCommandLineParametersW), as the application framework hands
// it to a Windows program.
#include "app/translucent_app.h"
#include "platform/command_line.h"
#include "platform/heap_release.h"
#include "platform/termination_request.h"

namespace {

int RunLauncher() {
  os::WatchTerminationRequests();
  os::ReleaseLargeFreedBlocks();
  CTranslucentApp app(os::GetCommandLineParametersW());
  app.InitInstance();
  return app.ExitInstance();
}

}  // namespace

#ifdef _WIN32
// A Windows GUI program's entry point. The command line it is handed is the
// same parameter text the platform gives (GetCommandLineW without the
// program), which RunLauncher reads itself, as on every system.
extern "C" int __stdcall wWinMain(void* /*instance*/, void* /*previousInstance*/, wchar_t* /*commandLine*/,
                                  int /*showCommand*/) {
  return RunLauncher();
}
#else
int main() { return RunLauncher(); }
#endif
