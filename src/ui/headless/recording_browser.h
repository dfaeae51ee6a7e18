// The headless browser: it records what it is asked to do and loads nothing.
// Tests read the record; the launcher never does.
#pragma once
#include <string>
#include <vector>

#include "ui/web_browser.h"

namespace ui::headless {

class RecordingBrowser : public WebBrowser {
 public:
  void Navigate(const std::wstring& url) override { m_navigations.push_back(url); }
  void Refresh() override { ++m_refreshCount; }
  void SetSilent(bool silent) override { m_silent = silent; }
  bool ExecScript(const std::wstring& script) override {
    // A browser that was never sent anywhere has no document.
    if (m_navigations.empty()) return false;
    m_scripts.push_back(script);
    return true;
  }
  void Show(bool visible) override { m_visible = visible; }
  void Place(const Rect& bounds) override { m_bounds = bounds; }

  const std::vector<std::wstring>& Navigations() const { return m_navigations; }
  const std::vector<std::wstring>& Scripts() const { return m_scripts; }
  int RefreshCount() const { return m_refreshCount; }
  bool IsSilent() const { return m_silent; }
  bool IsVisible() const { return m_visible; }
  const Rect& Bounds() const { return m_bounds; }

 private:
  std::vector<std::wstring> m_navigations;
  std::vector<std::wstring> m_scripts;
  int m_refreshCount = 0;
  bool m_silent = false;
  bool m_visible = false;
  Rect m_bounds;
};

}  // namespace ui::headless
