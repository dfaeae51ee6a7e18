// The table of pictures compiled into the program, written by the build
// (cmake/EmbedResources.cmake) from src/resources/png/<id>.png.
#pragma once
#include <cstddef>
#include <cstdint>

namespace resources {

struct EmbeddedPng {
  int m_id;
  const std::uint8_t* m_data;
  std::size_t m_size;
};

extern const EmbeddedPng kEmbeddedPngs[];
extern const std::size_t kEmbeddedPngCount;

}  // namespace resources
