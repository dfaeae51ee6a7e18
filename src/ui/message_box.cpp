/*
 * Reports a message box as one line: the wide text goes to the log, and its UTF-8 form plus a
 * newline goes to standard error.
 */
#include "ui/message_box.h"

#include <cstdio>

#include "config/log.h"
#include "platform/code_pages.h"

namespace ui {

void ReportMessageBox(const std::wstring& text, const std::wstring& caption) {
  const std::wstring line = L"MessageBox:" + caption + L" " + text;
  WriteLog(line);
  const std::string narrow = os::WideCharToMultiByte(os::kCodePageUtf8, line) + "\n";
  std::fwrite(narrow.data(), 1, narrow.size(), stderr);
  std::fflush(stderr);
}

}  // namespace ui
