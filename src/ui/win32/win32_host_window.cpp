#include "ui/win32/win32_host_window.h"

#include <string>

#include "ui/standard_dialog.h"
#include "ui/win32/win32_layered_window.h"

namespace ui::win32 {

namespace {

constexpr DWORD kCompanionStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD kCompanionExStyle = WS_EX_LAYERED;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME;

const CStandardDialog* CompanionOf(const Window& window) { return dynamic_cast<const CStandardDialog*>(&window); }

HWND OwnerHandle(const Window& window, NativeWindowKind kind) {
  if (kind != NativeWindowKind::Companion) return nullptr;
  const CStandardDialog* companion = CompanionOf(window);
  return companion != nullptr ? HandleOf(companion->Parent()) : nullptr;
}

// The layered window a companion lies over, whose new frames it paints its labels over.
Win32LayeredWindow* LayeredParentOf(const Window& window) {
  const CStandardDialog* companion = CompanionOf(window);
  if (companion == nullptr || companion->Parent() == nullptr) return nullptr;
  return dynamic_cast<Win32LayeredWindow*>(companion->Parent()->Native());
}

// The launcher's colours are 0xRRGGBB; the system's are blue-green-red.
COLORREF ColourOf(unsigned rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

HFONT NewLabelFont() {
  const FontSpec& font = CTranslucentStatic::TextFont();
  // The first family of the list; the system's font mapper stands in for a missing one.
  const std::wstring family = font.family.substr(0, font.family.find(L','));
  const int height = -::MulDiv(static_cast<int>(font.points * 10), 96, 720);
  // Without smoothing, no glyph edge blends with the key colour into a
  // visible fringe.
  return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, family.c_str());
}

}  // namespace

Win32HostWindow::Win32HostWindow(Window& owner, NativeWindowKind kind)
    : Win32NativeWindow(owner, kind == NativeWindowKind::Companion ? kCompanionExStyle : kDialogExStyle,
                        kind == NativeWindowKind::Companion ? kCompanionStyle : kDialogStyle,
                        OwnerHandle(owner, kind)),
      m_kind(kind) {
  if (m_kind != NativeWindowKind::Companion) return;
  if (const CStandardDialog* companion = CompanionOf(owner)) m_keyColour = ColourOf(companion->ColorKey());
  m_keyBrush = ::CreateSolidBrush(m_keyColour);
  m_labelFont = NewLabelFont();
  // Exactly the key colour is fully transparent, everything else opaque.
  ::SetLayeredWindowAttributes(Handle(), m_keyColour, 0, LWA_COLORKEY);
  m_layeredParent = LayeredParentOf(owner);
  if (m_layeredParent != nullptr) m_layeredParent->AddOverlay(Handle());
}

Win32HostWindow::~Win32HostWindow() {
  // The launcher's side of this window is mostly gone by now: the
  // layered window was noted at the start.
  if (m_layeredParent != nullptr) m_layeredParent->RemoveOverlay(Handle());
  if (m_keyBrush != nullptr) ::DeleteObject(m_keyBrush);
  if (m_labelFont != nullptr) ::DeleteObject(m_labelFont);
}

void Win32HostWindow::PaintLabels(HDC dc) {
  const CStandardDialog* companion = CompanionOf(Owner());
  if (companion == nullptr) return;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ColourOf(CTranslucentStatic::kTextColour & 0xFFFFFFu));
  const HGDIOBJ previousFont = ::SelectObject(dc, m_labelFont);
  for (const CTranslucentStatic* label : companion->Labels()) {
    if (!label->IsVisible() || label->Text().empty()) continue;
    const Rect& place = label->Bounds();
    RECT box{place.left, place.top, place.Right(), place.Bottom()};
    ::DrawTextW(dc, label->Text().c_str(), static_cast<int>(label->Text().size()), &box,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  ::SelectObject(dc, previousFont);
}

LRESULT Win32HostWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_kind == NativeWindowKind::Companion) {
    switch (message) {
      case WM_ERASEBKGND: {
        // The key colour everywhere: the layered dialog shows through.
        RECT client{};
        ::GetClientRect(Handle(), &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_keyBrush);
        return 1;
      }
      case WM_NCHITTEST:
        // Its own surface is the key colour and the labels' glyphs, neither
        // of which takes the mouse: presses go to the window below (a drag,
        // or a button), as they would through a see-through pixel. The
        // browsers are windows of their own and take theirs.
        return HTTRANSPARENT;
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(Handle(), &paint);
        // The whole area is painted again, so an old, longer text leaves nothing behind.
        if (!paint.fErase) ::FillRect(dc, &paint.rcPaint, m_keyBrush);
        PaintLabels(dc);
        ::EndPaint(Handle(), &paint);
        return 0;
      }
      default:
        break;
    }
  }
  return Win32NativeWindow::HandleMessage(message, wParam, lParam);
}

}  // namespace ui::win32
