// Code-page conversions of the posix backend. The system's ANSI code page is
// UTF-8 here, so CP_ACP and CP_UTF8 are the same conversion. No other code page
// is installed: a conversion from or to one fails with ERROR_INVALID_PARAMETER
// and gives empty text, as Windows does for a code page it does not have.
#include "platform/code_pages.h"

#include "platform/last_error.h"
#include "platform/posix/text_coding.h"

namespace os {

namespace {

bool IsUtf8CodePage(uint32_t codePage) {
  return codePage == kCodePageAnsi || codePage == kCodePageUtf8;
}

}  // namespace

std::wstring MultiByteToWideChar(uint32_t codePage, const std::string& text) {
  if (!IsUtf8CodePage(codePage)) {
    SetLastError(kErrorInvalidParameter);
    return {};
  }
  return posix::DecodeUtf8(text);
}

std::string WideCharToMultiByte(uint32_t codePage, const std::wstring& text) {
  if (!IsUtf8CodePage(codePage)) {
    SetLastError(kErrorInvalidParameter);
    return {};
  }
  return posix::EncodeUtf8(text);
}

}  // namespace os
