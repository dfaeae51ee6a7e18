// A borderless dialog rendered from a background image with per-pixel
// alpha, with a companion dialog laid over it for ordinary controls. The
// derived dialog sets up its controls; DoModal runs it. Controls ask it for
// renders and report their clicks to it; the toolkit hands it the mouse,
// which it passes on to the control under the pointer.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/drawing.h"
#include "ui/geometry.h"
#include "ui/render_listener.h"
#include "ui/resource_image.h"
#include "ui/standard_dialog.h"
#include "ui/translucent_wnd.h"
#include "ui/window.h"

class CTranslucentDialog : public ui::Window, public IRenderListener, public IClickListener {
 public:
  // The background picture (a resource of `imageType` in `module`) gives
  // the window its size and shape.
  CTranslucentDialog(int templateId, int backgroundImageId, const wchar_t* imageType,
                     ui::ModuleHandle module = nullptr);
  ~CTranslucentDialog() override;

  // Creates the system's windows, the companion and the controls, then runs
  // the modal loop until the dialog ends; returns the dialog's result.
  int DoModal();
  // EndDialog: ends the modal loop with the result.
  void EndDialog(int result);

  // Registers a control for drawing into this window (once; no removal).
  void AddTranslucentWnd(CTranslucentWnd* control);
  const std::vector<CTranslucentWnd*>& TranslucentWnds() const { return m_controls; }
  CStandardDialog* Companion() const { return m_companion.get(); }
  int BackgroundImageId() const { return m_backgroundImageId; }

  // The background's size: the window's size.
  ui::Size ImageSize() const { return {m_background->Width(), m_background->Height()}; }

  // A control's look changed: the whole window is rendered again.
  void RequestRender(CTranslucentWnd* sender) override;
  int RenderRequestCount() const { return m_renderRequests; }
  // Renders the window: the background, then every visible control in the
  // order of registration, source-over on a transparent frame; the frame
  // goes to the system's window (and to $ZN_RENDER_DUMP as a PNG file).
  void RenderLayered();
  // The last frame rendered (null before the first render).
  const ui::Frame* LastFrame() const { return m_lastFrame.get(); }
  // The window as the player sees it: the last frame with the companion's
  // labels over it (the page area stays as the frame has it).
  std::unique_ptr<ui::Frame> ComposeWithCompanion() const;

  // Keeps the companion exactly over the window.
  void OnBoundsChanged() override;
  // A control was clicked; the derived dialog decides what that means.
  void OnControlClicked(CTranslucentWnd* /*sender*/) override {}

  // Mouse input in window coordinates, as the toolkit delivers it; each goes
  // to the control under the pointer. A press on no control drags the window.
  void OnMouseMove(ui::Point point) override;
  void OnMouseLeave() override;
  bool OnLButtonDown(ui::Point point) override;
  void OnLButtonUp(ui::Point point) override;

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
  // The topmost visible control under a point, or null.
  CTranslucentWnd* ControlAt(ui::Point point) const;
  static ui::Point Relative(const CTranslucentWnd& control, ui::Point point);

  // Where the window opens: centred in the work area.
  ui::Rect CentredBounds() const;
  void DumpFrame() const;

  int m_templateId;
  int m_backgroundImageId;
  std::wstring m_imageType;
  std::unique_ptr<ui::Image> m_background;
  std::unique_ptr<ui::Frame> m_lastFrame;
  std::vector<CTranslucentWnd*> m_controls;
  std::unique_ptr<CStandardDialog> m_companion;
  int m_renderRequests = 0;
  CTranslucentWnd* m_underPointer = nullptr;
  CTranslucentWnd* m_pressed = nullptr;
};
