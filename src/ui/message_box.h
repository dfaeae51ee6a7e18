// Message boxes. Every toolkit writes each box as one line ("MessageBox:" +
// caption + " " + text) to standard error and to the log; the headless one
// then answers at once: with ZN_MESSAGEBOX_ANSWER (ok, cancel, yes or no)
// when it is set, otherwise with the default button (OK, or No for a yes/no box).
#pragma once
#include <string>

namespace ui {

class Window;

// Ok: OK only; OkCancel: OK (the default) and Cancel; YesNo: Yes and No (the default).
enum class MessageBoxButtons { Ok, OkCancel, YesNo };

// The button ids a box returns (IDOK, IDCANCEL, IDYES, IDNO).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// A modal box owned by `owner` (may be null); returns the button's id.
int ShowMessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
                   MessageBoxButtons buttons);

// The line every toolkit reports for a box, to standard error and the log.
void ReportMessageBox(const std::wstring& text, const std::wstring& caption);

}  // namespace ui
