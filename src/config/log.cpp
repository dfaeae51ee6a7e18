#include "config/log.h"

#include <cstdarg>
#include <cstdio>

#include "common/critical_section.h"
#include "common/scoped_lock.h"
#include "common/utf16.h"
#include "common/wide_format.h"
#include "config/install_folder.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

constexpr long kLogSizeLimit = 1048576;
const char kByteOrderMark[] = {'\xFF', '\xFE'};

// One lock for the whole process, held for each whole line so lines from
// workers and the UI thread never interleave. Constructed on first use, so it
// exists before any caller and outlives static objects that log.
CriticalSection& LogLock() {
  static CriticalSection* lock = new CriticalSection();  // never destroyed on purpose
  return *lock;
}

std::wstring LogFilePath() { return GetInstallFolder() + L"launchlog.txt"; }

// Guarded by the log's lock: the file kept open while holds exist, its path,
// and how many holds there are.
std::FILE* g_heldFile = nullptr;
std::wstring g_heldPath;
int g_holds = 0;

}  // namespace

void WriteLog(std::wstring message) {
  ScopedLock hold(&LogLock());
  const os::SystemTime now = os::GetLocalTime();
  const std::wstring stamp = FormatWide(L"[%04d-%02d-%02d %02d:%02d:%02d]", now.year, now.month,
                                        now.day, now.hour, now.minute, now.second);
  std::string bytes;
  AppendUtf16Le(stamp, bytes);
  AppendUtf16Le(message, bytes);
  AppendUtf16Le(L"\n", bytes);
  const std::wstring path = LogFilePath();
  if (g_heldFile != nullptr && path == g_heldPath) {
    std::fwrite(bytes.data(), 1, bytes.size(), g_heldFile);
    std::fflush(g_heldFile);
    return;
  }
  std::FILE* file = os::WFOpen(path, L"ab+");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

LogFileHold::LogFileHold() {
  ScopedLock hold(&LogLock());
  if (g_holds++ == 0) {
    g_heldPath = LogFilePath();
    // Append mode: every line goes to the end, also after other processes' lines.
    g_heldFile = os::WFOpen(g_heldPath, L"ab");
  }
}

LogFileHold::~LogFileHold() {
  ScopedLock hold(&LogLock());
  if (--g_holds == 0 && g_heldFile != nullptr) {
    std::fclose(g_heldFile);
    g_heldFile = nullptr;
  }
}

void WriteLogF(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatWideV(format, args);
  va_end(args);
  WriteLog(std::move(text));
}

void PrepareLogFile() {
  const std::wstring path = LogFilePath();
  std::FILE* file = os::WFOpen(path, L"ab+");
  if (file == nullptr) return;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  if (size == 0) {
    std::fwrite(kByteOrderMark, 1, sizeof kByteOrderMark, file);
  } else if (size > kLogSizeLimit) {
    std::fclose(file);
    file = os::WFOpen(path, L"wb");
    if (file == nullptr) return;
    std::fwrite(kByteOrderMark, 1, sizeof kByteOrderMark, file);
  }
  std::fclose(file);
}
