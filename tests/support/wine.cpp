#include "support/wine.h"

#ifdef _WIN32
#include "platform/win32/win32_headers.h"

// Wine's ntdll exports its version; Windows's does not.
bool RunsUnderWine() {
  static const bool wine = [] {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}
#else
bool RunsUnderWine() { return false; }
#endif
