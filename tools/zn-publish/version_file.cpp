/*
 * Builds the bytes of a version file and checks values before they go in. VersionFileBytes writes
 * a [VERSION] header and key=value lines with CR LF. It keeps all-ASCII text as is and converts
 * anything else, through Utf16, to little-endian UTF-16 after a byte order mark. AppendSignature
 * signs the canonical text built from the keys and appends the signature entry; it relies on the
 * values passing IsFaithfulIniValue.
 */
#include "version_file.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/code_pages.h"
#include "publish_error.h"

namespace {

// The limit is counted in UTF-16 units, not UTF-8 bytes.
constexpr size_t kReaderLimit = 259;

// UTF-8 to UTF-16 code units; nothing for malformed text.
std::optional<std::u16string> Utf16(const std::string& text) {
  std::u16string units;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte decides the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
    // is 4. A stray continuation byte or 0xF8 and above gives 0, which is rejected.
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                               : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3 and 0x07 for 4.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values beyond U+10FFFF and surrogates. Example: C0 80 decodes to 0,
    // which is below 0x80 and so refused.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return std::nullopt;
    }
    if (code >= 0x10000) {
      // Example: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D from its upper bits and
      // 0xDE00 from its low ten bits.
      units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
    at += length;
  }
  return units;
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string VersionFileBytes(const VersionKeys& keys) {
  std::string text = "[VERSION]\r\n";
  for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
  if (IsAscii(text)) return text;
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : Utf16(text).value_or(u"")) {
    // The low byte goes first, for little-endian order.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

void AppendSignature(VersionKeys& keys, VersionFileRole role, const std::string& secretKey) {
  // Hands CanonicalVersionText each wanted key's value as wide text, or empty text when the key is
  // absent.
  const auto valueOf = [&](const std::wstring& wantedKey) {
    const std::string wanted = os::WideCharToMultiByte(os::kCodePageUtf8, wantedKey);
    // The reader matches keys without regard to case and takes the first.
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const auto& entry) {
      // The four-iterator std::equal also requires equal lengths. Case is folded byte by byte with
      // tolower.
      return std::equal(entry.first.begin(), entry.first.end(), wanted.begin(), wanted.end(),
                        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    });
    return found == keys.end() ? std::wstring() : os::MultiByteToWideChar(os::kCodePageUtf8, found->second);
  };
  // The signature covers the canonical text, not the file bytes, so the choice between ASCII and
  // UTF-16 does not affect it.
  const auto signature = SignVersionText(CanonicalVersionText(role, valueOf), secretKey);
  if (!signature) throw PublishError("cannot sign with a malformed secret key");
  keys.emplace_back(os::WideCharToMultiByte(os::kCodePageUtf8, kVersionSignatureKey), *signature);
}

bool IsFaithfulIniValue(const std::string& value, std::string& why) {
  const auto units = Utf16(value);
  if (!units) {
    why = "is not UTF-8 text";
  } else if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    why = "must not contain line breaks";
  } else if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()))) {
    why = "must not begin or end with blanks";
  } else if (value.size() >= 2 && value.front() == value.back() &&
             (value.front() == '"' || value.front() == '\'')) {
    why = "must not be enclosed in quotes";
  } else if (units->size() > kReaderLimit) {
    why = "is longer than the 259 characters the launcher reads";
  } else {
    return true;
  }
  return false;
}
