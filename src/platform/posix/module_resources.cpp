#include "platform/module_resources.h"

#include "platform/last_error.h"

namespace os {

// ELF programs have no resource section; the posix build compiles its
// pictures in instead (resources/png_resources.h).
std::span<const uint8_t> FindModuleResource(ModuleHandle /*module*/, int /*id*/, const wchar_t* /*type*/) {
  SetLastError(kErrorResourceTypeNotFound);
  return {};
}

}  // namespace os
