// Texts of the Windows error numbers: one sentence ending in CR LF for every
// number the platform layer reports, nothing for numbers it does not know.
#include "platform/system_error_text.h"

#include <gtest/gtest.h>

#include <cwctype>

#include "platform/last_error.h"

namespace {

class SystemErrorTextTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SystemErrorTextTest, IsOneSentenceEndingInCrLf) {
  const std::wstring text = os::FormatMessageFromSystem(GetParam());
  ASSERT_GE(text.size(), 4u) << "no text for " << GetParam();
  EXPECT_TRUE(std::iswupper(static_cast<wint_t>(text.front())));
  EXPECT_TRUE(text.ends_with(L".\r\n"));
  EXPECT_EQ(text.find(L'\n'), text.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    KnownNumbers, SystemErrorTextTest,
    ::testing::Values(os::kErrorFileNotFound, os::kErrorPathNotFound, os::kErrorAccessDenied,
                      os::kErrorInvalidHandle, os::kErrorNotEnoughMemory, os::kErrorNotSameDevice,
                      os::kErrorNoMoreFiles, os::kErrorWriteFault, os::kErrorReadFault,
                      os::kErrorSharingViolation, os::kErrorHandleEof, os::kErrorNotSupported,
                      os::kErrorFileExists, os::kErrorInvalidParameter, os::kErrorBrokenPipe,
                      os::kErrorBufferOverflow, os::kErrorDiskFull, os::kErrorInsufficientBuffer,
                      os::kErrorInvalidName, os::kErrorDirNotEmpty, os::kErrorAlreadyExists,
                      os::kErrorFilenameExcedRange, os::kErrorNoData, os::kErrorDirectory,
                      os::kErrorMoreData, os::kErrorNotOwner, os::kErrorFileNotFoundOrNoAssociation,
                      os::kErrorBadExeFormat));

TEST(SystemErrorText, DistinctNumbersHaveDistinctTexts) {
  EXPECT_NE(os::FormatMessageFromSystem(os::kErrorFileExists),
            os::FormatMessageFromSystem(os::kErrorAlreadyExists));
  EXPECT_NE(os::FormatMessageFromSystem(os::kErrorFileNotFound),
            os::FormatMessageFromSystem(os::kErrorPathNotFound));
}

// The system has a sentence for success as well, but none for a number it
// does not know.
TEST(SystemErrorText, SuccessHasATextAndUnknownNumbersNone) {
  const std::wstring success = os::FormatMessageFromSystem(os::kErrorSuccess);
  EXPECT_FALSE(success.empty());
  EXPECT_TRUE(success.ends_with(L"\r\n"));
  EXPECT_EQ(os::FormatMessageFromSystem(99999), L"");
}

}  // namespace
