// Screen and window geometry in pixels.
#pragma once

namespace ui {

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

// A rectangle by its top-left corner and its size.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  // The point lies inside, edges included on the left and top only (the
  // usual rule for a window's client area).
  bool Contains(Point point) const {
    return left <= point.x && point.x < Right() && top <= point.y && point.y < Bottom();
  }
  // The point lies strictly inside: on no edge at all (the main window's hit areas).
  bool ContainsStrictly(Point point) const {
    return left < point.x && point.x < Right() && top < point.y && point.y < Bottom();
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace ui
