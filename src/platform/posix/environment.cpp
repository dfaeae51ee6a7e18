/*
 * Reads a variable by passing its name as UTF-8 and decoding the value; an unset variable gives no
 * value.
 */
#include "platform/environment.h"

#include <cstdlib>

#include "platform/posix/text_coding.h"

namespace os {

std::optional<std::wstring> GetEnvironmentVariableW(const std::wstring& name) {
  const char* value = std::getenv(posix::Utf8FromWide(name).c_str());
  if (value == nullptr) return std::nullopt;
  return posix::WideFromUtf8(value);
}

}  // namespace os
