// The embedded web browser as the launcher drives it: navigate, reload,
// silence script errors, run a script function of the page. The headless
// backend records what it was asked to do and loads nothing.
#pragma once
#include <string>
#include <vector>

namespace ui {

class WebBrowser {
 public:
  void Navigate(const std::wstring& url) { navigations_.push_back(url); }
  void Refresh() { ++refreshCount_; }
  void SetSilent(bool silent) { silent_ = silent; }
  // Runs a script in the current document; false when there is no document.
  bool ExecScript(const std::wstring& script) {
    if (navigations_.empty()) return false;
    scripts_.push_back(script);
    return true;
  }
  void ShowWindow(bool visible) { visible_ = visible; }
  // Moves and sizes the browser's window in its dialog.
  void Place(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
  }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  const std::vector<std::wstring>& Navigations() const { return navigations_; }
  const std::vector<std::wstring>& Scripts() const { return scripts_; }
  int RefreshCount() const { return refreshCount_; }
  bool IsSilent() const { return silent_; }
  bool IsVisible() const { return visible_; }

 private:
  std::vector<std::wstring> navigations_;
  std::vector<std::wstring> scripts_;
  int refreshCount_ = 0;
  bool silent_ = false;
  bool visible_ = false;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace ui
