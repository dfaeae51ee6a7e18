// Message boxes. The headless backend writes each box as one line
// ("MessageBox:" + caption + " " + text) to standard error and to the log and
// answers at once: with ZN_MESSAGEBOX_ANSWER (ok, cancel, yes or no) when it
// is set, otherwise with the default button (OK, or No for a yes/no box).
#pragma once
#include <string>

#include "ui/window.h"

namespace ui {

enum class MessageBoxButtons { Ok, YesNo };

// The button ids a box returns (IDOK, IDCANCEL, IDYES, IDNO).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// MessageBoxW(owner, text, caption, buttons); `owner` may be null.
int MessageBox(Window* owner, const std::wstring& text, const std::wstring& caption,
               MessageBoxButtons buttons);

}  // namespace ui
