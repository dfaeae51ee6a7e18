// The HKEY_CURRENT_USER registry on posix, kept on drive C: under
// C:\Users\<user>\AppData\Local\ZnRegistry\HKCU. Every key is a folder there
// and its subkeys are its subfolders; all values of a key live together in the
// file "%values" in the key's folder, one line per value:
//   <type> <UTF-8 name in hex> <data in hex>
// below a first line that names the format. Key folder names are the key
// names in UTF-8 with '%', '/', NUL and the names "." and ".." written as
// %XX escapes, so no key can be named "%values". One file per key lets a
// value be set with one locked read-modify-write (locked_file.h), so
// concurrent processes never lose each other's values.
#include "platform/registry.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/code_pages.h"
#include "platform/last_error.h"
#include "platform/posix/case_fold.h"
#include "platform/posix/locked_file.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/registry_write_count.h"

namespace os {

// The object a handle points to: only the native folder path of the key, fixed when the key is
// opened or created. RegCloseKey deletes it.
class RegistryKey {
 public:
  explicit RegistryKey(std::string folder) : m_folder(std::move(folder)) {}
  const std::string& folder() const { return m_folder; }

 private:
  std::string m_folder;
};

namespace {

constexpr char kValuesFileName[] = "%values";
// ParseValues gives no values unless the first line equals this text exactly. A set on such a file
// therefore rewrites it with only the value being set.
constexpr char kValuesFileHeader[] = "ZnRegistryValues 1";

// Atomic so that sets on several threads count correctly. It grows only when EditLockedFile
// reports the new content stored.
std::atomic<uint64_t> g_writeCount{0};

// The USER variable is used first (an empty one counts as unset), then the password entry of the
// effective user. The result names the profile folder under C:\Users.
std::wstring UserName() {
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
    return MultiByteToWideChar(kCodePageUtf8, user);
  }
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr) {
    return MultiByteToWideChar(kCodePageUtf8, entry->pw_name);
  }
  return L"user";
}

// Nothing is created here: an open fails when this folder is missing, and only
// RegCreateCurrentUserKey creates it.
std::string RegistryRootFolder() {
  return posix::ToNativePath(L"C:\\Users\\" + UserName() + L"\\AppData\\Local\\ZnRegistry\\HKCU");
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Two lower-case digits per byte, high half first, so the byte 0x4A becomes "4a". No bytes give
// empty text, which is how a value with no data is stored.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Upper- or lower-case digits are accepted. An odd length or any non-hex character gives nullopt,
// so ParseValues drops the line. Empty text decodes to no bytes.
std::optional<std::string> Unhex(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// Escaping happens after conversion to UTF-8, one byte at a time. For example "a/b%" becomes
// "a%2Fb%25". Only names that are exactly "." or ".." are escaped whole, so "..x" stays as it is.
std::string EncodeKeyName(const std::wstring& name) {
  if (name == L".") return "%2E";
  if (name == L"..") return "%2E%2E";
  std::string encoded;
  for (const char c : WideCharToMultiByte(kCodePageUtf8, name)) {
    if (c == '%') {
      encoded += "%25";
    } else if (c == '/') {
      encoded += "%2F";
    } else if (c == '\0') {
      encoded += "%00";
    } else {
      encoded += c;
    }
  }
  return encoded;
}

// The inverse of EncodeKeyName. A '%' followed by two hex digits becomes that byte, so "%2E%2E"
// gives "..". A '%' without two digits after it is kept literally.
std::wstring DecodeKeyName(const std::string& encoded) {
  std::string bytes;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size()) {
      const std::optional<std::string> byte = Unhex(encoded.substr(i + 1, 2));
      if (byte) {
        bytes += *byte;
        i += 2;
        continue;
      }
    }
    bytes += encoded[i];
  }
  return MultiByteToWideChar(kCodePageUtf8, bytes);
}

// "Software\\Maker\\Client" -> its levels; empty levels (doubled or outer
// backslashes) are skipped.
std::vector<std::wstring> KeyLevels(const std::wstring& subKey) {
  // Because the loop runs while begin <= size, the last level is taken after the final backslash.
  // An empty subKey gives no levels, so open and create return the root key itself.
  std::vector<std::wstring> levels;
  size_t begin = 0;
  while (begin <= subKey.size()) {
    size_t end = subKey.find(L'\\', begin);
    if (end == std::wstring::npos) end = subKey.size();
    if (end > begin) levels.push_back(subKey.substr(begin, end - begin));
    begin = end + 1;
  }
  return levels;
}

// The subfolder of `folder` that holds the subkey `name`, matched without
// regard to case; nullopt when there is none.
std::optional<std::string> FindSubkeyFolder(const std::string& folder, const std::wstring& name) {
  // The exact encoded spelling is tried first, which avoids a directory scan. Otherwise entries
  // are decoded and compared without case, and the first match in readdir order wins. Entries that
  // are not folders never match.
  const std::string exact = folder + "/" + EncodeKeyName(name);
  if (IsFolder(exact)) return exact;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || entryName == kValuesFileName) continue;
    const std::string path = folder + "/" + entryName;
    if (posix::EqualIgnoringCase(DecodeKeyName(entryName), name) && IsFolder(path)) {
      found = path;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

struct StoredValue {
  std::wstring name;
  uint32_t type = 0;
  std::string data;
};

// Lines that do not parse are skipped: a damaged file loses only those values.
std::vector<StoredValue> ParseValues(const std::string& bytes) {
  std::vector<StoredValue> values;
  std::istringstream lines(bytes);
  std::string line;
  // A missing or empty file and a file with another first line all read as no values.
  if (!std::getline(lines, line) || line != kValuesFileHeader) return values;
  while (std::getline(lines, line)) {
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    // A line needs two spaces: one before the hex name and one before the hex data. Hex never
    // contains a space, so the split is unambiguous.
    if (second == std::string::npos) continue;
    const std::string typeText = line.substr(0, first);
    const std::string nameHex = line.substr(first + 1, second - first - 1);
    const std::string dataHex = line.substr(second + 1);
    const std::optional<std::string> name = Unhex(nameHex);
    const std::optional<std::string> data = Unhex(dataHex);
    char* typeEnd = nullptr;
    const unsigned long type = std::strtoul(typeText.c_str(), &typeEnd, 10);
    // The type must be decimal digits with nothing after them. For example "4 6162 01000000" gives
    // type 4, name "ab" and four data bytes.
    if (!name || !data || typeText.empty() || *typeEnd != '\0') continue;
    values.push_back({MultiByteToWideChar(kCodePageUtf8, *name), static_cast<uint32_t>(type), *data});
  }
  return values;
}

// Values are written in vector order, so a rewrite keeps existing values where they were and
// appended ones last.
std::string SerializeValues(const std::vector<StoredValue>& values) {
  std::string text = std::string(kValuesFileHeader) + "\n";
  for (const StoredValue& value : values) {
    text += std::to_string(value.type) + " " + Hex(WideCharToMultiByte(kCodePageUtf8, value.name)) +
            " " + Hex(value.data) + "\n";
  }
  return text;
}

std::string ValuesFile(const RegistryKey& key) { return key.folder() + "/" + kValuesFileName; }

// A null handle still carries RegCloseKey as its deleter, so both kinds of handle have the same
// type.
RegistryKeyHandle NoKey() { return RegistryKeyHandle(nullptr, RegCloseKey); }

RegistryKeyHandle KeyAt(std::string folder) {
  return RegistryKeyHandle(new RegistryKey(std::move(folder)), RegCloseKey);
}

}  // namespace

void RegCloseKey(RegistryKey* key) { delete key; }

// Nothing is created. The path is walked from the root one level at a time, matching each level
// without case. A missing root or level sets kErrorFileNotFound and returns a null handle.
RegistryKeyHandle RegOpenCurrentUserKey(const std::wstring& subKey) {
  std::string folder = RegistryRootFolder();
  if (!IsFolder(folder)) {
    SetLastError(kErrorFileNotFound);
    return NoKey();
  }
  for (const std::wstring& level : KeyLevels(subKey)) {
    const std::optional<std::string> next = FindSubkeyFolder(folder, level);
    if (!next) {
      SetLastError(kErrorFileNotFound);
      return NoKey();
    }
    folder = *next;
  }
  return KeyAt(std::move(folder));
}

// An existing level is reused whatever its case, so "software" opens a folder "Software". Only
// missing levels are created, under their encoded names.
RegistryKeyHandle RegCreateCurrentUserKey(const std::wstring& subKey) {
  std::string folder = RegistryRootFolder();
  std::error_code error;
  // The error is ignored: the IsFolder check that follows decides the result, which also covers a
  // root created meanwhile by another process.
  std::filesystem::create_directories(folder, error);
  if (!IsFolder(folder)) {
    SetLastError(kErrorAccessDenied);
    return NoKey();
  }
  for (const std::wstring& level : KeyLevels(subKey)) {
    std::optional<std::string> next = FindSubkeyFolder(folder, level);
    if (!next) {
      const std::string created = folder + "/" + EncodeKeyName(level);
      // Another process may create the same level at the same moment.
      if (::mkdir(created.c_str(), 0777) != 0 && errno != EEXIST) {
        SetLastError(kErrorAccessDenied);
        return NoKey();
      }
      // EEXIST can also come from a file of that name. Such a level fails here instead of being
      // used as a key.
      if (!IsFolder(created)) {
        SetLastError(kErrorAccessDenied);
        return NoKey();
      }
      next = created;
    }
    folder = *next;
  }
  return KeyAt(std::move(folder));
}

// The data is cleared first, so every failure leaves it empty. Any failure to read the values
// file, including a key that has never had a value, is reported as kErrorFileNotFound. On
// kErrorMoreData the type is still set. Data exactly maxBytes long fits.
bool RegQueryValueExW(RegistryKey& key, const std::wstring& name, uint32_t& type,
                      std::vector<uint8_t>& data, uint32_t maxBytes) {
  data.clear();
  std::string bytes;
  if (!posix::ReadLockedFile(ValuesFile(key), bytes)) {
    SetLastError(kErrorFileNotFound);
    return false;
  }
  for (const StoredValue& value : ParseValues(bytes)) {
    if (!posix::EqualIgnoringCase(value.name, name)) continue;
    type = value.type;
    if (value.data.size() > maxBytes) {
      SetLastError(kErrorMoreData);
      return false;
    }
    data.assign(value.data.begin(), value.data.end());
    return true;
  }
  SetLastError(kErrorFileNotFound);
  return false;
}

bool RegSetValueExW(RegistryKey& key, const std::wstring& name, uint32_t type,
                    const std::vector<uint8_t>& data) {
  const std::string rawData(data.begin(), data.end());
  const bool stored = posix::EditLockedFile(
      ValuesFile(key), [&](const std::optional<std::string>& current) -> std::optional<std::string> {
        // The callback receives nullopt when the values file does not exist yet. Its result
        // becomes the whole new file, written under the same lock as the read.
        std::vector<StoredValue> values = ParseValues(current.value_or(""));
        bool replaced = false;
        for (StoredValue& value : values) {
          if (!posix::EqualIgnoringCase(value.name, name)) continue;
          // The value keeps the spelling it was created with.
          value.type = type;
          value.data = rawData;
          replaced = true;
          break;
        }
        // A new value keeps the caller's spelling and goes after all existing values.
        if (!replaced) values.push_back({name, type, rawData});
        return SerializeValues(values);
      });
  if (stored) ++g_writeCount;
  return stored;
}

}  // namespace os

namespace os::posix {

uint64_t RegistryWriteCount() { return g_writeCount.load(); }

}  // namespace os::posix
