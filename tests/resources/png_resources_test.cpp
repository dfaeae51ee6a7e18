// The pictures compiled into the program: each one a PNG file of the size and
// pixel format its control needs, the window backgrounds shaped with a
// transparent outside and opaque black under the login page.
#include "resources/png_resources.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kColourRgb = 2;
constexpr int kColourRgba = 6;

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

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
  std::uint32_t Rgba(int x, int y) const {
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * m_channels];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | Alpha(x, y);
  }
};

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Reads the chunks, inflates the image data and undoes the row filters; the
// first failure is reported as a test failure and gives no picture.
std::optional<DecodedPng> Decode(std::span<const std::uint8_t> file, int id) {
  SCOPED_TRACE("resource " + std::to_string(id));
  if (file.size() < 8 + 25 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), file.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return std::nullopt;
  }
  DecodedPng png;
  std::vector<std::uint8_t> compressed;
  bool sawHeader = false;
  bool sawEnd = false;
  std::size_t at = 8;
  while (at + 12 <= file.size() && !sawEnd) {
    const std::uint32_t length = ReadBigEndian32(&file[at]);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    if (at + 12 + length > file.size()) break;
    const std::uint8_t* data = &file[at + 8];
    const std::uint32_t crc = ReadBigEndian32(data + length);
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
  const std::size_t stride = static_cast<std::size_t>(png.m_width) * png.m_channels;
  std::vector<std::uint8_t> raw((stride + 1) * png.m_height);
  uLongf rawSize = raw.size();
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
      out[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return png;
}

struct PngCase {
  int m_id;
  int m_width;
  int m_height;
  int m_colourType;
};

// Every picture the windows load, with the size and format their controls
// are built for.
const PngCase kPngCases[] = {
    {160, 29, 33, kColourRgba},  {161, 29, 33, kColourRgba},  {162, 29, 33, kColourRgba},
    {163, 32, 34, kColourRgba},  {164, 32, 34, kColourRgba},  {165, 32, 34, kColourRgba},
    {186, 700, 13, kColourRgb},  {198, 28, 17, kColourRgba},  {199, 28, 17, kColourRgba},
    {200, 28, 17, kColourRgba},  {207, 1221, 674, kColourRgba}, {217, 1221, 674, kColourRgba},
    {218, 1221, 674, kColourRgba}, {219, 1221, 674, kColourRgba}, {220, 147, 62, kColourRgb},
    {221, 147, 62, kColourRgb},  {222, 147, 62, kColourRgb},  {223, 147, 62, kColourRgb},
};

TEST(PngResources, EachPictureIsAPngOfItsControlsSizeAndFormat) {
  for (const PngCase& c : kPngCases) {
    SCOPED_TRACE("resource " + std::to_string(c.m_id));
    const std::span<const std::uint8_t> bytes = resources::FindPngResource(c.m_id);
    ASSERT_FALSE(bytes.empty());
    const std::optional<DecodedPng> png = Decode(bytes, c.m_id);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->m_width, c.m_width);
    EXPECT_EQ(png->m_height, c.m_height);
    EXPECT_EQ(png->m_colourType, c.m_colourType);
  }
}

// The page's rectangle (left, top, width, height) in window pixels for each
// background; 207 serves the edition whose page is shorter.
struct BackgroundCase {
  int m_id;
  int m_left;
  int m_top;
  int m_width;
  int m_height;
};

const BackgroundCase kBackgrounds[] = {
    {217, 432, 168, 700, 410},
    {207, 434, 169, 700, 338},
    {218, 432, 168, 700, 410},
    {219, 432, 168, 700, 410},
};

TEST(PngResources, BackgroundsAreTransparentOutsideAndOpaqueBlackUnderThePage) {
  for (const BackgroundCase& c : kBackgrounds) {
    SCOPED_TRACE("background " + std::to_string(c.m_id));
    const std::optional<DecodedPng> png = Decode(resources::FindPngResource(c.m_id), c.m_id);
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->m_channels, 4);
    const int right = png->m_width - 1;
    const int bottom = png->m_height - 1;
    EXPECT_EQ(png->Alpha(0, 0), 0);
    EXPECT_EQ(png->Alpha(right, 0), 0);
    EXPECT_EQ(png->Alpha(right, bottom), 0);
    EXPECT_EQ(png->Alpha(0, bottom), 0);

    std::size_t clear = 0;
    for (int y = 0; y < png->m_height; ++y) {
      for (int x = 0; x < png->m_width; ++x) clear += png->Alpha(x, y) == 0 ? 1 : 0;
    }
    const double clearShare = static_cast<double>(clear) / (static_cast<double>(png->m_width) * png->m_height);
    EXPECT_GT(clearShare, 0.15);
    EXPECT_LT(clearShare, 0.40);

    for (int y = c.m_top; y < c.m_top + c.m_height; ++y) {
      for (int x = c.m_left; x < c.m_left + c.m_width; ++x) {
        if (png->Rgba(x, y) != 0x000000FFu) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") under the page is " << std::hex << png->Rgba(x, y);
          return;
        }
      }
    }
  }
}

TEST(PngResources, WindowControlsLieOnThePaintedShape) {
  // buttons, progress bar and drive button of the main window: their corners
  // must not fall into the transparent outside
  const int places[][4] = {{1148, 175, 29, 33}, {1132, 147, 32, 34}, {431, 585, 705, 13},
                           {432, 603, 28, 17},  {976, 512, 147, 62}};
  for (int id : {217, 207, 218, 219}) {
    const std::optional<DecodedPng> png = Decode(resources::FindPngResource(id), id);
    ASSERT_TRUE(png.has_value());
    for (const auto& p : places) {
      for (const auto& [x, y] : {std::pair{p[0], p[1]}, std::pair{p[0] + p[2] - 1, p[1] + p[3] - 1}}) {
        EXPECT_EQ(png->Alpha(x, y), 255) << "background " << id << " at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(PngResources, UnknownIdsHaveNoPicture) {
  for (int id : {0, -1, 128, 159, 166, 216, 224, 65535}) {
    EXPECT_TRUE(resources::FindPngResource(id).empty()) << id;
  }
}

}  // namespace
