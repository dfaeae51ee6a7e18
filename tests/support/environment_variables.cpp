#include "support/environment_variables.h"

#include <cstdlib>

#ifdef _WIN32
#include "platform/win32/win32_headers.h"
#endif

// Windows keeps two copies: the C runtime's (getenv) and the process's
// (GetEnvironmentVariableW, inherited by started programs); both are set.
void SetTestEnvironmentVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  ::_putenv_s(name, value.c_str());
  ::SetEnvironmentVariableA(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

void UnsetTestEnvironmentVariable(const char* name) {
#ifdef _WIN32
  ::_putenv_s(name, "");
  ::SetEnvironmentVariableA(name, nullptr);
#else
  ::unsetenv(name);
#endif
}
