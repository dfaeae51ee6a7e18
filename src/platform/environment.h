// Environment variables (GetEnvironmentVariableW).
#pragma once
#include <optional>
#include <string>

namespace os {

// The variable's value, or nothing when it is not set.
std::optional<std::wstring> GetEnvironmentVariableW(const std::wstring& name);

}  // namespace os
