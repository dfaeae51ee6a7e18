/*
 * Each byte is the top eight bits of a state advanced by one multiply-and-add step, so equal seeds
 * repeat.
 */
#include "support/pattern_bytes.h"

std::string PatternBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t state = seed;
  for (char& c : bytes) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}
