// An independent reader of 8-bit, non-interlaced RGB and RGBA PNG files, so
// tests can check pictures and rendered frames against the files' own pixels
// rather than against the drawing library that renders them.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace testpng {

constexpr int kColourRgb = 2;
constexpr int kColourRgba = 6;

// A decoded 8-bit, non-interlaced RGB or RGBA picture.
struct DecodedPng {
  int m_width = 0;
  int m_height = 0;
  int m_colourType = 0;
  int m_channels = 0;
  std::vector<std::uint8_t> m_pixels;  // rows without filter bytes

  std::uint8_t Alpha(int x, int y) const {
    return m_channels == 4 ? m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4 + 3] : 255;
  }
  // 0xRRGGBBAA
  std::uint32_t Rgba(int x, int y) const {
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * m_channels];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | Alpha(x, y);
  }
  // 0xAARRGGBB, the drawing interface's order
  std::uint32_t Argb(int x, int y) const { return (Rgba(x, y) >> 8) | (std::uint32_t{Alpha(x, y)} << 24); }
};

// Reads the chunks, inflates the image data and undoes the row filters; the
// first failure is reported as a test failure (traced with `what`) and gives
// no picture.
std::optional<DecodedPng> DecodePngFile(std::span<const std::uint8_t> file, const std::string& what);

}  // namespace testpng
