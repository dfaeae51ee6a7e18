// Win32 attributes of a zip entry from its 32-bit external attributes, which
// carry DOS attribute bits in the low byte and Unix mode bits in the high word.
#pragma once
#include <cstdint>

uint32_t ZipEntryAttributes(uint32_t externalAttributes);
