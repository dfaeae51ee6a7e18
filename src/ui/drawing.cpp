/*
 * Implements the one shared Frame method on top of each library's Pixels and Stride.
 */
#include "ui/drawing.h"

#include <cstring>

namespace ui {

Argb Frame::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  std::uint32_t word = 0;
  std::memcpy(&word, Pixels() + static_cast<std::size_t>(y) * Stride() + static_cast<std::size_t>(x) * 4, 4);
  const std::uint32_t alpha = word >> 24;
  // A fully transparent pixel gives 0, which also keeps the division below from dividing by zero.
  if (alpha == 0) return 0;
  // Undo the premultiplication, rounding to the nearest straight value.
  const auto straight = [alpha](std::uint32_t channel) { return (channel * 255 + alpha / 2) / alpha; };
  // Example: the word 0x80404040 has alpha 128, and channel 64 becomes (64*255+64)/128 = 128,
  // giving 0x80808080.
  return (alpha << 24) | (straight((word >> 16) & 0xFF) << 16) | (straight((word >> 8) & 0xFF) << 8) |
         straight(word & 0xFF);
}

}  // namespace ui
