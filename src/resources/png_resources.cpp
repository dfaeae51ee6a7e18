#include "resources/png_resources.h"

#include "resources/embedded_png_table.h"

namespace resources {

std::span<const std::uint8_t> FindPngResource(int id) {
  for (std::size_t i = 0; i < kEmbeddedPngCount; ++i) {
    if (kEmbeddedPngs[i].m_id == id) {
      return {kEmbeddedPngs[i].m_data, kEmbeddedPngs[i].m_size};
    }
  }
  return {};
}

}  // namespace resources
