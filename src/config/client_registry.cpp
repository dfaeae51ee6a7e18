/*
 * Keeps a per-user registry key that records the game path and version. Values are written as
 * REG_SZ bytes: UTF-16LE text followed by a two-byte null. Before writing, WriteIfChanged reads
 * the stored bytes, cuts them at the first null unit and compares them with the new text, so a
 * value that is already equal is not rewritten.
 */
#include "config/client_registry.h"

#include <cstdint>
#include <vector>

#include "common/utf16.h"
#include "config/file_names.h"
#include "platform/registry.h"

namespace {

// REG_SZ data: the UTF-16LE characters and the terminating null.
std::vector<uint8_t> RegSzData(const std::wstring& text) {
  std::string bytes;
  AppendUtf16Le(text, bytes);
  bytes.append(2, '\0');
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void WriteIfChanged(os::RegistryKey& key, const std::wstring& name, const std::wstring& text) {
  const std::vector<uint8_t> wanted = RegSzData(text);
  uint32_t type = 0;
  std::vector<uint8_t> stored;
  // When the query fails, for example because the value does not exist yet, the value is written
  // unconditionally.
  if (os::RegQueryValueExW(key, name, type, stored, 256)) {
    // Compare the stored text up to its terminator with the new text.
    std::vector<uint8_t> storedText = stored;
    // Steps two bytes at a time, so a null is found only on a UTF-16 unit boundary; stored data
    // without a null is compared whole.
    for (size_t i = 0; i + 1 < storedText.size(); i += 2) {
      if (storedText[i] == 0 && storedText[i + 1] == 0) {
        storedText.resize(i);
        break;
      }
    }
    // The new text's own two-byte terminator is left out, so both sides are compared as bare text.
    const std::vector<uint8_t> wantedText(wanted.begin(), wanted.end() - 2);
    if (storedText == wantedText) return;
  }
  os::RegSetValueExW(key, name, os::kRegSz, wanted);
}

}  // namespace

void EnsureClientKey() {
  os::RegistryKeyHandle key = os::RegOpenCurrentUserKey(kClientRegistryKey);
  if (!key) key = os::RegCreateCurrentUserKey(kClientRegistryKey);
}

bool WriteClientKey(const std::wstring& gamePath, const std::wstring& version) {
  os::RegistryKeyHandle key = os::RegOpenCurrentUserKey(kClientRegistryKey);
  // RegSetValueExW results are not checked, so true means only that the key opened.
  if (!key) return false;
  WriteIfChanged(*key, L"", gamePath);
  WriteIfChanged(*key, L"version", version);
  return true;
}
