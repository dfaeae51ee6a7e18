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
};

}  // namespace ui
