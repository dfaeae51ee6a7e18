// How the posix backend maps Windows names onto Linux: drive folders under
// the drive root, Z: for "/", letter case resolved against what exists, and
// the native traces of the emulated Windows rules.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/directory_search.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/posix/native_paths.h"
#include "platform/special_folders.h"
#include "support/temp_drive_root.h"
#include "windows_file_helpers.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  // Saves the old value only when the variable was set; a null value unsets it for the test.
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_previous = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  // Puts the saved value back, or unsets a variable that was absent, so nothing set here reaches
  // later tests.
  ~ScopedEnvironment() {
    if (m_previous) {
      ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    } else {
      ::unsetenv(m_name.c_str());
    }
  }
  // Not copyable, so one saved value is restored exactly once.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_previous;
};

// One mapping case; label becomes the parameterised test's name suffix, so it must be a valid test
// name.
struct MappingCase {
  const char* label;
  std::wstring windows;
  std::string underRoot;  // the native path below the drive root, or absolute when it starts with '/'
};

class PathMappingTest : public DriveRootTest, public ::testing::WithParamInterface<MappingCase> {
 protected:
  std::string Expected() const {
    const std::string& path = GetParam().underRoot;
    // A relative case is joined to the drive root with '/', e.g. root /tmp/r and "c/Games/zn.exe"
    // give "/tmp/r/c/Games/zn.exe"; an absolute one (the Z: cases) is used as is. front() needs a
    // non-empty path, which every case has.
    return path.front() == '/' ? path : m_drives.root().string() + "/" + path;
  }
};

TEST_P(PathMappingTest, WindowsNameBecomesTheNativePath) {
  EXPECT_EQ(os::posix::ToNativePath(GetParam().windows), Expected());
}

INSTANTIATE_TEST_SUITE_P(
    Names, PathMappingTest,
    ::testing::Values(MappingCase{"DriveC", L"C:\\Games\\zn.exe", "c/Games/zn.exe"},
                      MappingCase{"LowerCaseLetterAndSlashes", L"c:/Games/zn.exe", "c/Games/zn.exe"},
                      MappingCase{"DriveRootKeepsItsSeparator", L"C:\\", "c/"},
                      MappingCase{"TrailingSeparatorKept", L"D:\\folder\\", "d/folder/"},
                      MappingCase{"NamesUnchanged", L"C:\\a b\\\u00fc \u540d.txt", "c/a b/\u00fc \u540d.txt"},
                      MappingCase{"LinuxRoot", L"Z:\\", "/"},
                      MappingCase{"LinuxFolder", L"Z:\\usr\\bin", "/usr/bin"},
                      MappingCase{"LengthPrefixIgnored", L"\\\\?\\C:\\long", "c/long"}),
    [](const auto& info) { return std::string(info.param.label); });

// "." and ".." are resolved by the text, as Windows does, and ".." at a
// drive's root stays there: never into the drive root or the Linux file system.
INSTANTIATE_TEST_SUITE_P(
    Dots, PathMappingTest,
    ::testing::Values(MappingCase{"DotDotAtTheDriveRoot", L"C:\\..\\x", "c/x"},
                      MappingCase{"DotDotsAboveTheDriveRoot", L"C:\\..\\..\\etc\\passwd", "c/etc/passwd"},
                      MappingCase{"DotDotsWithSlashes", L"c:/../../../etc/passwd", "c/etc/passwd"},
                      MappingCase{"DotDotAfterTheDrive", L"C:..\\x", "c/x"},
                      MappingCase{"ClimbOutOfAFolderThenAbove", L"C:\\Games\\..\\..\\zn.exe", "c/zn.exe"},
                      MappingCase{"DotDotOfAMissingFolder", L"D:\\missing\\..\\x", "d/x"},
                      MappingCase{"DotDotAtTheEnd", L"C:\\a\\b\\..", "c/a"},
                      MappingCase{"DotDotKeepsTheTrailingSeparator", L"D:\\a\\b\\..\\", "d/a/"},
                      MappingCase{"DotsDropped", L"C:\\.\\Games\\.\\zn.exe", "c/Games/zn.exe"},
                      MappingCase{"LengthPrefixedDotDots", L"\\\\?\\C:\\..\\..\\x", "c/x"},
                      MappingCase{"DotDotAtTheLinuxRoot", L"Z:\\..\\etc", "/etc"}),
    [](const auto& info) { return std::string(info.param.label); });

// The link leads outside drive C; resolving ".." through the file system would land beside deep,
// while resolving it by the text gives C:\x.
TEST_F(DriveRootTest, DotDotAfterALinkedFolderStaysOnTheDrive) {
  fs::create_directories(m_drives.root() / "outside" / "deep");
  fs::create_directories(m_drives.root() / "c");
  fs::create_directory_symlink(m_drives.root() / "outside" / "deep", m_drives.root() / "c" / "link");
  EXPECT_EQ(os::posix::ToNativePath(L"C:\\link\\..\\x"), (m_drives.root() / "c/x").string());
}

// Changes the process's current folder for one test and puts the old one back.
class ScopedCurrentFolder {
 public:
  // Saves the current folder before changing it; current_path throws when the folder is missing,
  // so the test creates it first.
  explicit ScopedCurrentFolder(const fs::path& folder) : m_previous(fs::current_path()) {
    fs::current_path(folder);
  }
  // Restores the saved folder when the test ends, even after a failed assertion.
  ~ScopedCurrentFolder() { fs::current_path(m_previous); }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  fs::path m_previous;
};

// The current folder sits one level below the root of drive C.
TEST_F(DriveRootTest, RelativeAndRootedDotDotsStayOnTheCurrentDrive) {
  fs::create_directories(m_drives.root() / "c" / "Zarnoth");
  ScopedCurrentFolder inside(m_drives.root() / "c" / "Zarnoth");
  const std::string drive = (m_drives.root() / "c").string();
  // ".." from that folder reaches C:\x.
  EXPECT_EQ(os::posix::ToNativePath(L"..\\x"), drive + "/x");
  // Extra ".." steps stop at the drive's root, so this is C:\etc\passwd, never the Linux /etc.
  EXPECT_EQ(os::posix::ToNativePath(L"..\\..\\..\\etc\\passwd"), drive + "/etc/passwd");
  EXPECT_EQ(os::posix::ToNativePath(L".\\zn.exe"), drive + "/Zarnoth/zn.exe");
  // A leading backslash is rooted on the current drive, and its ".." steps stop there too.
  EXPECT_EQ(os::posix::ToNativePath(L"\\..\\..\\etc\\passwd"), drive + "/etc/passwd");
  EXPECT_EQ(os::posix::ToNativePath(L"zn.exe"), "zn.exe") << "a plain relative name stays relative";
}

// The reverse mapping: a native path gets its Windows name.
class NativeNameTest : public DriveRootTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(NativeNameTest, NativePathGetsItsWindowsName) {
  const std::string& path = GetParam().underRoot;
  const std::string native = path.front() == '/' ? path : m_drives.root().string() + "/" + path;
  // "<root>" marks a native path outside any drive folder; it is named as Z: plus the whole native
  // path, e.g. /tmp/r/cc/x becomes Z:\tmp\r\cc\x.
  const std::wstring expected = GetParam().windows == L"<root>"
                                    ? L"Z:" + fs::path(native).make_preferred().wstring()
                                    : GetParam().windows;
  std::wstring withBackslashes = expected;
  // make_preferred keeps '/' on Linux, so every expected name gets its backslashes here.
  for (auto& c : withBackslashes) {
    if (c == L'/') c = L'\\';
  }
  EXPECT_EQ(os::posix::FromNativePath(native), withBackslashes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NativeNameTest,
    ::testing::Values(MappingCase{"DriveFile", L"C:\\Games\\zn.exe", "c/Games/zn.exe"},
                      MappingCase{"DriveFolderItself", L"C:\\", "c"},
                      MappingCase{"OtherDrive", L"Y:\\x", "y/x"},
                      MappingCase{"LinuxRoot", L"Z:\\", "/"},
                      MappingCase{"LinuxFile", L"Z:\\etc\\hostname", "/etc/hostname"},
                      // Only one-letter folders a..y are drives; z would hide the Linux root.
                      MappingCase{"TwoLetterFolder", L"<root>", "cc/x"},
                      MappingCase{"FolderZ", L"<root>", "z/x"},
                      MappingCase{"UpperCaseFolder", L"<root>", "C/x"}),
    [](const auto& info) { return std::string(info.param.label); });

// Existing components take the case stored on disk (Folder, File.txt); from the first missing one
// on, the given case is kept, even below a file.
TEST_F(DriveRootTest, ExistingComponentsTakeTheirStoredCase) {
  fs::create_directories(m_drives.root() / "c" / "Folder");
  windows_files::Write(L"C:\\Folder\\File.txt", "x");
  EXPECT_EQ(os::posix::ToNativePath(L"C:\\FOLDER\\file.TXT\\missing\\Part"),
            (m_drives.root() / "c/Folder/File.txt/missing/Part").string());
}

// Two entries differ only in case, so no stored case is chosen and each lookup keeps its own
// spelling.
TEST_F(DriveRootTest, AmbiguousCaseMatchKeepsTheGivenName) {
  fs::create_directories(m_drives.root() / "c" / "Dup");
  fs::create_directories(m_drives.root() / "c" / "DUP");
  EXPECT_EQ(os::posix::ToNativePath(L"C:\\dup\\x"), (m_drives.root() / "c/dup/x").string());
  EXPECT_EQ(os::posix::ToNativePath(L"C:\\DUP\\x"), (m_drives.root() / "c/DUP/x").string());
}

TEST_F(DriveRootTest, NameThatIsNotUtf8SurvivesTheRoundTrip) {
  // Bytes 0xff and 0xfe are not valid UTF-8; the Windows name made from them must still map back
  // to exactly these bytes.
  const std::string native = (m_drives.root() / "c").string() + "/bad\xff\xfe.txt";
  std::ofstream(native) << "x";
  const std::wstring windows = os::posix::FromNativePath(native);
  EXPECT_EQ(os::posix::ToNativePath(windows), native);
  // The file API also finds the file through that name: one byte, "x".
  EXPECT_EQ(os::GetFileSize(windows), 1);
}

TEST(DriveRootLocation, ComesFromTheEnvironmentOnEveryCall) {
  // A trailing slash is dropped from the variable's value.
  ScopedEnvironment root("ZN_DRIVE_ROOT", "/srv/drives/");
  EXPECT_EQ(os::posix::DriveRoot(), "/srv/drives");
  EXPECT_EQ(os::posix::ToNativePath(L"E:\\x"), "/srv/drives/e/x");
  ::setenv("ZN_DRIVE_ROOT", "/other", 1);
  // The variable was changed without a guard; the next call reads it anew, and the scoped guard
  // still restores the original at the end.
  EXPECT_EQ(os::posix::DriveRoot(), "/other");
}

// With no drive root set, XDG_DATA_HOME decides; without it, HOME's .local/share is used, both
// with the same folder name added.
TEST(DriveRootLocation, DefaultsToThePerUserDataFolder) {
  ScopedEnvironment root("ZN_DRIVE_ROOT", nullptr);
  {
    ScopedEnvironment data("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(os::posix::DriveRoot(), "/data/home/zarnoth-drives");
  }
  // The inner scope has already put XDG_DATA_HOME back; this one unsets it so HOME is used.
  ScopedEnvironment data("XDG_DATA_HOME", nullptr);
  ScopedEnvironment home("HOME", "/home/player");
  EXPECT_EQ(os::posix::DriveRoot(), "/home/player/.local/share/zarnoth-drives");
}

// cc has two letters and z would hide the Linux root, so neither is a drive, and e is a file; Z:
// appears once, last, and every entry has three characters like C:\.
TEST_F(DriveRootTest, OnlyOneLetterFoldersAreDrives) {
  fs::create_directories(m_drives.root() / "cc");
  fs::create_directories(m_drives.root() / "z");
  std::ofstream(m_drives.root() / "e") << "a file, not a drive";
  const auto drives = os::GetLogicalDriveStringsW();
  EXPECT_EQ(std::count(drives.begin(), drives.end(), L"Z:\\"), 1);
  EXPECT_EQ(drives.back(), L"Z:\\");
  EXPECT_EQ(std::count(drives.begin(), drives.end(), L"E:\\"), 0);
  for (const auto& drive : drives) EXPECT_EQ(drive.size(), 3u);
  // A letter with no drive folder is reported as having no root folder.
  EXPECT_EQ(os::GetDriveTypeW(L"E:\\"), os::kDriveNoRootDir);
  EXPECT_EQ(os::GetDriveTypeW(L"Z:\\"), os::kDriveFixed);
}

// A drive root that does not exist leaves only Z:, and C: then has no root folder.
TEST(DriveRootLocation, MissingRootHasOnlyTheLinuxDrive) {
  ScopedEnvironment root("ZN_DRIVE_ROOT", "/nonexistent/zn-drive-root");
  EXPECT_EQ(os::GetLogicalDriveStringsW(), std::vector<std::wstring>{L"Z:\\"});
  EXPECT_EQ(os::GetDriveTypeW(L"C:\\"), os::kDriveNoRootDir);
}

// Asking for a special folder creates it on disk under a root that did not exist yet; USER gives
// the user folder's name.
TEST_F(DriveRootTest, SpecialFoldersAreCreatedUnderAFreshRoot) {
  const fs::path fresh = m_drives.root() / "fresh";
  ScopedEnvironment root("ZN_DRIVE_ROOT", fresh.c_str());
  ScopedEnvironment user("USER", "alice");
  EXPECT_EQ(os::SHGetFolderPathW(os::SpecialFolder::Desktop), L"C:\\Users\\alice\\Desktop");
  EXPECT_TRUE(fs::is_directory(fresh / "c/Users/alice/Desktop"));
  os::SHGetFolderPathW(os::SpecialFolder::CommonAppData);
  EXPECT_TRUE(fs::is_directory(fresh / "c/ProgramData"));
}

// Read-only becomes the clearing of all three write bits, even combined with hidden; setting
// normal gives the owner write permission back.
TEST_F(DriveRootTest, ReadOnlyIsTheMissingWritePermission) {
  ASSERT_TRUE(windows_files::Write(L"C:\\ro.txt", "x"));
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\ro.txt", os::kFileAttributeReadonly | os::kFileAttributeHidden));
  const fs::perms perms = fs::status(m_drives.root() / "c/ro.txt").permissions();
  EXPECT_EQ(perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
            fs::perms::none);
  ASSERT_TRUE(os::SetFileAttributesW(L"C:\\ro.txt", os::kFileAttributeNormal));
  EXPECT_NE(fs::status(m_drives.root() / "c/ro.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

// Links show the reparse-point flag, with the directory flag for a folder link, in both attributes
// and search results.
TEST_F(DriveRootTest, SymbolicLinksAreReparsePointsRemovedThemselves) {
  ASSERT_TRUE(os::CreateDirectoryW(L"C:\\target"));
  ASSERT_TRUE(windows_files::Write(L"C:\\target\\kept.txt", "kept"));
  fs::create_directory_symlink(m_drives.root() / "c/target", m_drives.root() / "c/folder-link");
  fs::create_symlink(m_drives.root() / "c/target/kept.txt", m_drives.root() / "c/file-link");

  EXPECT_EQ(os::GetFileAttributesW(L"C:\\folder-link"),
            os::kFileAttributeReparsePoint | os::kFileAttributeDirectory);
  EXPECT_EQ(os::GetFileAttributesW(L"C:\\file-link"), os::kFileAttributeReparsePoint);

  os::FindData data;
  auto search = os::FindFirstFileW(L"C:\\folder-link", data);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(data.attributes, os::kFileAttributeReparsePoint | os::kFileAttributeDirectory);

  // Removing the links must delete only the links, so the target file keeps its contents; the
  // trailing backslash on the folder link is accepted.
  EXPECT_TRUE(os::RemoveDirectoryW(L"C:\\folder-link\\"));
  EXPECT_TRUE(os::DeleteFileW(L"C:\\file-link"));
  // symlink_status looks at the link itself, so a dangling link would still count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_drives.root() / "c/folder-link")));
  EXPECT_EQ(windows_files::Read(L"C:\\target\\kept.txt"), "kept");
}

// Unknown mode letters fail with invalid parameter, even when the mode starts with w, and no file
// is created.
TEST_F(DriveRootTest, WFOpenRefusesUnknownModeLetters) {
  EXPECT_EQ(os::WFOpen(L"C:\\x.txt", L"wx"), nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorInvalidParameter);
  EXPECT_EQ(os::WFOpen(L"C:\\x.txt", L"q"), nullptr);
  EXPECT_FALSE(fs::exists(m_drives.root() / "c/x.txt"));
}

TEST(ProgramNamesOnLinux, ComeFromProc) {
  // The module name is /proc/self/exe mapped to a Windows name.
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(os::GetModuleFileNameW(), os::posix::FromNativePath(exe));

  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
  std::string arguments;
  // Starts after argv[0]'s terminating NUL and appends each further argument with a leading space,
  // e.g. "prog\0-a\0b\0" gives " -a b".
  for (size_t start = bytes.find('\0') + 1; start < bytes.size();) {
    const size_t end = bytes.find('\0', start);
    arguments += " " + bytes.substr(start, end - start);
    start = end + 1;
  }
  const std::wstring commandLine = os::GetCommandLineW();
  // Only the tail of the command line is checked, so the form of the program name in front of it
  // does not matter.
  EXPECT_TRUE(commandLine.ends_with(std::wstring(arguments.begin(), arguments.end())));
}

}  // namespace
