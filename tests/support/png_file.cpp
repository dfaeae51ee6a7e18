/*
 * Decodes a PNG file in memory into its pixels without using the drawing library. After the
 * signature it walks the chunks, checking each CRC, requiring IHDR to come first and collecting
 * every IDAT until IEND. It then inflates the collected data with zlib into exactly one filter
 * byte plus one row of pixels per line. Finally it undoes each row's filter against the row above.
 * Any failure adds a non-fatal test failure and returns no picture.
 */
#include "support/png_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace testpng {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Picks whichever of a, b and c is nearest to a + b - c, with ties going to a, then b. For a=10,
// b=20, c=15: p=15, pa=5, pb=5, pc=0, so the result is c.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::optional<DecodedPng> DecodePngFile(std::span<const std::uint8_t> file, const std::string& what) {
  SCOPED_TRACE(what);
  // 8 + 25 is the signature plus the smallest IHDR chunk: 12 bytes of length, type and CRC plus 13
  // bytes of data.
  if (file.size() < 8 + 25 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), file.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return std::nullopt;
  }
  DecodedPng png;
  std::vector<std::uint8_t> compressed;
  bool sawHeader = false;
  bool sawEnd = false;
  std::size_t at = 8;
  // Reading stops at IEND, so anything after it is never read. A truncated chunk breaks the loop
  // and is then reported as a missing IEND.
  while (at + 12 <= file.size() && !sawEnd) {
    const std::uint32_t length = ReadBigEndian32(&file[at]);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    if (at + 12 + length > file.size()) break;
    const std::uint8_t* data = &file[at + 8];
    const std::uint32_t crc = ReadBigEndian32(data + length);
    // The CRC covers the type and the data but not the length. Unknown chunk types are still
    // checked, then skipped.
    if (crc != crc32(crc32(0, &file[at + 4], 4), data, length)) {
      ADD_FAILURE() << "bad CRC in chunk " << type;
      return std::nullopt;
    }
    if (type == "IHDR") {
      if (sawHeader || at != 8 || length != 13) {
        ADD_FAILURE() << "IHDR is not the first chunk of 13 bytes";
        return std::nullopt;
      }
      sawHeader = true;
      png.m_width = static_cast<int>(ReadBigEndian32(data));
      png.m_height = static_cast<int>(ReadBigEndian32(data + 4));
      if (data[8] != 8 || data[12] != 0) {
        ADD_FAILURE() << "not 8 bits per channel, or interlaced";
        return std::nullopt;
      }
      png.m_colourType = data[9];
      png.m_channels = png.m_colourType == kColourRgba ? 4 : png.m_colourType == kColourRgb ? 3 : 0;
      if (png.m_channels == 0) {
        ADD_FAILURE() << "colour type " << int{data[9]} << " is neither RGB nor RGBA";
        return std::nullopt;
      }
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    } else if (type == "IEND") {
      sawEnd = true;
    }
    at += 12 + length;
  }
  if (!sawHeader || !sawEnd || compressed.empty()) {
    ADD_FAILURE() << "missing IHDR, IDAT or IEND";
    return std::nullopt;
  }
  // For example, a 3-pixel-wide RGBA image has a stride of 12 bytes, and each inflated row takes
  // 13 bytes with its filter byte.
  const std::size_t stride = static_cast<std::size_t>(png.m_width) * png.m_channels;
  std::vector<std::uint8_t> raw((stride + 1) * png.m_height);
  uLongf rawSize = raw.size();
  // The inflated size must match exactly; both shorter and longer data fail.
  if (uncompress(raw.data(), &rawSize, compressed.data(), compressed.size()) != Z_OK || rawSize != raw.size()) {
    ADD_FAILURE() << "image data does not inflate to " << raw.size() << " bytes";
    return std::nullopt;
  }
  png.m_pixels.resize(stride * png.m_height);
  const int bpp = png.m_channels;
  for (int y = 0; y < png.m_height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* out = &png.m_pixels[y * stride];
    const std::uint8_t* above = y > 0 ? out - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // a, b and c are the bytes to the left, above and above-left, and each counts as zero
      // outside the image.
      const int a = i >= static_cast<std::size_t>(bpp) ? out[i - bpp] : 0;
      const int b = above ? above[i] : 0;
      const int c = above && i >= static_cast<std::size_t>(bpp) ? above[i - bpp] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        default:
          ADD_FAILURE() << "row " << y << " has filter " << int{filter};
          return std::nullopt;
      }
      // The sum wraps modulo 256. For example, 250 + 10 stores 4.
      out[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return png;
}

}  // namespace testpng
