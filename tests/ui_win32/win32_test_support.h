// What the tests of the Win32 windows need: the Win32 toolkit installed for
// the test, the message queue run until something happens, frames made in
// memory without a drawing library, and the screen read back as a player
// would see it (support/screen_win32.h: also the opaque window behind).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "support/screen_win32.h"
#include "ui/drawing.h"
#include "ui/geometry.h"
#include "ui/win32/win32_headers.h"

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Dispatches messages until `done` holds; false when it still does not
  // after `limitMs` (a safety limit, never a measure).
  static bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 10000);
  // The screen's pixel (0xRRGGBB) at a point, and every pixel of an area
  // (rows top first).
  static uint32_t ScreenPixel(ui::Point point);
  static std::vector<uint32_t> ScreenPixels(const ui::Rect& area);
  // A top-level window's outer rectangle.
  static RECT WindowRect(HWND hwnd);
};

// A frame in memory: premultiplied ARGB words, top row first, every pixel
// given by the test.
class MemoryFrame : public ui::Frame {
 public:
  MemoryFrame(int width, int height, uint32_t premultipliedArgb);
  void Fill(ui::Rect area, uint32_t premultipliedArgb);

  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  ui::Canvas& GetCanvas() override;
  const uint8_t* Pixels() const override { return reinterpret_cast<const uint8_t*>(m_pixels.data()); }
  int Stride() const override { return m_width * 4; }
  bool SavePng(const std::string&) const override { return false; }

 private:
  int m_width;
  int m_height;
  std::vector<uint32_t> m_pixels;
};
