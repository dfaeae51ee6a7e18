// A window that holds browsers: the companion laid over the layered dialog
// (a colour-keyed layered pop-up owned by it: every pixel of the key colour
// is see-through and lets the mouse through, so only the browsers and the
// label texts show) and the ordinary captioned dialog of the server list.
#pragma once
#include "ui/win32/win32_native_window.h"

namespace ui::win32 {

class Win32LayeredWindow;

class Win32HostWindow : public Win32NativeWindow {
 public:
  Win32HostWindow(Window& owner, NativeWindowKind kind);
  ~Win32HostWindow() override;

  NativeWindowKind Kind() const { return m_kind; }
  // The colour that is see-through (a COLORREF), for a companion.
  COLORREF KeyColour() const { return m_keyColour; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PaintLabels(HDC dc);

  NativeWindowKind m_kind;
  COLORREF m_keyColour = RGB(0, 255, 0);
  HBRUSH m_keyBrush = nullptr;
  HFONT m_labelFont = nullptr;
  Win32LayeredWindow* m_layeredParent = nullptr;
};

}  // namespace ui::win32
