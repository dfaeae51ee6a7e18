// Special folders live on drive C: under the drive root, so that everything a
// run writes stays there; the program's own names come from /proc.
#include "platform/special_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/command_line.h"
#include "platform/last_error.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/text_coding.h"
#include "platform/posix/windows_errors.h"

namespace os {

namespace {

std::wstring UserName() {
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
    return posix::WideFromUtf8(user);
  }
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr) {
    return posix::WideFromUtf8(entry->pw_name);
  }
  return L"user";
}

// Creates every missing folder of the path (the drive root included), as
// Windows always has them.
void CreateFolders(const std::wstring& windowsPath) {
  std::error_code ignored;
  std::filesystem::create_directories(posix::ToNativePath(windowsPath), ignored);
}

std::string ReadLink(const char* link) {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = ::readlink(link, buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string NativeCurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::wstring SHGetFolderPathW(SpecialFolder folder) {
  std::wstring path;
  switch (folder) {
    case SpecialFolder::CommonAppData:
      path = L"C:\\ProgramData";
      break;
    case SpecialFolder::Desktop:
      path = L"C:\\Users\\" + UserName() + L"\\Desktop";
      break;
  }
  CreateFolders(path);
  return path;
}

namespace {

// Windows keeps the path a program was loaded from even when its file is
// later moved (the launcher moves its own running file aside); Linux's link
// follows the move. So the path is taken once, as the program starts.
const std::string& LoadedFromPath() {
  static const std::string path = ReadLink("/proc/self/exe");
  return path;
}
[[maybe_unused]] const bool g_loadedFromTaken = !LoadedFromPath().empty();

}  // namespace

std::wstring GetModuleFileNameW() { return posix::FromNativePath(LoadedFromPath()); }

namespace {

// Windows keeps the current folder as the caller spelled it (letter case
// included) and gives that spelling back; Linux knows only the folder. The
// spelling of the last absolute path set is kept with the folder it named.
struct CurrentFolderSpelling {
  std::mutex m_lock;
  std::string m_native;
  std::wstring m_spelling;
};

CurrentFolderSpelling& Spelling() {
  static CurrentFolderSpelling spelling;
  return spelling;
}

// "x:\a\b\" as Windows stores it: upper-case drive letter, separators as
// backslashes, no trailing backslash but on a drive root; empty when the
// path is not a plain absolute one.
std::wstring AbsoluteSpelling(const std::wstring& path) {
  if (path.size() < 3 || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/')) return {};
  std::wstring spelling = path;
  for (wchar_t& c : spelling) {
    if (c == L'/') c = L'\\';
  }
  if (spelling.find(L"\\.") != std::wstring::npos || spelling.find(L"\\\\") != std::wstring::npos) return {};
  spelling[0] = static_cast<wchar_t>(std::towupper(spelling[0]));
  while (spelling.size() > 3 && spelling.back() == L'\\') spelling.pop_back();
  return spelling;
}

}  // namespace

std::wstring GetCurrentDirectoryW() {
  const std::string native = NativeCurrentFolder();
  {
    CurrentFolderSpelling& spelling = Spelling();
    std::lock_guard<std::mutex> lock(spelling.m_lock);
    if (!spelling.m_spelling.empty() && spelling.m_native == native) return spelling.m_spelling;
  }
  std::wstring current = posix::FromNativePath(native);
  if (current.size() > 3 && current.back() == L'\\') current.pop_back();
  return current;
}

bool SetCurrentDirectoryW(const std::wstring& path) {
  const std::string native = posix::ToNativePath(path);
  if (::chdir(native.c_str()) != 0) {
    if (errno == ENOTDIR) {
      struct stat info {};
      // The path itself is a file rather than a folder on the way.
      if (::stat(native.c_str(), &info) == 0) return posix::Fail(kErrorDirectory);
    }
    return posix::FailWithErrno(errno, native, kErrorAlreadyExists);
  }
  CurrentFolderSpelling& spelling = Spelling();
  std::lock_guard<std::mutex> lock(spelling.m_lock);
  spelling.m_spelling = AbsoluteSpelling(path);
  spelling.m_native = NativeCurrentFolder();
  return true;
}

// Linux hands a program its arguments, not a command line; the line is built
// as a Windows program would have been started with them: the program's
// Windows path (quoted when it holds a blank) and each argument quoted so that
// the Windows rules split it back into the same argument (command_line.h),
// all separated by single blanks.
std::wstring GetCommandLineW() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\0', start);
    arguments.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }

  std::wstring program = GetModuleFileNameW();
  if (!arguments.empty() && arguments.front().find('/') != std::string::npos) {
    const std::string& given = arguments.front();
    program = posix::FromNativePath(given.front() == '/' ? given : NativeCurrentFolder() + "/" + given);
  }
  std::wstring commandLine =
      program.find_first_of(L" \t") != std::wstring::npos ? L"\"" + program + L"\"" : program;
  std::vector<std::wstring> wideArguments;
  for (size_t i = 1; i < arguments.size(); ++i) wideArguments.push_back(posix::WideFromUtf8(arguments[i]));
  if (!wideArguments.empty()) commandLine += L' ' + JoinCommandLineArguments(wideArguments);
  return commandLine;
}

}  // namespace os
