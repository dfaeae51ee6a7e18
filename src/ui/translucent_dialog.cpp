#include "ui/translucent_dialog.h"

#include <optional>

#include "platform/code_pages.h"
#include "platform/environment.h"
#include "ui/toolkit.h"
#include "ui/translucent_static.h"

CTranslucentDialog::CTranslucentDialog(int templateId, int backgroundImageId, const wchar_t* imageType,
                                       ui::ModuleHandle module)
    : m_templateId(templateId),
      m_backgroundImageId(backgroundImageId),
      m_imageType(imageType),
      m_background(ui::LoadResourceImage(backgroundImageId, imageType, module)) {}

CTranslucentDialog::~CTranslucentDialog() = default;

ui::Rect CTranslucentDialog::CentredBounds() const {
  const ui::Rect work = ui::CurrentToolkit().WorkArea();
  const ui::Size size = ImageSize();
  // Integer halves truncate toward zero, so a window larger than the work
  // area overhangs it evenly on both sides.
  return {work.left + (work.width - size.width) / 2, work.top + (work.height - size.height) / 2, size.width,
          size.height};
}

int CTranslucentDialog::DoModal() {
  SetBounds(CentredBounds());
  CreateNativeWindow(ui::NativeWindowKind::LayeredDialog);
  // The window's shape shows at once; the page and the controls follow as
  // they are set up (the page's engine takes a while to start).
  RenderLayered();
  Show();
  if (!OnInitDialog()) return -1;
  const int result = ui::RunModalLoop(*this);
  Hide();
  return result;
}

void CTranslucentDialog::EndDialog(int result) { ui::EndModalLoop(*this, result); }

bool CTranslucentDialog::OnInitDialog() {
  m_companion = NewCompanionDialog();
  if (m_companion) {
    // The labels are part of the window's picture wherever the companion
    // does not paint them itself, so a new text is a new picture.
    m_companion->OnLabelsChanged([this] { RenderLayered(); });
    m_companion->SetBounds(Bounds());
    if (Native() != nullptr) m_companion->CreateNativeWindow(ui::NativeWindowKind::Companion);
    m_companion->OnInitDialog();
  }
  SetUpChildControls();
  RenderLayered();
  return true;
}

void CTranslucentDialog::OnBoundsChanged() {
  if (m_companion) m_companion->SetBounds(Bounds());
}

void CTranslucentDialog::DestroyCompanion() { m_companion.reset(); }

void CTranslucentDialog::AddTranslucentWnd(CTranslucentWnd* control) {
  control->SetListeners(this, this);
  m_controls.push_back(control);
  RequestRender(control);
}

void CTranslucentDialog::RequestRender(CTranslucentWnd* /*sender*/) {
  ++m_renderRequests;
  RenderLayered();
}

void CTranslucentDialog::RenderLayered() {
  const ui::Size size = ImageSize();
  auto frame = ui::NewFrame(size.width, size.height);
  ui::Canvas& canvas = frame->GetCanvas();
  canvas.DrawImage(*m_background,
                   {0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
  for (const CTranslucentWnd* control : m_controls) {
    if (control->IsVisible()) control->Draw(canvas);
  }
  m_lastFrame = std::move(frame);
  if (Native() != nullptr) Native()->PresentFrame(*m_lastFrame);
  DumpFrame();
}

std::unique_ptr<ui::Frame> CTranslucentDialog::ComposeWithCompanion() const {
  const ui::Size size = ImageSize();
  auto picture = ui::NewFrame(size.width, size.height);
  ui::Canvas& canvas = picture->GetCanvas();
  if (m_lastFrame) {
    // The frame itself, as a picture: its pixels are drawn unchanged.
    canvas.DrawFrame(*m_lastFrame, {0, 0});
  }
  if (m_companion) {
    for (const CTranslucentStatic* label : m_companion->Labels()) {
      if (label->IsVisible()) label->Draw(canvas);
    }
  }
  return picture;
}

void CTranslucentDialog::DumpFrame() const {
  // A way to look at the window without a screen: each render leaves the
  // window as the player would see it in the file the variable names.
  const std::optional<std::wstring> dumpPath = os::GetEnvironmentVariableW(L"ZN_RENDER_DUMP");
  if (!dumpPath || dumpPath->empty()) return;
  ComposeWithCompanion()->SavePng(os::WideCharToMultiByte(os::kCodePageUtf8, *dumpPath));
}

CTranslucentWnd* CTranslucentDialog::ControlAt(ui::Point point) const {
  // Later registrations are drawn on top, so they are hit first.
  for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
    if ((*it)->IsVisible() && (*it)->Bounds().Contains(point)) return *it;
  }
  return nullptr;
}

ui::Point CTranslucentDialog::Relative(const CTranslucentWnd& control, ui::Point point) {
  return {point.x - control.Left(), point.y - control.Top()};
}

void CTranslucentDialog::OnMouseMove(ui::Point point) {
  CTranslucentWnd* control = ControlAt(point);
  if (control != m_underPointer) {
    if (m_underPointer != nullptr) m_underPointer->OnMouseLeave();
    m_underPointer = control;
    if (control != nullptr) {
      control->OnMouseMove(Relative(*control, point));
      control->OnMouseHover();
    }
    return;
  }
  if (control != nullptr) control->OnMouseMove(Relative(*control, point));
}

void CTranslucentDialog::OnMouseLeave() {
  if (m_underPointer != nullptr) m_underPointer->OnMouseLeave();
  m_underPointer = nullptr;
}

bool CTranslucentDialog::OnLButtonDown(ui::Point point) {
  m_pressed = ControlAt(point);
  if (m_pressed == nullptr) return false;
  m_pressed->OnLButtonDown(Relative(*m_pressed, point));
  return true;
}

void CTranslucentDialog::OnLButtonUp(ui::Point point) {
  // The control that took the press gets the release, wherever it happens.
  CTranslucentWnd* control = m_pressed != nullptr ? m_pressed : ControlAt(point);
  m_pressed = nullptr;
  if (control != nullptr) control->OnLButtonUp(Relative(*control, point));
}
