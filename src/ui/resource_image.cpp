#include "ui/resource_image.h"

#include <cwctype>
#include <span>

#include "resources/png_resources.h"

namespace ui {
namespace {

// Resource type names compare without regard to letter case; an integer
// type (a value below 0x10000 in the pointer) is no name at all.
bool IsPngType(const wchar_t* type) {
  if (reinterpret_cast<std::uintptr_t>(type) < 0x10000) return false;
  const wchar_t* expected = L"PNG";
  for (; *type != L'\0' && *expected != L'\0'; ++type, ++expected) {
    if (std::towupper(static_cast<wint_t>(*type)) != static_cast<wint_t>(*expected)) return false;
  }
  return *type == L'\0' && *expected == L'\0';
}

}  // namespace

std::unique_ptr<Image> LoadResourceImage(int id, const wchar_t* type, ModuleHandle module) {
  // The program carries its pictures as PNG files only; it has no bitmap
  // resources, so that type finds nothing, like any unknown id.
  std::span<const std::uint8_t> bytes;
  if (IsPngType(type)) bytes = resources::FindPngResource(id, module);
  return DecodePng(bytes);
}

}  // namespace ui
