/*
 * Checks the desktop shortcut helpers, the special folders and the cache-folder notice against
 * LauncherTest's fake drives. The shortcut test ages the link by an hour so that a call with the
 * same target can be seen to leave the file alone, while a new target must be written. Deleting
 * reports false once the link is gone or when the name is null. The notice test writes one notice
 * per edition and then shows that a notice already present is left as it is.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/install_folder.h"
#include "platform/shortcuts.h"
#include "system/cache_folder_notice.h"
#include "system/desktop_shortcut.h"
#include "system/special_paths.h"
#include "support/launcher_test.h"

namespace {

class DesktopTest : public LauncherTest {
 protected:
  // GetDesktopPath has no trailing separator (see SpecialPathsLiveOnDriveC), so one is added
  // before the name and the ".lnk" ending.
  std::wstring LinkPath(const std::wstring& name) { return GetDesktopPath() + L"\\" + name + L".lnk"; }
};

}  // namespace

TEST_F(DesktopTest, ShortcutPointsAtTheTargetAndIsWrittenOnlyWhenItDiffers) {
  const std::wstring link = LinkPath(L"Kordrath");
  EXPECT_TRUE(CreateDesktopShortcut(L"C:\\vexazarnoth\\launch.exe", L"Kordrath"));
  os::ShellLink read;
  ASSERT_TRUE(os::LoadShellLink(link, read));
  EXPECT_EQ(read.targetPath, L"C:\\vexazarnoth\\launch.exe");
  // The working directory is the target's folder, kept with its trailing backslash.
  EXPECT_EQ(read.workingDirectory, L"C:\\vexazarnoth\\");

  const auto native = m_drives.Native(link);
  const auto stamp = std::filesystem::last_write_time(native);
  // Moving the write time back an hour means any rewrite would set a newer time, so comparing with
  // `aged` shows whether the file was touched.
  std::filesystem::last_write_time(native, stamp - std::chrono::hours(1));
  const auto aged = std::filesystem::last_write_time(native);
  EXPECT_TRUE(CreateDesktopShortcut(L"C:\\vexazarnoth\\launch.exe", L"Kordrath"));
  EXPECT_EQ(std::filesystem::last_write_time(native), aged);  // same target: not rewritten

  // A different target must replace the existing link even though one by that name already exists.
  EXPECT_TRUE(CreateDesktopShortcut(L"D:\\moved\\launch.exe", L"Kordrath"));
  ASSERT_TRUE(os::LoadShellLink(link, read));
  EXPECT_EQ(read.targetPath, L"D:\\moved\\launch.exe");

  EXPECT_TRUE(DeleteDesktopShortcut(L"Kordrath"));
  EXPECT_FALSE(std::filesystem::exists(native));
  // Once the link is gone, a second delete reports false.
  EXPECT_FALSE(DeleteDesktopShortcut(L"Kordrath"));
  EXPECT_FALSE(DeleteDesktopShortcut(nullptr));
}

TEST_F(DesktopTest, HallEditionNeverCreatesAShortcut) {
  // With agent 8 in effect, the call returns false and no link file appears under the desktop.
  UseAgent(8);
  EXPECT_FALSE(CreateDesktopShortcut(L"C:\\qqmorvzn\\launch.exe", L"Morvane"));
  EXPECT_FALSE(std::filesystem::exists(m_drives.Native(LinkPath(L"Morvane"))));
}

TEST_F(DesktopTest, SpecialPathsLiveOnDriveC) {
  EXPECT_EQ(GetCommonAppDataPath(), L"C:\\ProgramData\\");
  EXPECT_EQ(GetDesktopPath().rfind(L"C:\\Users\\", 0), 0u);
  // The last character is the final letter of "Desktop", which shows that no separator follows it.
  EXPECT_EQ(GetDesktopPath().back(), L'p');  // "...\Desktop", no trailing separator
  const std::wstring moduleDir = GetModuleDirectory();
  ASSERT_FALSE(moduleDir.empty());
  EXPECT_EQ(moduleDir.back(), L'\\');
}

TEST_F(DesktopTest, CacheNoticeIsWrittenOnceInTheEditionsLanguageWithCrLf) {
  const struct {
    int agent;
    const wchar_t* fileName;
    const wchar_t* text;
  } cases[] = {
      {2, L"《Kordrath》缓存目录.txt",
       L"这个目录是《Kordrath》缓存文件目录哦^_^\r\n不要移动和删除这个目录的文件，不然会让游戏加载变慢哦。"},
      {201, L"《Drevelsaga》캐시목록.txt",
       L"이 폴더는《Drevelsaga》캐시파일이 저장되어있습니다^_^\r\n이동 혹은 삭제하면 게임 로딩시간이 길어질수 있습니다."},
  };
  for (const auto& c : cases) {
    // Each row switches the agent, and with it the install folder the notice goes into, its file
    // name and its text; the expected bytes are the UTF-8 of the text, CR LF included.
    UseAgent(c.agent);
    WriteCacheFolderNotice();
    const auto path = m_drives.Native(GetInstallFolder() + c.fileName);
    EXPECT_EQ(ReadFileBytes(path), Utf8(c.text)) << c.agent;
  }
  // Agent 2's install folder is C:\Zarnoth\, so this path is the notice that was just written;
  // replacing its contents shows that a second call does not rewrite an existing notice.
  UseAgent(2);
  const auto path = m_drives.Native(L"C:\\Zarnoth\\《Kordrath》缓存目录.txt");
  WriteFileBytes(path, "player's own text");
  WriteCacheFolderNotice();
  EXPECT_EQ(ReadFileBytes(path), "player's own text");
}
