// An observation point of the posix registry, for tests: how many values this
// process has written, so a test can see that a write was skipped.
#pragma once
#include <cstdint>

namespace os::posix {

// Counts the RegSetValueExW calls of this process that stored a value.
uint64_t RegistryWriteCount();

}  // namespace os::posix
