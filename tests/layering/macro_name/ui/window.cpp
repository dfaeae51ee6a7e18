// Ignores the text and calls Yield only when small is set.
void Window::SetWindowText(const std::wstring& text) { if (small) Yield(); }
