// Headless message boxes: each one is reported as a line on standard error
// and in the log, and answered at once.
#include "ui/message_box.h"

#include <cstdio>

#include "config/log.h"
#include "platform/code_pages.h"
#include "platform/environment.h"

namespace ui {

namespace {

int ConfiguredAnswer(MessageBoxButtons buttons) {
  const int fallback = buttons == MessageBoxButtons::YesNo ? kIdNo : kIdOk;
  const std::optional<std::wstring> answer = os::GetEnvironmentVariableW(L"ZN_MESSAGEBOX_ANSWER");
  if (!answer) return fallback;
  if (*answer == L"ok") return kIdOk;
  if (*answer == L"cancel") return kIdCancel;
  if (*answer == L"yes") return kIdYes;
  if (*answer == L"no") return kIdNo;
  return fallback;
}

}  // namespace

int MessageBox(Window* /*owner*/, const std::wstring& text, const std::wstring& caption,
               MessageBoxButtons buttons) {
  const std::wstring line = L"MessageBox:" + caption + L" " + text;
  WriteLog(line);
  const std::string narrow = os::WideCharToMultiByte(os::kCodePageUtf8, line) + "\n";
  std::fwrite(narrow.data(), 1, narrow.size(), stderr);
  std::fflush(stderr);
  return ConfiguredAnswer(buttons);
}

}  // namespace ui
