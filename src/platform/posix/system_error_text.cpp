// The system's texts for the Windows error numbers the launcher meets, in the
// short form the recorded Windows behaviour shows ("File not found.\r\n").
// Success has one too, as on Windows.
#include "platform/system_error_text.h"

#include <utility>

#include "platform/last_error.h"

namespace os {

namespace {

// Error number 4, used only by its entry in the table below.
constexpr uint32_t kErrorTooManyOpenFiles = 4;

// The table is searched in order, so if a number appeared twice only its first text would be
// returned. Every text ends with CR LF.
constexpr std::pair<uint32_t, const wchar_t*> kTexts[] = {
    {kErrorSuccess, L"Success.\r\n"},
    {kErrorFileNotFound, L"File not found.\r\n"},
    {kErrorPathNotFound, L"Path not found.\r\n"},
    {kErrorTooManyOpenFiles, L"Too many open files.\r\n"},
    {kErrorAccessDenied, L"Access denied.\r\n"},
    {kErrorInvalidHandle, L"Invalid handle.\r\n"},
    {kErrorNotEnoughMemory, L"Not enough memory.\r\n"},
    {kErrorNotSameDevice, L"Not same device.\r\n"},
    {kErrorNoMoreFiles, L"No more files.\r\n"},
    {kErrorWriteFault, L"Write fault.\r\n"},
    {kErrorReadFault, L"Read fault.\r\n"},
    {kErrorSharingViolation, L"Sharing violation.\r\n"},
    {kErrorHandleEof, L"Handle EOF.\r\n"},
    {kErrorNotSupported, L"Not supported.\r\n"},
    {kErrorFileExists, L"File exists.\r\n"},
    {kErrorInvalidParameter, L"Invalid parameter.\r\n"},
    {kErrorBrokenPipe, L"Broken pipe.\r\n"},
    {kErrorBufferOverflow, L"Buffer overflow.\r\n"},
    {kErrorDiskFull, L"Disk full.\r\n"},
    {kErrorInsufficientBuffer, L"Insufficient buffer.\r\n"},
    {kErrorInvalidName, L"Invalid name.\r\n"},
    {kErrorDirNotEmpty, L"Directory is not empty.\r\n"},
    {kErrorAlreadyExists, L"File already exists.\r\n"},
    {kErrorBadExeFormat, L"Bad EXE format.\r\n"},
    {kErrorFilenameExcedRange, L"Filename exceeds range.\r\n"},
    {kErrorNoData, L"No data.\r\n"},
    {kErrorMoreData, L"More data is available.\r\n"},
    {kErrorDirectory, L"Invalid directory name.\r\n"},
    {kErrorNotOwner, L"Not owner.\r\n"},
    {kErrorFileNotFoundOrNoAssociation, L"No association.\r\n"},
};

}  // namespace

// A linear scan of kTexts. A code with no entry gives an empty string. Since every listed text is
// non-empty, callers can tell an unknown code from a known one.
std::wstring FormatMessageFromSystem(uint32_t code) {
  for (const auto& [number, text] : kTexts) {
    if (number == code) return text;
  }
  return {};
}

}  // namespace os
