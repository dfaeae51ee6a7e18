// A layered dialog of the launcher's look (background 217, a colour-keyed
// companion) that runs a list of steps from a timer, for tests of a windowed
// toolkit: each step runs until it answers true, and the dialog ends with 1
// when all have, or with -2 when one never does. It counts clicks and close
// requests.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/standard_dialog.h"
#include "ui/toolkit.h"
#include "ui/translucent_dialog.h"

class ScriptedDialog : public CTranslucentDialog {
 public:
  static constexpr uint32_t kStepTimer = 1;
  // How many ticks (of 50 ms) a step may take before the dialog gives up.
  static constexpr int kStepTicks = 200;

  ScriptedDialog() : CTranslucentDialog(102, 217, L"PNG") {}
  std::vector<std::function<bool()>> m_steps;
  std::function<void(ScriptedDialog&)> m_setUp;
  int m_closeRequests = 0;
  int m_clicks = 0;
  size_t m_failedStep = 0;

  void OnTimer(uint32_t id) override {
    if (id != kStepTimer) return;
    if (m_next == m_steps.size()) return EndDialog(1);
    if (m_steps[m_next]()) {
      ++m_next;
      m_ticks = 0;
    } else if (++m_ticks > kStepTicks) {
      m_failedStep = m_next + 1;
      EndDialog(-2);
    }
  }
  void OnCloseRequest() override {
    ++m_closeRequests;
    CTranslucentDialog::OnCloseRequest();
  }
  void OnControlClicked(CTranslucentWnd*) override { ++m_clicks; }

 protected:
  std::unique_ptr<CStandardDialog> NewCompanionDialog() override {
    // The launcher's companion template, see-through where pure green.
    return std::make_unique<CStandardDialog>(103, 0x00FF00u, this);
  }
  void SetUpChildControls() override {
    if (m_setUp) m_setUp(*this);
    ui::SetTimer(*this, kStepTimer, 50);
  }

 private:
  size_t m_next = 0;
  int m_ticks = 0;
};
