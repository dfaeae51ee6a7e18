#include "ui/toolkit_factory.h"

#include <optional>
#include <string>

#include "platform/environment.h"
#include "ui/headless/headless_toolkit.h"
#if defined(ZN_UI_GTK)
#include "ui/gtk/gtk_toolkit.h"
#endif
#if defined(ZN_UI_WIN32)
#include "ui/win32/win32_toolkit_factory.h"
#endif

namespace ui {

namespace {

bool IsSet(const wchar_t* name) {
  const std::optional<std::wstring> value = os::GetEnvironmentVariableW(name);
  return value && !value->empty();
}

bool HeadlessRequested() {
  const std::optional<std::wstring> value = os::GetEnvironmentVariableW(L"ZN_HEADLESS");
  return value && *value == L"1";
}

// A windowed toolkit on Linux needs an X or Wayland display.
[[maybe_unused]] bool DisplayAvailable() { return IsSet(L"DISPLAY") || IsSet(L"WAYLAND_DISPLAY"); }

}  // namespace

std::unique_ptr<Toolkit> CreateToolkit() {
  if (HeadlessRequested()) return headless::CreateToolkit();
#if defined(ZN_UI_GTK)
  if (DisplayAvailable()) {
    // A display that cannot be opened leaves the launcher headless, not dead.
    if (std::unique_ptr<Toolkit> windowed = gtk::CreateToolkit()) return windowed;
  }
#endif
#if defined(ZN_UI_WIN32)
  // Windows always has a desktop to show windows on.
  return win32::CreateToolkit();
#else
  return headless::CreateToolkit();
#endif
}

}  // namespace ui
