// The embedded web browser as the launcher drives it: navigate, reload,
// silence script errors, run a script function of the page. The headless
// backend records what it was asked to do and loads nothing.
#pragma once
#include <string>
#include <vector>

namespace ui {

class WebBrowser {
 public:
  void Navigate(const std::wstring& url) { m_navigations.push_back(url); }
  void Refresh() { ++m_refreshCount; }
  void SetSilent(bool silent) { m_silent = silent; }
  // Runs a script in the current document; false when there is no document.
  bool ExecScript(const std::wstring& script) {
    if (m_navigations.empty()) return false;
    m_scripts.push_back(script);
    return true;
  }
  void ShowWindow(bool visible) { m_visible = visible; }
  // Moves and sizes the browser's window in its dialog.
  void Place(int left, int top, int width, int height) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
  }
  int Left() const { return m_left; }
  int Top() const { return m_top; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  const std::vector<std::wstring>& Navigations() const { return m_navigations; }
  const std::vector<std::wstring>& Scripts() const { return m_scripts; }
  int RefreshCount() const { return m_refreshCount; }
  bool IsSilent() const { return m_silent; }
  bool IsVisible() const { return m_visible; }

 private:
  std::vector<std::wstring> m_navigations;
  std::vector<std::wstring> m_scripts;
  int m_refreshCount = 0;
  bool m_silent = false;
  bool m_visible = false;
  int m_left = 0;
  int m_top = 0;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace ui
