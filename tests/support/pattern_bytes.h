// Bytes that do not compress and differ by seed, for files whose every
// byte a test compares (downloads, archives, blocks of a writer).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string PatternBytes(size_t size, uint32_t seed = 12345);
