// The application's name: its executable's base name ("launch", "launchBin2"),
// the default caption of its message boxes.
#pragma once
#include <string>

std::wstring GetApplicationName();
