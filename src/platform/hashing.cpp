/*
 * Turns bytes into lower-case hexadecimal text, and hashes a whole in-memory message with a single
 * Update before returning its digest as hex.
 */
#include "platform/hashing.h"

namespace os {

std::wstring ToLowerHex(const uint8_t* bytes, size_t size) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // Each byte gives two digits, high nibble first: 0x3C gives '3' then 'c'.
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return text;
}

std::wstring Sha256Hex(std::string_view message) {
  Sha256Hash hash;
  hash.Update(message.data(), message.size());
  return ToLowerHex(hash.Final());
}

}  // namespace os
