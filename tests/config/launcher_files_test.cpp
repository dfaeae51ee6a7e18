// Which names from a server may become a file of the install folder.
#include <gtest/gtest.h>

#include <string>

#include "config/launcher_files.h"
#include "support/launcher_test.h"

// Each case pairs a name with whether it is a plain file name and whether it belongs to the
// launcher. Plain names exclude empty and dot names, separators, drive prefixes, wildcards, a
// trailing dot or blank, control characters, device names even with an extension, and names over
// 255 characters. "compact.zip" shows that a bare "com" prefix is allowed.
TEST(LauncherFilesTest, OnlyPlainNamesThatAreNotOursAreAcceptable) {
  const struct {
    std::wstring name;
    bool plain;
    bool ours;
  } cases[] = {
      {L"zn.zip", true, false},
      {L"zn_1.2.zip", true, false},
      {L"launch.txt", true, false},
      {L"游戏.zip", true, false},
      {L"", false, false},
      {L".", false, false},
      {L"..", false, false},
      {L"..\\Users\\player\\savegame.dat", false, false},
      {L"../etc/passwd", false, false},
      {L"C:zn.zip", false, false},
      {L"D:\\zn.zip", false, false},
      {L"zn?.zip", false, false},
      {L"zn.zip.", false, false},
      {L"zn.zip ", false, false},
      {L"zn\tzip", false, false},
      {L"NUL", false, false},
      {L"com1.zip", false, false},
      {L"compact.zip", true, false},
      {std::wstring(255, L'a'), true, false},
      {std::wstring(256, L'a'), false, false},
      {L"launch.exe", true, true},
      {L"LAUNCH.EXE", true, true},
      {L"launchBin.exe", true, true},
      {L"launchbin7.exe", true, true},
      {L"launch.exe.bak", true, true},
      {L"launch.exe.runtemp", true, true},
      {L"znTemp.exe", true, true},
      {L"zn.ini", true, true},
      {L"ZNTEMO.INI", true, true},
      {L"launchTemp.ini", true, true},
      {L"launch.ini", true, true},
      {L"launchlog.txt", true, true},
      {L"LaunchData.txt", true, true},
      {L"znStaging", true, true},
      {L"znArchive.resume", true, true},
      {L"ZNARCHIVE.RESUME", true, true},
      {L"znArchive.resume.temp", true, true},
  };
  for (const auto& c : cases) {
    const std::string label = Utf8(c.name);
    EXPECT_EQ(IsPlainFileName(c.name), c.plain) << label;
    // The launcher's own names match in any case and include suffixed forms such as
    // "launch.exe.bak", "launchbin7.exe" and "znArchive.resume.temp".
    EXPECT_EQ(IsLauncherOwnFile(c.name), c.ours) << label;
    // A server name is acceptable exactly when it is plain and not the launcher's own.
    EXPECT_EQ(IsAcceptableServerFileName(c.name), c.plain && !c.ours) << label;
  }
}
