// Text of a Windows error number, as FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM)
// gives it in the default language: the system's sentence followed by CR LF,
// or an empty text when the system has none for that number.
#pragma once
#include <cstdint>
#include <string>

namespace os {

std::wstring FormatMessageFromSystem(uint32_t code);

}  // namespace os
