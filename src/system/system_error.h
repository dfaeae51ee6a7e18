// The system's text for a Windows error number (at most 259 characters).
#pragma once
#include <cstdint>
#include <string>

std::wstring FormatSystemError(uint32_t code);
