// Windows path names over the Linux file system: drive X:\ is the folder "x"
// under the drive root, Z:\ is "/". Separators are translated; names are kept,
// except that an existing entry is found without regard to letter case.
#include "platform/posix/native_paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/posix/case_fold.h"
#include "platform/posix/text_coding.h"

namespace os::posix {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

char LowerDriveLetter(wchar_t c) {
  return static_cast<char>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/tmp";
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string JoinNative(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The name of the unique entry of `folder` equal to `name` without regard to
// case, or an empty string when there is none or more than one.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (posix::NamesEqualIgnoringCase(std::string(entryName), name)) {
      found = entryName;
      ++matches;
    }
  }
  ::closedir(dir);
  return matches == 1 ? found : std::string();
}

// Appends the components one by one, replacing each by its existing spelling
// while the path so far exists.
std::string ResolveComponents(std::string base, const std::vector<std::string>& components) {
  bool exists = true;
  for (const std::string& component : components) {
    std::string candidate = JoinNative(base, component);
    if (exists) {
      struct stat info {};
      if (::lstat(candidate.c_str(), &info) != 0) {
        const std::string existing = FindEntryIgnoringCase(base, component);
        if (existing.empty()) {
          exists = false;
        } else {
          candidate = JoinNative(base, existing);
        }
      }
    }
    base = std::move(candidate);
  }
  return base;
}

std::vector<std::string> SplitComponents(std::wstring_view rest) {
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > start) {
      components.push_back(posix::Utf8FromWide(std::wstring(rest.substr(start, end - start))));
    }
    start = end + 1;
  }
  return components;
}

// Windows resolves "." and ".." in a full path by the text alone, before the
// file system sees the path, and ".." at the root stays at the root. Linux
// would resolve them through the folders (and their links) and climb from a
// drive's folder into the drive root or the Linux file system, so they are
// resolved here.
std::vector<std::string> WithoutDotComponents(const std::vector<std::string>& components) {
  std::vector<std::string> kept;
  for (const std::string& component : components) {
    if (component == ".") continue;
    if (component == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(component);
  }
  return kept;
}

bool HasDotComponent(const std::vector<std::string>& components) {
  for (const std::string& component : components) {
    if (component == "." || component == "..") return true;
  }
  return false;
}

// The native folder of a drive letter: "<root>/x", or "/" for Z:.
std::string DriveFolder(char lowerLetter) {
  if (lowerLetter == 'z') return "/";
  return JoinNative(DriveRoot(), std::string(1, lowerLetter));
}

bool StartsWithDriveFolder(const std::string& native, const std::string& root, char& letter,
                           std::string& rest) {
  if (root.empty() || root == "/") return false;
  if (native.size() < root.size() + 2 || native.compare(0, root.size(), root) != 0 ||
      native[root.size()] != '/') {
    return false;
  }
  const char candidate = native[root.size() + 1];
  if (candidate < 'a' || candidate > 'y') return false;  // z is the Linux root
  if (native.size() > root.size() + 2 && native[root.size() + 2] != '/') return false;
  letter = candidate;
  rest = native.substr(root.size() + 2);
  return true;
}

std::wstring WithBackslashes(const std::string& native) {
  std::wstring wide = posix::WideFromUtf8(native);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

}  // namespace

std::string DriveRoot() {
  std::string root;
  if (const char* configured = std::getenv("ZN_DRIVE_ROOT"); configured != nullptr && *configured != '\0') {
    root = configured;
  } else {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string data = (dataHome != nullptr && dataHome[0] == '/') ? std::string(dataHome)
                                                                         : HomeFolder() + "/.local/share";
    root = data + "/zarnoth-drives";
  }
  if (root.front() != '/') root = JoinNative(CurrentFolder(), root);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::string ToNativePath(const std::wstring& windowsPath) {
  std::wstring_view path = windowsPath;
  // The "\\?\" prefix only lifts the length limit on Windows.
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'?' &&
      IsSeparator(path[3])) {
    path.remove_prefix(4);
  }
  if (path.empty()) return {};

  std::string base;
  std::wstring_view rest = path;
  if (path.size() >= 2 && path[1] == L':' && IsAsciiLetter(path[0])) {
    base = DriveFolder(LowerDriveLetter(path[0]));
    rest = path.substr(2);
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // A network name has no drive; keep it recognisable rather than invent one.
    std::string native = posix::Utf8FromWide(std::wstring(path));
    for (char& c : native) {
      if (c == '\\') c = '/';
    }
    return native;
  } else if (IsSeparator(path[0])) {
    // Rooted on the current drive.
    const std::wstring current = FromNativePath(CurrentFolder());
    base = DriveFolder(current.size() >= 2 && current[1] == L':' ? LowerDriveLetter(current[0]) : 'z');
  }

  const bool trailingSeparator = !rest.empty() && IsSeparator(rest.back());
  std::vector<std::string> components = SplitComponents(rest);
  if (HasDotComponent(components)) {
    // A relative path climbs from the current folder as its full Windows path would.
    if (base.empty()) return ToNativePath(FromNativePath(CurrentFolder()) + L"\\" + std::wstring(rest));
    components = WithoutDotComponents(components);
  }
  std::string native = ResolveComponents(base, components);
  if (trailingSeparator && !native.empty() && native.back() != '/') native.push_back('/');
  return native;
}

std::wstring FromNativePath(const std::string& nativePath) {
  if (nativePath.empty()) return {};
  if (nativePath.front() != '/') return WithBackslashes(nativePath);

  const std::string root = DriveRoot();
  std::vector<std::string> roots{root};
  if (char* resolved = ::realpath(root.c_str(), nullptr)) {
    if (root != resolved) roots.emplace_back(resolved);
    std::free(resolved);
  }
  for (const std::string& candidate : roots) {
    char letter = 0;
    std::string rest;
    if (StartsWithDriveFolder(nativePath, candidate, letter, rest)) {
      std::wstring windows(1, static_cast<wchar_t>(letter - 'a' + 'A'));
      windows += L':';
      windows += rest.empty() ? std::wstring(L"\\") : WithBackslashes(rest);
      return windows;
    }
  }
  return L"Z:" + WithBackslashes(nativePath);
}

}  // namespace os::posix
