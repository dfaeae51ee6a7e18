// The frames the layered window renders: the background's size and shape,
// each control's picture at its place for its state, the progress fill cut
// to the position, the bar's centred text, source-over blending, and which
// controls are drawn at all. Expected pixels come from the PNG files
// themselves, read by the tests' own decoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>


#include "resources/png_resources.h"
#include "support/environment_variables.h"
#include "support/launcher_test.h"
#include "support/png_file.h"
#include "ui/drawing.h"
#include "ui/resource_image.h"
#include "ui/toolkit.h"
#include "ui/translucent_button.h"
#include "ui/translucent_dialog.h"
#include "ui/translucent_progress_bar.h"
#include "ui/translucent_static.h"

namespace fs = std::filesystem;

namespace {

// The tests show picture 217 as 1221 × 674 and picture 186 as 700 × 13. The bar is 705 × 13 at
// (431, 585), so the fill is 5 columns narrower than the bar.
constexpr int kBackground = 217;
constexpr int kFill = 186;
constexpr ui::Rect kBarPlace{431, 585, 705, 13};
constexpr ui::Point kStartButtonAt{976, 512};

// Companion dialog created by PlainDialog when m_withCompanion is set. Its labels are the green
// text the companion tests count.
class LabelCompanion : public CStandardDialog {
 public:
  LabelCompanion() : CStandardDialog(103, 0x00FF00, nullptr) {}
};

// A layered dialog whose test adds the controls.
class PlainDialog : public CTranslucentDialog {
 public:
  // Defaults to the background picture. Another id, such as 9999, gives a window with no picture.
  explicit PlainDialog(int background = kBackground) : CTranslucentDialog(102, background, L"PNG") {}
  std::function<void(PlainDialog&)> m_setUp;
  LabelCompanion* m_labelCompanion = nullptr;
  bool m_withCompanion = false;

 protected:
  // nullptr means no companion. Otherwise the dialog takes ownership, and the test keeps a raw
  // pointer so it can add labels.
  std::unique_ptr<CStandardDialog> NewCompanionDialog() override {
    if (!m_withCompanion) return nullptr;
    auto companion = std::make_unique<LabelCompanion>();
    m_labelCompanion = companion.get();
    return companion;
  }
  // Tests use m_setUp to add labels and post the quit, so that DoModal returns as soon as the
  // window is open.
  void SetUpChildControls() override {
    if (m_setUp) m_setUp(*this);
  }
};

// A picture that fails to decode comes back with width 0, which ShowsPicture reports as "no
// picture".
testpng::DecodedPng Picture(int id) {
  std::optional<testpng::DecodedPng> png =
      testpng::DecodePngFile(resources::FindPngResource(id), "resource " + std::to_string(id));
  return png ? *png : testpng::DecodedPng{};
}

// Premultiplied channels of a straight ARGB colour, as the frame stores them.
int Premultiplied(ui::Argb colour, int shift) {
  // Rounds channel × alpha / 255 to the nearest integer. For channel 200 at alpha 128: (25600 +
  // 127) / 255 = 100.
  return (((colour >> shift) & 0xFF) * ui::AlphaOf(colour) + 127) / 255;
}

// The first pixel of `width` x `height` at `at` where the frame differs from
// `expected(x, y)` (straight ARGB; only the pixels `expected` gives), or an
// empty text when none does.
std::string FirstDifference(const ui::Frame& frame, ui::Point at, int width, int height,
                            const std::function<std::optional<ui::Argb>(int, int)>& expected) {
  // Scans row by row and skips pixels for which expected gives nullopt. It reports the first
  // mismatch in frame coordinates (at plus the offset).
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::optional<ui::Argb> want = expected(x, y);
      if (!want) continue;
      const ui::Argb got = frame.PixelAt(at.x + x, at.y + y);
      if (got != *want) {
        char text[120];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X", at.x + x, at.y + y, got, *want);
        return text;
      }
    }
  }
  return "";
}

// The opaque pixels of picture `id` drawn unscaled at `at`.
std::string ShowsPicture(const ui::Frame& frame, int id, ui::Point at) {
  const testpng::DecodedPng png = Picture(id);
  if (png.m_width == 0) return "no picture " + std::to_string(id);
  // Only fully opaque picture pixels are compared, since partly transparent ones mix with whatever
  // lies under them.
  return FirstDifference(frame, at, png.m_width, png.m_height, [&](int x, int y) -> std::optional<ui::Argb> {
    if (png.Alpha(x, y) != 255) return std::nullopt;
    return png.Argb(x, y);
  });
}

// The frame shows the bare background (as `bare` has it) in the rectangle.
std::string ShowsBackground(const ui::Frame& frame, const ui::Frame& bare, const ui::Rect& area) {
  // Every pixel of the area is expected, and each must equal the bare frame's pixel at the same
  // place.
  return FirstDifference(frame, {area.left, area.top}, area.width, area.height,
                         [&](int x, int y) -> std::optional<ui::Argb> {
                           return bare.PixelAt(area.left + x, area.top + y);
                         });
}

class LayeredRenderTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    // m_bare gets no controls. Rendered once, it is the reference background for every comparison.
    m_bare.RenderLayered();
  }
  // Dereferences LastFrame without a check, so it is called only after the dialog has rendered.
  const ui::Frame& Frame() const { return *m_dialog.LastFrame(); }
  std::string ShowsBackground(const ui::Rect& area) const {
    return ::ShowsBackground(Frame(), *m_bare.LastFrame(), area);
  }

  PlainDialog m_dialog;
  PlainDialog m_bare;  // the background alone
};

TEST_F(LayeredRenderTest, WindowHasTheBackgroundsSizeAndShape) {
  m_dialog.RenderLayered();
  const testpng::DecodedPng png = Picture(kBackground);
  ASSERT_EQ(Frame().Width(), 1221);
  ASSERT_EQ(Frame().Height(), 674);
  EXPECT_EQ(Frame().PixelAt(0, 0), 0u) << "the corner lies outside the painted shape";
  EXPECT_EQ(Frame().PixelAt(700, 300), 0xFF000000u) << "opaque black under the page";
  // Every pixel is the picture's own; partly transparent ones may differ by
  // the rounding of premultiplied storage.
  for (int y = 0; y < png.m_height; ++y) {
    for (int x = 0; x < png.m_width; ++x) {
      const ui::Argb want = png.Argb(x, y);
      const ui::Argb got = Frame().PixelAt(x, y);
      // A fully transparent expected pixel must be exactly 0. Otherwise alpha must match exactly,
      // and each premultiplied colour may be off by 1.
      const bool differs = ui::AlphaOf(want) == 0
                               ? got != 0
                               : (ui::AlphaOf(got) != ui::AlphaOf(want) ||
                                  std::abs(Premultiplied(got, 16) - Premultiplied(want, 16)) > 1 ||
                                  std::abs(Premultiplied(got, 8) - Premultiplied(want, 8)) > 1 ||
                                  std::abs(Premultiplied(got, 0) - Premultiplied(want, 0)) > 1);
      if (differs) {
        FAIL() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected " << want;
      }
    }
  }
}

TEST_F(LayeredRenderTest, WindowOpensCentredInTheWorkAreaAtTheBackgroundsSize) {
  const struct {
    int background;
    ui::Rect bounds;
  } cases[] = {
      // The headless work area is 1920 x 1040 at the origin.
      {kBackground, {(1920 - 1221) / 2, (1040 - 674) / 2, 1221, 674}},
      // No such picture: an empty window, and nothing to see.
      {9999, {1920 / 2, 1040 / 2, 0, 0}},
  };
  for (const auto& c : cases) {
    PlainDialog dialog(c.background);
    // The window only has to open: its loop ends as soon as it starts.
    dialog.m_setUp = [](PlainDialog&) { ui::PostQuitMessage(0); };
    dialog.DoModal();
    EXPECT_EQ(dialog.Bounds(), c.bounds) << c.background;
    ASSERT_NE(dialog.LastFrame(), nullptr);
    EXPECT_EQ(dialog.LastFrame()->Width(), c.bounds.width);
  }
}

TEST_F(LayeredRenderTest, CompanionLiesExactlyOverTheWindowWhereverItMoves) {
  PlainDialog dialog;
  dialog.m_withCompanion = true;
  dialog.m_setUp = [](PlainDialog&) { ui::PostQuitMessage(0); };
  dialog.DoModal();
  ASSERT_NE(dialog.m_labelCompanion, nullptr);
  EXPECT_EQ(dialog.m_labelCompanion->Bounds(), dialog.Bounds());
  // The companion follows the move, even to a negative x, and keeps the window's full size.
  dialog.MoveTo({-40, 300});  // dragged partly off the screen
  EXPECT_EQ(dialog.m_labelCompanion->Bounds(), (ui::Rect{-40, 300, 1221, 674}));
}

TEST_F(LayeredRenderTest, ACompanionLabelsNewTextIsANewPicture) {
  PlainDialog dialog;
  dialog.m_withCompanion = true;
  CTranslucentStatic label{1024};
  label.Place({505, 605, 400, 15});
  dialog.m_setUp = [&](PlainDialog& self) {
    self.m_labelCompanion->AddLabel(&label);
    ui::PostQuitMessage(0);
  };
  dialog.DoModal();
  // Counts clearly green pixels in the label's 400 × 15 rectangle at (505, 605).
  const auto greenIn = [](const ui::Frame& picture) {
    int green = 0;
    for (int y = 605; y < 620; ++y) {
      for (int x = 505; x < 905; ++x) {
        const ui::Argb pixel = picture.PixelAt(x, y);
        if (ui::GreenOf(pixel) > 120 && ui::RedOf(pixel) < 80 && ui::BlueOf(pixel) < 80) ++green;
      }
    }
    return green;
  };
  EXPECT_EQ(greenIn(*dialog.ComposeWithCompanion()), 0);
  const ui::Frame* before = dialog.LastFrame();
  label.SetText(L"更新完毕");
  // A new text renders the window again, which shows as a different LastFrame pointer. Setting the
  // same text again renders nothing, and hiding the label removes its text.
  EXPECT_NE(dialog.LastFrame(), before) << "the text change rendered the window again";
  EXPECT_GT(greenIn(*dialog.ComposeWithCompanion()), 20);
  before = dialog.LastFrame();
  label.SetText(L"更新完毕");
  EXPECT_EQ(dialog.LastFrame(), before) << "the same text is no change";
  label.ShowWindow(false);
  EXPECT_EQ(greenIn(*dialog.ComposeWithCompanion()), 0) << "a hidden label leaves nothing behind";
}

TEST_F(LayeredRenderTest, ButtonShowsThePictureOfItsStateAtItsPlace) {
  // The cases expect 220 for normal, 221 for hover, 222 for pressed, and 223 for both disabled and
  // selected.
  const CTranslucentButton::Images images{220, 223, 221, 222, 223};
  const struct {
    const char* state;
    std::function<void(CTranslucentButton&)> bringAbout;
    int picture;
  } cases[] = {
      {"normal", [](CTranslucentButton&) {}, 220},
      {"hover", [](CTranslucentButton& b) { b.OnMouseHover(); }, 221},
      {"pressed",
       [](CTranslucentButton& b) {
         b.OnMouseHover();
         b.OnLButtonDown({5, 5});
       },
       222},
      {"released on it", [](CTranslucentButton& b) {
         b.OnMouseHover();
         b.OnLButtonDown({5, 5});
         b.OnLButtonUp({5, 5});
       },
       221},
      {"released outside", [](CTranslucentButton& b) {
         b.OnMouseHover();
         b.OnLButtonDown({5, 5});
         // Releasing at x = 500, outside the 147-wide button, returns it to normal rather than
         // hover.
         b.OnLButtonUp({500, 5});
       },
       220},
      {"disabled", [](CTranslucentButton& b) { b.EnableWindow(false); }, 223},
      {"selected",
       [](CTranslucentButton& b) {
         // With the check style, a click leaves the button selected, and it keeps picture 223
         // after the mouse leaves.
         b.SetCheckStyle(true);
         b.OnLButtonDown({5, 5});
         b.OnLButtonUp({5, 5});
         b.OnMouseLeave();
       },
       223},
  };
  for (const auto& c : cases) {
    PlainDialog dialog;
    CTranslucentButton button{1028};
    ASSERT_TRUE(button.LoadStateImages(images, L"PNG"));
    dialog.AddTranslucentWnd(&button);
    button.Place({kStartButtonAt.x, kStartButtonAt.y, 147, 62});
    c.bringAbout(button);
    EXPECT_EQ(ShowsPicture(*dialog.LastFrame(), c.picture, kStartButtonAt), "") << c.state;
    // Every other state picture must differ somewhere, so a match cannot come from pictures that
    // happen to agree.
    for (int other : {220, 221, 222, 223}) {
      if (other != c.picture) {
        EXPECT_NE(ShowsPicture(*dialog.LastFrame(), other, kStartButtonAt), "") << c.state;
      }
    }
  }
}

TEST_F(LayeredRenderTest, PartlyTransparentPicturesBlendOverTheBackground) {
  // The minimise button's rounded edge is partly transparent.
  CTranslucentButton button{1011};
  ASSERT_TRUE(button.LoadStateImages({162}, L"PNG"));
  m_dialog.AddTranslucentWnd(&button);
  button.Place({1148, 175, 29, 33});
  const testpng::DecodedPng png = Picture(162);
  const testpng::DecodedPng background = Picture(kBackground);
  int blended = 0;
  for (int y = 0; y < png.m_height; ++y) {
    for (int x = 0; x < png.m_width; ++x) {
      const int alpha = png.Alpha(x, y);
      if (alpha == 0 || alpha == 255) continue;
      ++blended;
      const ui::Argb source = png.Argb(x, y);
      const ui::Argb under = background.Argb(1148 + x, 175 + y);
      const ui::Argb got = Frame().PixelAt(1148 + x, 175 + y);
      // Source-over alpha. For a = 128 over an opaque background: 128 + 255 × 127 / 255 = 255.
      const int outAlpha = alpha + ui::AlphaOf(under) * (255 - alpha) / 255;
      ASSERT_NEAR(ui::AlphaOf(got), outAlpha, 1) << x << ", " << y;
      for (int shift : {16, 8, 0}) {
        // source-over on premultiplied values: s + d * (1 - source alpha)
        const int want = Premultiplied(source, shift) + Premultiplied(under, shift) * (255 - alpha) / 255;
        ASSERT_NEAR(Premultiplied(got, shift), want, 2) << x << ", " << y << " channel " << shift;
      }
    }
  }
  EXPECT_GT(blended, 0) << "the picture has no partly transparent pixel to check";
}

TEST_F(LayeredRenderTest, ProgressFillIsCutToThePositionNeverStretched) {
  CTranslucentProgressBar bar{1016};
  ASSERT_TRUE(bar.SetFillImage(kFill, L"PNG"));
  m_dialog.AddTranslucentWnd(&bar);
  bar.Place(kBarPlace);
  const testpng::DecodedPng fill = Picture(kFill);
  const auto fillColumns = [&](int columns) {
    return FirstDifference(Frame(), {kBarPlace.left, kBarPlace.top}, columns, kBarPlace.height,
                           [&](int x, int y) -> std::optional<ui::Argb> { return fill.Argb(x, y); });
  };
  const struct {
    float position;
    int filled;  // whole columns of the fill
    int bareFrom;  // the background shows from this column on
  } cases[] = {
      {0.0f, 0, 0},
      {0.5f, 352, 353},  // 352.5 columns: the half column is blended
      {1.0f, 700, 700},  // the 700-pixel fill on the 705-pixel bar
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(bar.SetPos(c.position));
    EXPECT_EQ(fillColumns(c.filled), "") << c.position;
    EXPECT_EQ(ShowsBackground({kBarPlace.left + c.bareFrom, kBarPlace.top, kBarPlace.width - c.bareFrom,
                                        kBarPlace.height}),
              "")
        << c.position;
  }

  // Positions above 1 or below 0 return false and leave the frame pointer unchanged, so 352 fill
  // columns still show afterwards.
  ASSERT_TRUE(bar.SetPos(0.5f));
  const ui::Frame* shown = m_dialog.LastFrame();
  for (float refused : {1.2f, -0.1f}) {
    EXPECT_FALSE(bar.SetPos(refused)) << refused;
    EXPECT_EQ(m_dialog.LastFrame(), shown) << "a refused position renders nothing";
  }
  EXPECT_EQ(fillColumns(352), "");
}

// The text's place and colour hold for any face. Under Wine, GDI+ offers
// only the host's fonts, by their own names: neither Arial nor a generic
// sans-serif family (nor fonts-wine's Tahoma) is there, so the text is drawn
// in the first installed sans-serif family (Liberation Sans on Debian).
TEST_F(LayeredRenderTest, BarTextIsCentredInTheBar) {
  CTranslucentProgressBar bar{1016};
  m_dialog.AddTranslucentWnd(&bar);
  bar.Place(kBarPlace);
  bar.SetText(L"50%");
  // SetText alone renders nothing; the text appears only with the following SetPos.
  EXPECT_EQ(ShowsBackground(kBarPlace), "") << "new text waits for the next position";
  ASSERT_TRUE(bar.SetPos(0.5f));

  // The box around every pixel the text changed.
  int left = 100000, right = -1, top = 100000, bottom = -1, dark = 0;
  for (int y = 0; y < Frame().Height(); ++y) {
    for (int x = 0; x < Frame().Width(); ++x) {
      const ui::Argb got = Frame().PixelAt(x, y);
      if (got == m_bare.LastFrame()->PixelAt(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (ui::RedOf(got) < 60 && ui::GreenOf(got) < 60 && ui::BlueOf(got) < 60) ++dark;
    }
  }
  ASSERT_GE(right, left) << "no text drawn";
  EXPECT_GE(left, kBarPlace.left);
  EXPECT_LT(right, kBarPlace.Right());
  EXPECT_GE(top, kBarPlace.top);
  EXPECT_LT(bottom, kBarPlace.Bottom());
  EXPECT_GT(right - left, 12) << "three characters of a 12-point face";
  // The bar's centre is 431 + 352.5 = 783.5 across and 585 + 6.5 = 591.5 down. Glyph shapes differ
  // between faces, so up to 2 and 3 pixels are allowed.
  EXPECT_NEAR((left + right + 1) / 2.0, kBarPlace.left + kBarPlace.width / 2.0, 2.0);
  EXPECT_NEAR((top + bottom + 1) / 2.0, kBarPlace.top + kBarPlace.height / 2.0, 3.0);
  EXPECT_GT(dark, 5) << "the text is black";
}

TEST_F(LayeredRenderTest, OnlyVisibleRegisteredControlsAreDrawn) {
  const ui::Rect place{kStartButtonAt.x, kStartButtonAt.y, 147, 62};
  CTranslucentButton shown{1028};
  ASSERT_TRUE(shown.LoadStateImages({220}, L"PNG"));
  m_dialog.AddTranslucentWnd(&shown);
  shown.Place(place);
  // Loaded and placed over the page, but never registered.
  CTranslucentButton stray{1017};
  ASSERT_TRUE(stray.LoadStateImages({221}, L"PNG"));
  stray.Place({600, 300, 147, 62});
  stray.OnMouseHover();
  const ui::Rect strayPlace{600, 300, 147, 62};

  EXPECT_EQ(ShowsPicture(Frame(), 220, kStartButtonAt), "");
  // Hiding renders a new frame at once, in which the button's place shows the bare background.
  shown.ShowWindow(false);
  EXPECT_EQ(ShowsBackground(place), "") << "hidden: gone from the next frame";
  shown.ShowWindow(true);
  EXPECT_EQ(ShowsPicture(Frame(), 220, kStartButtonAt), "") << "shown again";
  EXPECT_EQ(ShowsBackground(strayPlace), "");
}

// Type names are case-insensitive. An unknown id, an unknown type or a null type each give an
// empty image, never nullptr.
TEST(ResourceImage, LoadsProgramPicturesByIdAndType) {
  const struct {
    int id;
    const wchar_t* type;
    int width, height;
  } cases[] = {
      {217, L"PNG", 1221, 674},
      {217, L"png", 1221, 674},  // type names ignore letter case
      {186, L"PNG", 700, 13},
      {9999, L"PNG", 0, 0},  // no such picture: empty, no error
      {217, ui::kBitmapResourceType, 0, 0},  // the program has no bitmaps
      {217, L"JPG", 0, 0},
      {217, nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    const auto image = ui::LoadResourceImage(c.id, c.type, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), c.width) << c.id;
    EXPECT_EQ(image->Height(), c.height) << c.id;
  }
}

TEST(ResourceImage, DamagedPngIsAnEmptyPictureThatDrawsNothing) {
  const std::span<const std::uint8_t> whole = resources::FindPngResource(217);
  const auto frame = ui::NewFrame(50, 50);
  // Lengths 0, 7 and half the file each decode to a 0 × 0 image. Drawing it whole or in part must
  // leave every pixel of the new frame at 0.
  for (std::size_t length : {std::size_t{0}, std::size_t{7}, whole.size() / 2}) {
    const auto image = ui::DecodePng(whole.first(length));
    EXPECT_EQ(image->Width(), 0) << length;
    EXPECT_EQ(image->Height(), 0) << length;
    frame->GetCanvas().DrawImage(*image, {0, 0, 50, 50});
    frame->GetCanvas().DrawImagePart(*image, {0, 0, 10, 10}, {0, 0});
  }
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) ASSERT_EQ(frame->PixelAt(x, y), 0u);
  }
}

class RenderDumpTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    // A random suffix keeps concurrent test runs from sharing one dump file.
    m_dump = fs::temp_directory_path() / ("zn-render-dump-" + std::to_string(std::random_device{}()) + ".png");
    SetTestEnvironmentVariable("ZN_RENDER_DUMP", m_dump.string());
  }
  void TearDown() override {
    // The variable is unset before the file is removed, so later renders in the process write no
    // dump.
    UnsetTestEnvironmentVariable("ZN_RENDER_DUMP");
    fs::remove(m_dump);
    LauncherTest::TearDown();
  }
  fs::path m_dump;
};

TEST_F(RenderDumpTest, EachRenderLeavesTheWindowAsSeenWithTheCompanionsLabels) {
  PlainDialog dialog;
  dialog.m_withCompanion = true;
  CTranslucentStatic label{1019};
  label.Place({505, 605, 400, 15});
  label.SetText(L"更新完毕 100%");
  dialog.m_setUp = [&](PlainDialog& self) {
    self.m_labelCompanion->AddLabel(&label);
    ui::PostQuitMessage(0);
  };
  dialog.DoModal();

  // The dump is the composed window: background size, transparent corner, black page, and the
  // companion label's green text.
  const std::string bytes = ReadFileBytes(m_dump);
  const std::optional<testpng::DecodedPng> png = testpng::DecodePngFile(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, m_dump.string());
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->m_width, 1221);
  EXPECT_EQ(png->m_height, 674);
  EXPECT_EQ(png->Alpha(0, 0), 0);
  EXPECT_EQ(png->Argb(700, 300), 0xFF000000u);
  int green = 0;
  for (int y = 605; y < 620; ++y) {
    for (int x = 505; x < 905; ++x) {
      const ui::Argb pixel = png->Argb(x, y);
      if (ui::GreenOf(pixel) > 120 && ui::RedOf(pixel) < 80 && ui::BlueOf(pixel) < 80) ++green;
    }
  }
  EXPECT_GT(green, 20) << "the label's green text";
  // No file with the ".part" suffix may remain beside the dump.
  EXPECT_FALSE(fs::exists(m_dump.string() + ".part"));
}

}  // namespace
