// The program's pictures of resource type "PNG", by resource id: the bytes of
// the PNG file as the program carries them (a Windows build keeps the same
// files as resources of its executable).
#pragma once
#include <cstdint>
#include <span>

#include "platform/module_resources.h"

namespace resources {

// The PNG file of resource `id` in `module` (null: the program itself); empty
// when it has no picture of that id. A build that compiles the pictures in
// (resources/png_resources.cpp) has only the program's own.
std::span<const std::uint8_t> FindPngResource(int id, os::ModuleHandle module = nullptr);

}  // namespace resources
