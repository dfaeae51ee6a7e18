#include "system/path_join.h"

#include "config/log.h"
#include "platform/last_error.h"
#include "platform/paths.h"
#include "system/system_error.h"

bool JoinPath(const std::wstring& folder, const std::wstring& name, std::wstring& joined,
              const wchar_t* separator) {
  std::wstring result = folder + separator + name;
  if (result.size() > os::kMaxPath - 1) {
    WriteLogF(L"JoinPath(%ls, %ls) error:%u %ls", folder.c_str(), name.c_str(),
              os::kErrorFilenameExcedRange,
              FormatSystemError(os::kErrorFilenameExcedRange).c_str());
    // Set after the log line: writing it may change the thread's last error
    // (on Windows every thread-local lookup clears it).
    os::SetLastError(os::kErrorFilenameExcedRange);
    return false;
  }
  joined = std::move(result);
  return true;
}
