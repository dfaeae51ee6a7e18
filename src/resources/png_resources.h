// The program's pictures of resource type "PNG", by resource id: the bytes of
// the PNG file as the program carries them (a Windows build keeps the same
// files as resources of its executable).
#pragma once
#include <cstdint>
#include <span>

namespace resources {

// The PNG file of resource `id`; empty when the program has no picture of
// that id.
std::span<const std::uint8_t> FindPngResource(int id);

}  // namespace resources
