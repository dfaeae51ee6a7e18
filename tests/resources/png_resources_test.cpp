// The pictures compiled into the program: each one a PNG file of the size and
// pixel format its control needs, the window backgrounds shaped with a
// transparent outside and opaque black under the login page.
#include "resources/png_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/png_file.h"

namespace {

using testpng::DecodedPng;
constexpr int kColourRgb = testpng::kColourRgb;
constexpr int kColourRgba = testpng::kColourRgba;

std::optional<DecodedPng> Decode(std::span<const std::uint8_t> file, int id) {
  return testpng::DecodePngFile(file, "resource " + std::to_string(id));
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
