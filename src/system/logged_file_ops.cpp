/*
 * Wraps single file-system calls so that a refused call writes one log line (operation, paths,
 * error number and text) and returns false with the system's last error kept. Every wrapper shares
 * LogFailure. CopyFileContents instead copies through the C runtime and logs nothing.
 */
#include "system/logged_file_ops.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "config/log.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "system/system_error.h"

namespace {

// Reads the error number first, because formatting its text and writing the log line may overwrite
// it; a null `to` selects the one-path log format.
void LogFailure(const wchar_t* operation, const std::wstring& from, const std::wstring* to) {
  const uint32_t code = os::GetLastError();
  const std::wstring text = FormatSystemError(code);
  if (to != nullptr) {
    WriteLogF(L"%ls(%ls, %ls) error:%u %ls", operation, from.c_str(), to->c_str(), code,
              text.c_str());
  } else {
    WriteLogF(L"%ls(%ls) error:%u %ls", operation, from.c_str(), code, text.c_str());
  }
  os::SetLastError(code);  // logging must not change what the caller sees
}

}  // namespace

bool DeleteFileLogged(const std::wstring& path) {
  // The result of clearing attributes is ignored: a missing or locked file then fails in the
  // delete, and that failure is the one logged.
  os::SetFileAttributesW(path, os::kFileAttributeNormal);
  if (os::DeleteFileW(path)) return true;
  LogFailure(L"DeleteFile", path, nullptr);
  return false;
}

bool MoveFileLogged(const std::wstring& from, const std::wstring& to) {
  os::SetFileAttributesW(to, os::kFileAttributeNormal);
  if (os::MoveFileW(from, to)) return true;
  LogFailure(L"MoveFile", from, &to);
  return false;
}

bool CopyFileLogged(const std::wstring& from, const std::wstring& to) {
  if (os::CopyFileW(from, to, false)) return true;
  LogFailure(L"CopyFile", from, &to);
  return false;
}

bool RenameFileLogged(const std::wstring& from, const std::wstring& to) {
  if (os::WRename(from, to)) return true;
  LogFailure(L"_wrename", from, &to);
  return false;
}

// Reads the whole source into memory before opening the target, so a source that cannot be opened
// leaves `to` untouched; a read error still writes the bytes read so far but returns false.
bool CopyFileContents(const std::wstring& from, const std::wstring& to) {
  std::FILE* in = os::WFOpen(from, L"rb");
  if (in == nullptr) return false;
  std::vector<char> bytes;
  char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readAll = std::ferror(in) == 0;
  std::fclose(in);
  std::FILE* out = os::WFOpen(to, L"wb");
  if (out == nullptr) return false;
  const bool wroteAll = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const bool closed = std::fclose(out) == 0;
  return readAll && wroteAll && closed;
}
