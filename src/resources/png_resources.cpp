#include "resources/png_resources.h"

#include "resources/embedded_png_table.h"

namespace resources {

// Linux: the pictures are compiled into the program (cmake/EmbedResources.cmake).
std::span<const std::uint8_t> FindPngResource(int id, os::ModuleHandle /*module*/) {
  for (std::size_t i = 0; i < kEmbeddedPngCount; ++i) {
    if (kEmbeddedPngs[i].m_id == id) {
      return {kEmbeddedPngs[i].m_data, kEmbeddedPngs[i].m_size};
    }
  }
  return {};
}

}  // namespace resources
