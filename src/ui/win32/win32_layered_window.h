// The layered dialog on Windows: a borderless pop-up (WS_EX_LAYERED) whose
// whole look is the rendered frame, put on the screen with
// UpdateLayeredWindow and its per-pixel alpha; pixels of alpha 0 show what
// lies behind and let the mouse through. The mouse goes to the launcher's
// dialog; a press that no control takes drags the window by its caption.
#pragma once
#include <vector>

#include "ui/win32/win32_native_window.h"

namespace ui::win32 {

class Win32LayeredWindow : public Win32NativeWindow {
 public:
  explicit Win32LayeredWindow(Window& owner);
  ~Win32LayeredWindow() override;

  void PresentFrame(const Frame& frame) override;
  // The first placement is the opening one: the window is centred on the
  // work area the way a captioned dialog of its size would be.
  void SetBounds(const Rect& bounds) override;

  // Windows laid over this one (companions) paint parts of the picture
  // themselves: they are painted again with each new frame.
  void AddOverlay(HWND overlay);
  void RemoveOverlay(HWND overlay);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The frame's bytes in a 32-bit top-down DIB section of its size.
  bool CopyIntoSection(const Frame& frame);
  void ReleaseSection();

  HDC m_memoryDc = nullptr;
  HBITMAP m_section = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
  void* m_sectionBits = nullptr;
  Size m_sectionSize;
  bool m_placed = false;
  bool m_trackingMouse = false;
  std::vector<HWND> m_overlays;
};

// Where a window of the client size opens: centred on the work area with
// the frame of a captioned dialog around it (caption, system menu and the
// minimise and maximise boxes), as if that frame were still there.
Point CentredWithFrame(const Rect& workArea, Size client);

}  // namespace ui::win32
