// Private-profile behaviour the launcher relies on beyond the recorded cases:
// its settings file's limits, files it did not write itself, and several
// processes writing the same file at once.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/private_profile.h"
#include "support/temp_drive_root.h"
#include "support/wine.h"
#include "windows_file_helpers.h"

namespace {

using namespace std::string_literals;

// Every test starts without this folder, because SetUp asserts that creating it succeeds; so no
// test sees a LaunchData.txt left by another.
const std::wstring kFolder = L"C:\\ProgramData\\Zarnoth";
const std::wstring kFile = kFolder + L"\\LaunchData.txt";

class PrivateProfileTest : public DriveRootTest {
 protected:
  void SetUp() override {
    // Windows has the folder already; a fresh posix drive root does not.
    ASSERT_TRUE(os::CreateDirectoryW(L"C:\\ProgramData") || os::GetLastError() == os::kErrorAlreadyExists);
    // Unlike the parent folder, an existing kFolder fails this assert, so each test depends on
    // getting a drive root where the folder is still absent.
    ASSERT_TRUE(os::CreateDirectoryW(kFolder));
  }

  // The size is the buffer size in characters and is passed straight through. The returned count
  // must equal the characters delivered, so a 300-character value read with size 259 must return
  // 258.
  static std::wstring Read(const std::wstring& section, const std::wstring& key,
                           uint32_t size = 260, const std::wstring& defaultValue = L"") {
    std::wstring value;
    const uint32_t returned =
        os::GetPrivateProfileStringW(section, key, defaultValue, value, size, kFile);
    // EXPECT rather than ASSERT, so a count mismatch is reported and the value still goes back to
    // the caller for its own check.
    EXPECT_EQ(returned, value.size());
    return value;
  }

  // A std::nullopt value is passed through unchanged, which is how
  // DeletingFromMissingFileCreatesNoFile asks for a key to be deleted.
  static bool Write(const std::wstring& section, const std::wstring& key,
                    const std::optional<std::wstring>& value) {
    return os::WritePrivateProfileStringW(section, key, value, kFile);
  }

  // Tests compare the exact bytes, CRLF line ends included. "<no file>" turns a missing file into
  // a readable mismatch instead of an empty string.
  static std::string FileBytes() { return windows_files::Read(kFile).value_or("<no file>"); }
};

// The value is 300 characters cycling a to z, so a cut in the wrong place shows as a different
// letter. A buffer of size n holds at most n-1 characters: 259 gives 258, and 1 gives none. Size 0
// also yields empty text rather than failing, and a size far above the length returns all 300.
TEST_F(PrivateProfileTest, LongValueReadWithSize259GivesItsFirst258Characters) {
  std::wstring path;
  for (int i = 0; i < 300; ++i) path += static_cast<wchar_t>(L'a' + i % 26);
  ASSERT_TRUE(Write(L"2", L"Path", path));
  EXPECT_EQ(Read(L"2", L"Path", 259), path.substr(0, 258));
  EXPECT_EQ(Read(L"2", L"Path", 1), L"");
  EXPECT_EQ(Read(L"2", L"Path", 0), L"");
  EXPECT_EQ(Read(L"2", L"Path", 100000), path);
}

TEST_F(PrivateProfileTest, SectionsOfTwoAgentsKeepTheirValuesApart) {
  ASSERT_TRUE(Write(L"2", L"Path", L"C:\\two\\"));
  ASSERT_TRUE(Write(L"3", L"Path", L"C:\\three\\"));
  ASSERT_TRUE(Write(L"2", L"Path", L"C:\\two again\\"));
  EXPECT_EQ(Read(L"2", L"Path"), L"C:\\two again\\");
  EXPECT_EQ(Read(L"3", L"Path"), L"C:\\three\\");
  // Sections stay in the order they were first written. The third write replaced Path inside [2]
  // rather than appending a second Path line, and every line ends in CRLF.
  EXPECT_EQ(FileBytes(), "[2]\r\nPath=C:\\two again\\\r\n[3]\r\nPath=C:\\three\\\r\n");
}

TEST_F(PrivateProfileTest, EmptyValueKeepsTheKeyAndHidesTheDefault) {
  ASSERT_TRUE(Write(L"2", L"CmdLine", L"openid=1"));
  ASSERT_TRUE(Write(L"2", L"CmdLine", L""));
  // An empty value keeps the key as "CmdLine=" instead of removing it. Because the key still
  // exists, the read below returns empty text and not the default.
  EXPECT_EQ(FileBytes(), "[2]\r\nCmdLine=\r\n");
  EXPECT_EQ(Read(L"2", L"CmdLine", 259, L"fallback"), L"");
}

TEST_F(PrivateProfileTest, DefaultIsGivenWithoutTrailingSpacesAndCut) {
  ASSERT_TRUE(Write(L"2", L"Path", L"x"));
  // Trailing blanks of the default are dropped but leading ones are kept: "  dflt  " reads as "
  // dflt". With size 3 the default is cut like a value, to two characters, "df".
  EXPECT_EQ(Read(L"2", L"Missing", 260, L"  dflt  "), L"  dflt");
  EXPECT_EQ(Read(L"2", L"Missing", 3, L"dflt"), L"df");
}

TEST_F(PrivateProfileTest, MissingFileOrFolderReadsTheDefaultAndSaysWhy) {
  struct Case {
    std::wstring file;
    uint32_t error;
  };
  const Case cases[] = {{kFolder + L"\\missing.txt", os::kErrorFileNotFound},
                        {kFolder + L"\\no folder\\missing.txt", os::kErrorPathNotFound}};
  for (const Case& c : cases) {
    // SCOPED_TRACE takes narrow text, so the wide path is narrowed one character at a time, which
    // keeps these ASCII paths readable.
    SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
    std::wstring value;
    // 4 is the length of "dflt": the default is delivered even when the file cannot be opened.
    // Only the last error tells a missing file from a missing folder.
    EXPECT_EQ(os::GetPrivateProfileStringW(L"2", L"Path", L"dflt", value, 260, c.file), 4u);
    EXPECT_EQ(value, L"dflt");
    EXPECT_EQ(os::GetLastError(), c.error);
  }
}

TEST_F(PrivateProfileTest, WriteIntoMissingFolderFailsWithPathNotFound) {
  EXPECT_FALSE(os::WritePrivateProfileStringW(L"2", L"Path", L"x", kFolder + L"\\gone\\a.ini"));
  EXPECT_EQ(os::GetLastError(), os::kErrorPathNotFound);
  // The failed write must not create the missing folder on its way.
  EXPECT_FALSE(os::PathFileExistsW(kFolder + L"\\gone"));
}

TEST_F(PrivateProfileTest, ReadOnlyFileIsNotChanged) {
  ASSERT_TRUE(Write(L"2", L"Path", L"old"));
  ASSERT_TRUE(os::SetFileAttributesW(kFile, os::kFileAttributeReadonly));
  EXPECT_FALSE(Write(L"2", L"Path", L"new"));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  // The value read after the refused write is still the one written before the file became
  // read-only.
  EXPECT_EQ(Read(L"2", L"Path"), L"old");
}

// The replacement is written beside the file first; its name must fit too.
// (The whole path stays within MAX_PATH, as Windows requires.)
TEST_F(PrivateProfileTest, FileWithTheLongestNameCanBeWritten) {
  // 3 + 240 + 4 = 247 characters of path.
  const std::wstring file = L"C:\\" + std::wstring(240, L'n') + L".ini";
  ASSERT_TRUE(os::WritePrivateProfileStringW(L"2", L"Path", L"a", file));
  // The first write creates the file. Only this second write has an existing file to replace, so
  // it is the one that needs the neighbouring name.
  ASSERT_TRUE(os::WritePrivateProfileStringW(L"2", L"Path", L"b", file));
  std::wstring value;
  os::GetPrivateProfileStringW(L"2", L"Path", L"", value, 260, file);
  EXPECT_EQ(value, L"b");
}

TEST_F(PrivateProfileTest, DeletingFromMissingFileCreatesNoFile) {
  // Deleting from a file that does not exist still counts as success, and no empty file may be
  // left behind.
  EXPECT_TRUE(Write(L"2", L"Path", std::nullopt));
  EXPECT_FALSE(os::PathFileExistsW(kFile));
}

TEST_F(PrivateProfileTest, AttributesOfTheFileSurviveAWrite) {
  ASSERT_TRUE(Write(L"2", L"Path", L"old"));
  ASSERT_TRUE(os::SetFileAttributesW(kFile, os::kFileAttributeHidden));
  ASSERT_TRUE(Write(L"2", L"Path", L"new"));
  // The mask checks only the hidden bit, so other attributes the system adds on a write do not
  // matter.
  EXPECT_EQ(os::GetFileAttributesW(kFile) & os::kFileAttributeHidden, os::kFileAttributeHidden);
}

// A write of Pos into [2] changes that one place: bytes that are not valid
// text, comments, blank lines and a later section of the same name stay as
// they were.
TEST_F(PrivateProfileTest, UntouchedLinesKeepTheirBytes) {
  // Wine writes the whole file anew from what it parsed (blank lines,
  // blanks around names and what follows a NUL byte are lost); Windows keeps
  // the lines it does not change.
  if (RunsUnderWine()) GTEST_SKIP() << "Wine rewrites every line of the file";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // In each case Pos=1 is appended after the last line of the first [2] section, ahead of any
  // blank line and of the next section. Lines that ended in a bare LF come back with CRLF. The s
  // suffix on the NUL case keeps the bytes after the embedded NUL, which a plain literal would
  // drop.
  const Case cases[] = {
      {"invalid UTF-8", "[2]\r\nx=\xff\xc3(\r\n", "[2]\r\nx=\xff\xc3(\r\nPos=1\r\n"},
      {"blanks and comments", "; head\r\n\r\n[2]\n  Path = a  \n\n[3]\nPos=b\n",
       "; head\r\n\r\n[2]\r\n  Path = a  \r\nPos=1\r\n\r\n[3]\r\nPos=b\r\n"},
      {"NUL bytes", "[2]\r\nx=a\0b\r\n"s, "[2]\r\nx=a\0b\r\nPos=1\r\n"s},
      {"second section of the same name", "[2]\r\nPath=a\r\n[2]\r\nPos=b\r\n",
       "[2]\r\nPath=a\r\nPos=1\r\n[2]\r\nPos=b\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the whole file with its own starting bytes, so no case depends on what
    // an earlier one left.
    ASSERT_TRUE(windows_files::Write(kFile, c.before));
    ASSERT_TRUE(Write(L"2", L"Pos", L"1"));
    EXPECT_EQ(FileBytes(), c.after);
  }
}

TEST_F(PrivateProfileTest, Utf16FileTakesCharactersBeyondTheBasicPlane) {
  // The literal is split because a hex escape runs on through hex digits, so "\x002" would be read
  // as one character. The s suffix keeps the zero bytes. The file holds the UTF-16LE byte-order
  // mark FF FE followed by "[2]".
  ASSERT_TRUE(windows_files::Write(kFile, "\xff\xfe[\x00" "2\x00]\x00"s));
  ASSERT_TRUE(Write(L"2", L"Pos", L"\U0001F600"));
  // U+1F600 becomes the surrogate pair D83D DE00, stored little-endian as 3D D8 00 DE. The new
  // line uses the file's existing UTF-16 encoding, CR LF included.
  EXPECT_EQ(FileBytes(), "\xff\xfe[\x00" "2\x00]\x00\r\x00\n\x00"
                         "P\x00o\x00s\x00=\x00\x3d\xd8\x00\xde\r\x00\n\x00"s);
  EXPECT_EQ(Read(L"2", L"Pos"), L"\U0001F600");
}

// A UTF-16 file, so that the names survive whatever the ANSI code page (a
// new file is written in that code page, which on Windows lacks Cyrillic).
TEST_F(PrivateProfileTest, NonAsciiNamesMatchWithoutRegardToCase) {
  // The file holds nothing but the UTF-16LE byte-order mark, so the write below goes into a UTF-16
  // file.
  ASSERT_TRUE(windows_files::Write(kFile, "\xff\xfe"));
  ASSERT_TRUE(Write(L"Ünïcode", L"Ключ", L"value"));
  EXPECT_EQ(Read(L"Ünïcode", L"Ключ"), L"value");
  // Wine compares names without regard to case for ASCII letters only.
  if (RunsUnderWine()) GTEST_SKIP() << "Wine matches only ASCII letters of names without regard to case";
  EXPECT_EQ(Read(L"üNÏCODE", L"КЛЮЧ"), L"value");
  EXPECT_EQ(Read(L"ÜNÏCODE", L"ключ"), L"value");
}

TEST_F(PrivateProfileTest, BinaryGarbageNeitherCrashesNorHidesNewKeys) {
  // The fixed seed gives the same 64 KiB of garbage on every run, so a failure can be reproduced.
  std::mt19937 random(20261212);
  std::string garbage(64 * 1024, '\0');
  for (char& byte : garbage) byte = static_cast<char>(random() & 0xFF);
  ASSERT_TRUE(windows_files::Write(kFile, garbage));

  std::wstring value;
  // The result is ignored: this read only has to return without crashing on the garbage.
  os::GetPrivateProfileStringW(L"2", L"Path", L"", value, 260, kFile);
  ASSERT_TRUE(Write(L"zn-section", L"zn-key", L"written"));
  EXPECT_EQ(Read(L"zn-section", L"zn-key"), L"written");
}

TEST_F(PrivateProfileTest, VeryLongValueRoundTrips) {
  const std::wstring value(1 << 20, L'v');
  ASSERT_TRUE(Write(L"2", L"Big", value));
  // Writing a second key makes the writer parse and rewrite a file that already holds a line of
  // over a million characters.
  ASSERT_TRUE(Write(L"2", L"After", L"small"));
  // One buffer slot goes to the terminator, so size + 1 is the smallest size that returns all 1 <<
  // 20 = 1048576 characters.
  EXPECT_EQ(Read(L"2", L"Big", static_cast<uint32_t>(value.size() + 1)), value);
  EXPECT_EQ(Read(L"2", L"After"), L"small");
}

constexpr int kKeysPerWriter = 40;

// Each value is the section name followed by the index, for example "first7" for Key7. An ASSERT
// failure here returns only from this helper.
void WriteKeys(const std::wstring& section) {
  for (int i = 0; i < kKeysPerWriter; ++i) {
    ASSERT_TRUE(os::WritePrivateProfileStringW(section, L"Key" + std::to_wstring(i),
                                               section + std::to_wstring(i), kFile));
  }
}

void ExpectAllKeys(const std::wstring& section) {
  for (int i = 0; i < kKeysPerWriter; ++i) {
    std::wstring value;
    // With an empty default, a lost key reads as empty text and is reported with its index.
    os::GetPrivateProfileStringW(section, L"Key" + std::to_wstring(i), L"", value, 260, kFile);
    EXPECT_EQ(value, section + std::to_wstring(i)) << "key " << i;
  }
}

// Both threads read, change and rewrite the same file. A key lost because one rewrite overwrote
// the other's shows up as an empty value in ExpectAllKeys.
TEST_F(PrivateProfileTest, ConcurrentThreadsLoseNoKey) {
  std::thread first([] { WriteKeys(L"first"); });
  std::thread second([] { WriteKeys(L"second"); });
  first.join();
  second.join();
  ExpectAllKeys(L"first");
  ExpectAllKeys(L"second");
}

#ifndef _WIN32
// A second writer process made by fork(), which only posix has.
TEST_F(PrivateProfileTest, ConcurrentProcessesLoseNoKey) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports a failed write only through its exit code 1. It leaves with _exit, so it
  // never runs the test framework's shutdown in the forked copy.
  if (child == 0) {
    for (int i = 0; i < kKeysPerWriter; ++i) {
      if (!os::WritePrivateProfileStringW(L"child", L"Key" + std::to_wstring(i),
                                          L"child" + std::to_wstring(i), kFile)) {
        ::_exit(1);
      }
    }
    ::_exit(0);
  }
  WriteKeys(L"parent");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The parent checks the child's exit status as well as its keys, because the child's failures
  // cannot reach the parent's test results.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ExpectAllKeys(L"parent");
  ExpectAllKeys(L"child");
}

#endif

}  // namespace
