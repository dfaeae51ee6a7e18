// Sets and removes variables of the test process's environment: what the
// launcher's code reads (os::GetEnvironmentVariableW) and what programs the
// test starts inherit, on every system.
#pragma once
#include <string>

void SetTestEnvironmentVariable(const char* name, const std::string& value);
void UnsetTestEnvironmentVariable(const char* name);
