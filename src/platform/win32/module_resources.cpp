/*
 * Finds a resource compiled into a module and returns a view of its bytes, or an empty span when
 * it is missing or cannot be loaded.
 */
#include "platform/module_resources.h"

#include "platform/win32/win32_headers.h"

namespace os {

std::span<const uint8_t> FindModuleResource(ModuleHandle module, int id, const wchar_t* type) {
  // A null module stands for the running executable.
  HMODULE owner = module != nullptr ? static_cast<HMODULE>(const_cast<void*>(module)) : ::GetModuleHandleW(nullptr);
  HRSRC found = ::FindResourceW(owner, MAKEINTRESOURCEW(id), type);
  if (found == nullptr) return {};
  HGLOBAL loaded = ::LoadResource(owner, found);
  const DWORD size = ::SizeofResource(owner, found);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return {static_cast<const uint8_t*>(bytes), size};
}

}  // namespace os
