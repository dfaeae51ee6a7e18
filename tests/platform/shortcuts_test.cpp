// Shell links: what is saved is what is loaded, and anything that is not a
// link does not load.
#include <gtest/gtest.h>

#include <string>

#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/shortcuts.h"
#include "support/temp_drive_root.h"
#include "support/wine.h"
#include "windows_file_helpers.h"

namespace {

// A folder of the test's own (a Windows drive has C:\Users already).
const std::wstring kDesktop = L"C:\\Links\\Desktop";
const std::wstring kLink = kDesktop + L"\\赞诺斯.lnk";

class ShellLinkTest : public DriveRootTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(os::CreateDirectoryW(L"C:\\Links"));
    ASSERT_TRUE(os::CreateDirectoryW(kDesktop));
  }
};

TEST_F(ShellLinkTest, SavedLinkLoadsBack) {
  const os::ShellLink saved{L"C:\\Program Files\\游戏 Zarnoth\\launch.exe",
                            L"C:\\Program Files\\游戏 Zarnoth\\"};
  ASSERT_TRUE(os::SaveShellLink(kLink, saved));
  os::ShellLink loaded{L"stale", L"stale"};
  ASSERT_TRUE(os::LoadShellLink(kLink, loaded));
  if (RunsUnderWine()) {
    // Wine gives back the target as stored in the ANSI code page (characters
    // it lacks become '?'); Windows keeps the Unicode path in the link.
    EXPECT_EQ(loaded.targetPath, os::MultiByteToWideChar(os::kCodePageAnsi, os::WideCharToMultiByte(
                                                                                os::kCodePageAnsi, saved.targetPath)));
  } else {
    EXPECT_EQ(loaded.targetPath, saved.targetPath);
  }
  EXPECT_EQ(loaded.workingDirectory, saved.workingDirectory);
}

TEST_F(ShellLinkTest, SavingAgainReplacesTheTarget) {
  ASSERT_TRUE(os::SaveShellLink(kLink, {L"C:\\old\\launch.exe", L"C:\\old\\"}));
  ASSERT_TRUE(os::SaveShellLink(kLink, {L"D:\\new\\launch.exe", L"D:\\new\\"}));
  os::ShellLink loaded;
  ASSERT_TRUE(os::LoadShellLink(kLink, loaded));
  EXPECT_EQ(loaded.targetPath, L"D:\\new\\launch.exe");
  EXPECT_EQ(loaded.workingDirectory, L"D:\\new\\");
}

TEST_F(ShellLinkTest, MissingLinkOrFolderFails) {
  os::ShellLink link;
  EXPECT_FALSE(os::LoadShellLink(kDesktop + L"\\none.lnk", link));
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
  EXPECT_FALSE(os::SaveShellLink(kDesktop + L"\\gone\\x.lnk", {L"C:\\a.exe", L"C:\\"}));
  EXPECT_EQ(os::GetLastError(), os::kErrorPathNotFound);
}

TEST_F(ShellLinkTest, FileThatIsNoLinkDoesNotLoad) {
  using namespace std::string_literals;
  const std::string contents[] = {
      "",
      "Target=C:\\a.exe\n",
      "<html><body>404 Not Found</body></html>\r\n",
      "\x4c\x00\x00\x00\x01\x14\x02\x00\x00\x00\x00\x00\xc0\x00\x00\x00"s,
      "ZnShellLink 1\nWorkingDirectory=C:\\\n",
  };
  for (const std::string& bytes : contents) {
    SCOPED_TRACE(bytes);
    ASSERT_TRUE(windows_files::Write(kLink, bytes));
    os::ShellLink link{L"kept", L"kept"};
    EXPECT_FALSE(os::LoadShellLink(kLink, link));
    EXPECT_EQ(link.targetPath, L"kept");
  }
}

// A line break cannot smuggle a second target into a link: the save is
// refused (posix, whose links are lines of text), or the link loads back with
// the whole text as its target (Windows, whose links are binary).
TEST_F(ShellLinkTest, PathWithALineBreakCannotAddATarget) {
  const std::wstring target = L"C:\\a.exe\nTarget=C:\\evil.exe";
  if (os::SaveShellLink(kLink, {target, L"C:\\"})) {
    os::ShellLink loaded;
    ASSERT_TRUE(os::LoadShellLink(kLink, loaded));
    EXPECT_EQ(loaded.targetPath, target);
  } else {
    EXPECT_FALSE(os::PathFileExistsW(kLink));
  }
}

}  // namespace
