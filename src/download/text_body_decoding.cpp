/*
 * Turns a text request's body into display text by way of the ANSI code page and percent-decoding.
 */
#include "download/text_body_decoding.h"

#include "platform/code_pages.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentDecode(const std::string& text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%41" at i = 0 of a 3-byte text passes (2 < 3) and
    // yields "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexDigitValue(text[i + 1]);
      const int low = HexDigitValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

std::wstring DecodeTextBody(const std::string& body) {
  const std::wstring fromUtf8 = os::MultiByteToWideChar(os::kCodePageUtf8, body);
  // Decoding happens on the ANSI bytes, so each escaped byte is read back as ANSI, not as UTF-8.
  const std::string ansi = os::WideCharToMultiByte(os::kCodePageAnsi, fromUtf8);
  return os::MultiByteToWideChar(os::kCodePageAnsi, PercentDecode(ansi));
}
