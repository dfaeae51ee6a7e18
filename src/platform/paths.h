// Windows path names on every backend. The posix backend maps them onto the
// Linux file system (posix/native_paths.h).
#pragma once
#include <cstddef>

namespace os {

inline constexpr size_t kMaxPath = 260;  // MAX_PATH: 259 characters and a terminator

}  // namespace os
