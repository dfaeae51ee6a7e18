// What the translucent window needs from a drawing library: PNG pictures
// decoded from bytes, and frames in memory to compose them on with
// source-over blending, plus a line of text in a named font. One library
// per build implements it (cairo + pango on Linux, the system's imaging
// library on Windows); the render rules above it are the same everywhere.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ui {

// A colour as 0xAARRGGBB with straight (not premultiplied) alpha.
using Argb = std::uint32_t;

constexpr std::uint8_t AlphaOf(Argb colour) { return static_cast<std::uint8_t>(colour >> 24); }
constexpr std::uint8_t RedOf(Argb colour) { return static_cast<std::uint8_t>(colour >> 16); }
constexpr std::uint8_t GreenOf(Argb colour) { return static_cast<std::uint8_t>(colour >> 8); }
constexpr std::uint8_t BlueOf(Argb colour) { return static_cast<std::uint8_t>(colour); }

struct RectF {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

struct PointF {
  float x = 0;
  float y = 0;
};

// A font by family name and size in points (at 96 pixels per inch). A family
// the system lacks falls back to its closest match, at worst the generic
// sans-serif one; several families may be listed, separated by commas.
struct FontSpec {
  std::wstring family;
  float points = 0;
};

enum class TextAlign { Left, Centre };

// A decoded picture. A picture that could not be decoded is 0 x 0 and draws
// nothing.
class Image {
 public:
  virtual ~Image() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

// Draws into a frame; every operation blends source-over.
class Canvas {
 public:
  virtual ~Canvas() = default;
  // The whole image, scaled to fill `destination`.
  virtual void DrawImage(const Image& image, const RectF& destination) = 0;
  // The part `source` of the image (in its pixels), unscaled, with its
  // top-left corner at `at`: a part narrower than the image crops it.
  virtual void DrawImagePart(const Image& image, const RectF& source, PointF at) = 0;
  // Another frame's pixels, unscaled, with its top-left corner at `at`.
  virtual void DrawFrame(const class Frame& frame, PointF at) = 0;
  // One line of text, centred vertically in `box` and aligned in it as asked.
  virtual void DrawTextLine(const std::wstring& text, const FontSpec& font, Argb colour, const RectF& box,
                        TextAlign align) = 0;
};

// A picture in memory that a canvas draws on; it starts fully transparent.
class Frame {
 public:
  virtual ~Frame() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual Canvas& GetCanvas() = 0;
  // The pixels as rows of 32-bit premultiplied ARGB words (blue first in
  // memory on little-endian machines), top row first: what a layered window
  // or a compositing window system takes.
  virtual const std::uint8_t* Pixels() const = 0;
  virtual int Stride() const = 0;
  // One pixel with straight alpha; 0 outside the frame.
  Argb PixelAt(int x, int y) const;
  // Writes the frame as a PNG file at a path of the machine's own file
  // system; false when it cannot be written.
  virtual bool SavePng(const std::string& nativePath) const = 0;
};

// The drawing library's process-wide start and end. The application starts
// it before the first picture is decoded and ends it once the last window and
// picture are gone; a library that needs neither returns 0 and does nothing.
using DrawingLibraryToken = std::uintptr_t;
DrawingLibraryToken StartDrawingLibrary();
void ShutDownDrawingLibrary(DrawingLibraryToken token);

// Decodes a PNG file's bytes; never null (a damaged file gives a 0 x 0 image).
std::unique_ptr<Image> DecodePng(std::span<const std::uint8_t> bytes);
// A fully transparent frame (a size below 1 gives an empty 0 x 0 frame).
std::unique_ptr<Frame> NewFrame(int width, int height);

}  // namespace ui
