// A borderless dialog rendered from a background image with per-pixel
// alpha, with a companion dialog laid over it for ordinary controls. The
// derived dialog sets up its controls; DoModal runs it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/standard_dialog.h"
#include "ui/translucent_wnd.h"
#include "ui/window.h"

class CTranslucentDialog : public ui::Window {
 public:
  CTranslucentDialog(int templateId, int backgroundImageId, const wchar_t* imageType);
  ~CTranslucentDialog() override;

  // Creates the companion and the controls, then runs the modal loop until
  // the dialog ends; returns the dialog's result.
  int DoModal();
  // EndDialog: ends the modal loop with the result.
  void EndDialog(int result);

  // Registers a control for drawing into this window.
  void AddTranslucentWnd(CTranslucentWnd* control) { m_controls.push_back(control); }
  const std::vector<CTranslucentWnd*>& TranslucentWnds() const { return m_controls; }
  CStandardDialog* Companion() const { return m_companion.get(); }
  int BackgroundImageId() const { return m_backgroundImageId; }

 protected:
  // The companion dialog for this window (the derived dialog's own class).
  virtual std::unique_ptr<CStandardDialog> NewCompanionDialog() = 0;
  // Gives the controls their images and places, and starts the dialog's work.
  virtual void SetUpChildControls() = 0;
  // Creates the companion, then sets up the controls.
  virtual bool OnInitDialog();
  // Destroys the companion (the window is going away).
  void DestroyCompanion();

 private:
  int m_templateId;
  int m_backgroundImageId;
  std::wstring m_imageType;
  std::vector<CTranslucentWnd*> m_controls;
  std::unique_ptr<CStandardDialog> m_companion;
};
