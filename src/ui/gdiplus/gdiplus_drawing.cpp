// The drawing interface over GDI+, the Windows imaging library. Every picture
// and frame is kept as 32-bit premultiplied ARGB (PixelFormat32bppPARGB), the
// layered window's pixel format, in memory this backend owns, so a frame's
// rows are handed over as they are.
#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/code_pages.h"
#include "ui/drawing.h"

namespace ui {
namespace {

// Text sizes are points at 96 pixels per inch, whatever the screen's setting.
constexpr float kPixelsPerPoint = 96.0f / 72.0f;

// GDI+'s PNG encoder.
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// Premultiplied ARGB pixels in memory, with a GDI+ bitmap over them.
class PixelBuffer {
 public:
  PixelBuffer(int width, int height)
      : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height * 4, 0) {
    if (width > 0 && height > 0) {
      m_bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                   m_pixels.data());
    }
  }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_width * 4; }
  std::uint8_t* Data() { return m_pixels.data(); }
  const std::uint8_t* Data() const { return m_pixels.data(); }
  Gdiplus::Bitmap* Bitmap() const { return m_bitmap.get(); }

 private:
  int m_width;
  int m_height;
  std::vector<std::uint8_t> m_pixels;
  std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};

class GdiplusImage : public Image {
 public:
  GdiplusImage(int width, int height) : m_buffer(width, height) {}
  int Width() const override { return m_buffer.Width(); }
  int Height() const override { return m_buffer.Height(); }
  PixelBuffer& Buffer() { return m_buffer; }
  const PixelBuffer& Buffer() const { return m_buffer; }

 private:
  PixelBuffer m_buffer;
};

// A family by name, or null when the system has none of that name.
std::unique_ptr<Gdiplus::FontFamily> FamilyNamed(const std::wstring& name) {
  auto family = std::make_unique<Gdiplus::FontFamily>(name.c_str());
  if (family->GetLastStatus() != Gdiplus::Ok || !family->IsAvailable()) return nullptr;
  return family;
}

// The name of an installed family to fall back on when neither the asked
// nor the generic family is there (Wine's GDI+ knows only the host's fonts,
// by their own names): the first sans-serif one by name, else the first.
std::wstring InstalledFallbackName() {
  Gdiplus::InstalledFontCollection installed;
  const INT count = installed.GetFamilyCount();
  if (count <= 0) return {};
  std::vector<Gdiplus::FontFamily> families(static_cast<std::size_t>(count));
  INT found = 0;
  installed.GetFamilies(count, families.data(), &found);
  std::wstring first;
  for (INT i = 0; i < found; ++i) {
    WCHAR name[LF_FACESIZE] = {};
    if (families[static_cast<std::size_t>(i)].GetFamilyName(name) != Gdiplus::Ok) continue;
    const std::wstring text = name;
    if (first.empty()) first = text;
    if (text.find(L"Sans") != std::wstring::npos && text.find(L"Mono") == std::wstring::npos) return text;
  }
  return first;
}

// The first family of a comma-separated list that the system has, else the
// generic sans-serif one, else an installed one; null when there is none.
std::unique_ptr<Gdiplus::FontFamily> FindFamily(const std::wstring& families) {
  std::size_t start = 0;
  while (start <= families.size()) {
    std::size_t end = families.find(L',', start);
    if (end == std::wstring::npos) end = families.size();
    std::wstring name = families.substr(start, end - start);
    name.erase(0, name.find_first_not_of(L' '));
    name.erase(name.find_last_not_of(L' ') + 1);
    if (!name.empty()) {
      if (auto family = FamilyNamed(name)) return family;
    }
    start = end + 1;
  }
  const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif();
  if (generic != nullptr && generic->GetLastStatus() == Gdiplus::Ok && generic->IsAvailable()) {
    return std::unique_ptr<Gdiplus::FontFamily>(generic->Clone());
  }
  static const std::wstring fallback = InstalledFallbackName();
  return fallback.empty() ? nullptr : FamilyNamed(fallback);
}

Gdiplus::RectF ToGdiplus(const RectF& rect) { return {rect.left, rect.top, rect.width, rect.height}; }

class GdiplusCanvas : public Canvas {
 public:
  explicit GdiplusCanvas(Gdiplus::Bitmap* bitmap) {
    if (bitmap == nullptr) return;
    m_graphics = std::make_unique<Gdiplus::Graphics>(bitmap);
    m_graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    m_graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    // Pixels stay pixels: an unscaled picture lands exactly, a scaled one
    // repeats its pixels (GDI+ would otherwise blur and fade the edges).
    m_graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    m_graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // Grey-scale smoothing: sub-pixel colours would fringe on a translucent frame.
    m_graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  }

  void DrawImage(const Image& image, const RectF& destination) override {
    const auto& picture = static_cast<const GdiplusImage&>(image);
    if (!m_graphics || picture.Width() == 0 || picture.Height() == 0 || destination.width <= 0 ||
        destination.height <= 0) {
      return;
    }
    Draw(picture.Buffer(), ToGdiplus(destination),
         {0, 0, static_cast<float>(picture.Width()), static_cast<float>(picture.Height())});
  }

  void DrawImagePart(const Image& image, const RectF& source, PointF at) override {
    const auto& picture = static_cast<const GdiplusImage&>(image);
    if (!m_graphics || picture.Width() == 0 || picture.Height() == 0 || source.width <= 0 || source.height <= 0) {
      return;
    }
    Draw(picture.Buffer(), {at.x, at.y, source.width, source.height}, ToGdiplus(source));
  }

  void DrawFrame(const Frame& frame, PointF at) override;

  void DrawTextLine(const std::wstring& text, const FontSpec& font, Argb colour, const RectF& box,
                    TextAlign align) override {
    if (!m_graphics || text.empty()) return;
    const std::unique_ptr<Gdiplus::FontFamily> family = FindFamily(font.family);
    if (!family) return;  // a system without fonts shows no text
    const Gdiplus::Font face(family.get(), font.points * kPixelsPerPoint, Gdiplus::FontStyleRegular,
                             Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment(align == TextAlign::Centre ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingNone);
    const Gdiplus::SolidBrush brush(Gdiplus::Color(AlphaOf(colour), RedOf(colour), GreenOf(colour), BlueOf(colour)));
    // A line taller than its box (the progress bar's) would not be laid out
    // at all: it is laid out in a box tall enough around the same centre and
    // cut to the box.
    const float lineHeight = face.GetHeight(m_graphics.get());
    const float layoutHeight = std::max(box.height, 2 * lineHeight);
    const Gdiplus::RectF layout(box.left, box.top + (box.height - layoutHeight) / 2, box.width, layoutHeight);
    const Gdiplus::GraphicsState saved = m_graphics->Save();
    m_graphics->SetClip(ToGdiplus(box), Gdiplus::CombineModeIntersect);
    m_graphics->DrawString(text.c_str(), static_cast<INT>(text.size()), &face, layout, &format, &brush);
    m_graphics->Restore(saved);
  }

  void Flush() {
    if (m_graphics) m_graphics->Flush(Gdiplus::FlushIntentionSync);
  }

 private:
  void Draw(const PixelBuffer& source, const Gdiplus::RectF& destination, const Gdiplus::RectF& part) {
    m_graphics->DrawImage(source.Bitmap(), destination, part.X, part.Y, part.Width, part.Height, Gdiplus::UnitPixel);
  }

  std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

class GdiplusFrame : public Frame {
 public:
  GdiplusFrame(int width, int height) : m_buffer(width, height), m_canvas(m_buffer.Bitmap()) {}
  int Width() const override { return m_buffer.Width(); }
  int Height() const override { return m_buffer.Height(); }
  Canvas& GetCanvas() override { return m_canvas; }
  const std::uint8_t* Pixels() const override {
    m_canvas.Flush();
    return m_buffer.Data();
  }
  int Stride() const override { return m_buffer.Stride(); }

  bool SavePng(const std::string& nativePath) const override {
    if (m_buffer.Bitmap() == nullptr) return false;
    m_canvas.Flush();
    // Written beside and then renamed, so that a reader never sees half a picture.
    const std::wstring path = os::MultiByteToWideChar(os::kCodePageUtf8, nativePath);
    const std::wstring partial = path + L".part";
    if (m_buffer.Bitmap()->Save(partial.c_str(), &kPngEncoder, nullptr) != Gdiplus::Ok) {
      DeleteFileW(partial.c_str());
      return false;
    }
    return MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  }

  const PixelBuffer& Buffer() const { return m_buffer; }

 private:
  PixelBuffer m_buffer;
  mutable GdiplusCanvas m_canvas;
};

void GdiplusCanvas::DrawFrame(const Frame& frame, PointF at) {
  const auto& source = static_cast<const GdiplusFrame&>(frame);
  if (!m_graphics || source.Width() == 0 || source.Height() == 0) return;
  source.Pixels();  // the source's pending drawing lands first
  const auto width = static_cast<float>(source.Width());
  const auto height = static_cast<float>(source.Height());
  Draw(source.Buffer(), {at.x, at.y, width, height}, {0, 0, width, height});
}

// Decodes through a stream over a copy of the bytes; the decoded pixels are
// then copied out as premultiplied ARGB, so the picture needs neither the
// stream nor the decoder afterwards.
std::unique_ptr<GdiplusImage> Decode(std::span<const std::uint8_t> bytes) {
  IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  if (stream == nullptr) return nullptr;
  std::unique_ptr<GdiplusImage> image;
  {
    Gdiplus::Bitmap decoded(stream, FALSE);
    if (decoded.GetLastStatus() == Gdiplus::Ok && decoded.GetWidth() > 0 && decoded.GetHeight() > 0) {
      const int width = static_cast<int>(decoded.GetWidth());
      const int height = static_cast<int>(decoded.GetHeight());
      auto converted = std::make_unique<GdiplusImage>(width, height);
      Gdiplus::BitmapData target{};
      target.Width = static_cast<UINT>(width);
      target.Height = static_cast<UINT>(height);
      target.Stride = converted->Buffer().Stride();
      target.PixelFormat = PixelFormat32bppPARGB;
      target.Scan0 = converted->Buffer().Data();
      const Gdiplus::Rect all(0, 0, width, height);
      if (decoded.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                           PixelFormat32bppPARGB, &target) == Gdiplus::Ok) {
        decoded.UnlockBits(&target);
        image = std::move(converted);
      }
    }
  }
  stream->Release();
  return image;
}

}  // namespace

std::unique_ptr<Image> DecodePng(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<GdiplusImage> image = bytes.empty() ? nullptr : Decode(bytes);
  return image ? std::move(image) : std::make_unique<GdiplusImage>(0, 0);
}

std::unique_ptr<Frame> NewFrame(int width, int height) {
  return std::make_unique<GdiplusFrame>(std::max(width, 0), std::max(height, 0));
}

DrawingLibraryToken StartDrawingLibrary() {
  ULONG_PTR token = 0;
  const Gdiplus::GdiplusStartupInput input;  // version 1, background thread and codecs as usual
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 0;
  return token;
}

void ShutDownDrawingLibrary(DrawingLibraryToken token) {
  if (token != 0) Gdiplus::GdiplusShutdown(token);
}

}  // namespace ui
