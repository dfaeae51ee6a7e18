/*
 * Fetches the system's message for an error number, cutting it at 259 characters.
 */
#include "system/system_error.h"

#include "platform/paths.h"
#include "platform/system_error_text.h"

std::wstring FormatSystemError(uint32_t code) {
  std::wstring text = os::FormatMessageFromSystem(code);
  if (text.size() > os::kMaxPath - 1) text.resize(os::kMaxPath - 1);
  return text;
}
