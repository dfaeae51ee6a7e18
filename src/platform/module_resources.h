// Resources a program module carries (FindResourceW, LoadResource,
// LockResource, SizeofResource).
#pragma once
#include <cstdint>
#include <span>

namespace os {

// A loaded module; null is the program's own.
using ModuleHandle = const void*;

// The bytes of resource `id` of type `type` (a name such as L"PNG", or an
// integer type made with IntResourceType) in `module`, as the loaded module
// holds them: valid while the module stays loaded, never to be written or
// freed. Empty, with the last error set (1813 no such type, 1814 no such
// name), when the module has no such resource. The posix backend's programs
// carry no resources: always empty there, error 1813.
std::span<const uint8_t> FindModuleResource(ModuleHandle module, int id, const wchar_t* type);

// An integer resource type (2 bitmap, 3 icon, 5 dialog, 14 icon group, 16
// version, 24 manifest) in the form a resource type name takes.
inline const wchar_t* IntResourceType(uint16_t type) {
  return reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(type));
}

}  // namespace os
