// #include <windows.h>  /* #include "update/main_window.h" */
// MessageBox: every box is also written to the log. /* SetWindowText */
const wchar_t* kPrefix = L"MessageBox:", *kQuote = L"\"CreateWindow\"", *kRaw = LR"x(DrawText ")" )x";
char kTick = '"'; /* LoadImage
   CreateFile */ int width = std::min(1, std::max(2, 3)); bool moved = os::MoveFileW(kPrefix, kRaw);
