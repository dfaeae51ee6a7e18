// Windows: the pictures are "PNG" resources of the program file (put there
// by the resource compiler from src/resources/windows/launcher.rc).
#include "platform/module_resources.h"
#include "resources/png_resources.h"

namespace resources {

std::span<const std::uint8_t> FindPngResource(int id, os::ModuleHandle module) {
  return os::FindModuleResource(module, id, L"PNG");
}

}  // namespace resources
