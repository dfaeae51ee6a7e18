// The drawing interface over cairo (pictures, frames) and pango (text).
// Cairo's ARGB32 image format is already the layered window's pixel format:
// premultiplied alpha, top row first.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/code_pages.h"
#include "ui/drawing.h"

namespace ui {
namespace {

// Pango sizes text for 96 pixels per inch, as the Windows build's fonts are.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Destroying drops the surface's reference, so a SurfacePtr owns exactly one reference.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A null surface marks a picture that failed to decode; it then reports 0 x 0, and both draw
// methods return early on that.
class CairoImage : public Image {
 public:
  explicit CairoImage(SurfacePtr surface) : m_surface(std::move(surface)) {}
  int Width() const override { return m_surface ? cairo_image_surface_get_width(m_surface.get()) : 0; }
  int Height() const override { return m_surface ? cairo_image_surface_get_height(m_surface.get()) : 0; }
  cairo_surface_t* Surface() const { return m_surface.get(); }

 private:
  SurfacePtr m_surface;
};

// Feeds cairo's PNG stream reader from the byte span. `offset` only advances by lengths already
// checked against the rest, so it never passes the end. A request beyond the end is a read error,
// which makes a truncated file fail to decode.
struct PngReader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;

  static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

// Owns a cairo context drawn on a surface it does not own. Copying is deleted because the
// destructor destroys the context, and two copies would destroy it twice.
class CairoCanvas : public Canvas {
 public:
  explicit CairoCanvas(cairo_surface_t* surface) : m_cairo(cairo_create(surface)) {}
  ~CairoCanvas() override { cairo_destroy(m_cairo); }
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void DrawImage(const Image& image, const RectF& destination) override {
    const auto& source = static_cast<const CairoImage&>(image);
    // An empty picture or destination would mean scaling by zero or dividing by a zero size, so
    // nothing is drawn.
    if (source.Width() == 0 || source.Height() == 0 || destination.width <= 0 || destination.height <= 0) return;
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, destination.left, destination.top, destination.width, destination.height);
    cairo_clip(m_cairo);
    cairo_translate(m_cairo, destination.left, destination.top);
    // Scales by the size ratio: a 100 x 50 picture into a 200 x 25 destination gets factors 2 and
    // 0.5. Save and restore keep the clip and the transform from reaching later drawing.
    cairo_scale(m_cairo, destination.width / source.Width(), destination.height / source.Height());
    Paint(source);
    cairo_restore(m_cairo);
  }

  void DrawImagePart(const Image& image, const RectF& source, PointF at) override {
    const auto& picture = static_cast<const CairoImage&>(image);
    if (picture.Width() == 0 || picture.Height() == 0 || source.width <= 0 || source.height <= 0) return;
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, at.x, at.y, source.width, source.height);
    cairo_clip(m_cairo);
    // Moves the picture so that pixel (source.left, source.top) lands on `at`: source (10, 20, 30,
    // 40) drawn at (5, 5) shifts it by (-5, -15), and the clip keeps only a 30 x 40 area.
    cairo_translate(m_cairo, at.x - source.left, at.y - source.top);
    Paint(picture);
    cairo_restore(m_cairo);
  }

  void DrawFrame(const Frame& frame, PointF at) override;

  void DrawTextLine(const std::wstring& text, const FontSpec& font, Argb colour, const RectF& box,
                TextAlign align) override {
    if (text.empty()) return;
    PangoLayout* layout = pango_cairo_create_layout(m_cairo);
    PangoFontDescription* description = pango_font_description_new();
    const std::string family = os::WideCharToMultiByte(os::kCodePageUtf8, font.family);
    pango_font_description_set_family(description, family.c_str());
    // Pango sizes are in its own units: 9 points give 12 pixels and then 12 * PANGO_SCALE.
    pango_font_description_set_absolute_size(description, font.points * kPixelsPerPoint * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    const std::string utf8 = os::WideCharToMultiByte(os::kCodePageUtf8, text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    // Single-paragraph mode keeps any line breaks in the text on the one line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // The text is measured first so it can be centred: a 40-pixel-wide text in a box at left 10
    // and 100 wide starts at x = 40. Vertical centring is applied to every alignment.
    const double x = align == TextAlign::Centre ? box.left + (box.width - width) / 2.0 : box.left;
    const double y = box.top + (box.height - height) / 2.0;
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, box.left, box.top, box.width, box.height);
    cairo_clip(m_cairo);
    cairo_set_source_rgba(m_cairo, RedOf(colour) / 255.0, GreenOf(colour) / 255.0, BlueOf(colour) / 255.0,
                          AlphaOf(colour) / 255.0);
    // Rounded to whole pixels so that glyphs do not start between pixels.
    cairo_move_to(m_cairo, std::round(x), std::round(y));
    pango_cairo_show_layout(m_cairo, layout);
    cairo_restore(m_cairo);
    pango_font_description_free(description);
    g_object_unref(layout);
  }

 private:
  // Sets the picture as the source at the origin of the current transform, so the callers'
  // translate and scale place it.
  void Paint(const CairoImage& image) {
    cairo_set_source_surface(m_cairo, image.Surface(), 0, 0);
    // Pixels stay pixels: unscaled pictures land exactly, as with smoothing off.
    cairo_pattern_set_filter(cairo_get_source(m_cairo), CAIRO_FILTER_NEAREST);
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_OVER);
    cairo_paint(m_cairo);
  }

  cairo_t* m_cairo;
};

// m_surface is declared before m_canvas, so the surface already exists when the canvas's context
// is created on it.
class CairoFrame : public Frame {
 public:
  CairoFrame(int width, int height)
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_canvas(m_surface.get()) {}
  int Width() const override { return cairo_image_surface_get_width(m_surface.get()); }
  int Height() const override { return cairo_image_surface_get_height(m_surface.get()); }
  Canvas& GetCanvas() override { return m_canvas; }
  const std::uint8_t* Pixels() const override {
    // Flushes pending drawing so that the returned memory holds every operation done so far.
    cairo_surface_flush(m_surface.get());
    return cairo_image_surface_get_data(m_surface.get());
  }
  int Stride() const override { return cairo_image_surface_get_stride(m_surface.get()); }

  bool SavePng(const std::string& nativePath) const override {
    // Written beside and then renamed, so that a reader never sees half a picture.
    const std::string partial = nativePath + ".part";
    // A failed write removes the partial file, so no ".part" file is left behind.
    if (cairo_surface_write_to_png(m_surface.get(), partial.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::remove(partial.c_str());
      return false;
    }
    return std::rename(partial.c_str(), nativePath.c_str()) == 0;
  }

  cairo_surface_t* Surface() const { return m_surface.get(); }

 private:
  SurfacePtr m_surface;
  CairoCanvas m_canvas;
};

// Paints the other frame unscaled at `at`, with no clip, keeping the caller's transform.
void CairoCanvas::DrawFrame(const Frame& frame, PointF at) {
  const auto& source = static_cast<const CairoFrame&>(frame);
  cairo_save(m_cairo);
  cairo_set_source_surface(m_cairo, source.Surface(), at.x, at.y);
  cairo_set_operator(m_cairo, CAIRO_OPERATOR_OVER);
  cairo_paint(m_cairo);
  cairo_restore(m_cairo);
}

}  // namespace

// Cairo reports a failed decode through the surface's status; the surface is then reset, so the
// returned image is 0 x 0 rather than null.
std::unique_ptr<Image> DecodePng(std::span<const std::uint8_t> bytes) {
  PngReader reader{bytes};
  SurfacePtr surface(cairo_image_surface_create_from_png_stream(&PngReader::Read, &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) surface.reset();
  return std::make_unique<CairoImage>(std::move(surface));
}

// Negative sizes are clamped to 0, so cairo is never asked for a negative surface.
std::unique_ptr<Frame> NewFrame(int width, int height) {
  // Cairo gives a cleared (fully transparent) surface.
  return std::make_unique<CairoFrame>(width > 0 ? width : 0, height > 0 ? height : 0);
}

// Cairo and pango keep no process-wide state that needs a start or an end.
DrawingLibraryToken StartDrawingLibrary() { return 0; }
// Nothing to end, since StartDrawingLibrary started nothing.
void ShutDownDrawingLibrary(DrawingLibraryToken /*token*/) {}

}  // namespace ui
