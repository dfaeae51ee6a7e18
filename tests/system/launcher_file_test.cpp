// The installed launcher file: which new launchers are trusted, how one takes
// the installed one's place, and how a start mends what a kill left behind.
#include "system/launcher_file.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/hashing.h"
#include "platform/last_error.h"
#include "platform/processes.h"
#include "support/launcher_test.h"

namespace fs = std::filesystem;

namespace {

// A program this system starts: the platform tests' stand-in program.
std::string ProgramBytes() { return ReadFileBytes(fs::path(ZN_BIN_DIR) / "zn-test-child.exe"); }

// The installed launcher, its backup (the same name plus ".bak") and the downloaded replacement
// all sit in one install folder.
constexpr wchar_t kInstalled[] = L"C:\\Zarnoth\\launch.exe";
constexpr wchar_t kBackup[] = L"C:\\Zarnoth\\launch.exe.bak";
constexpr wchar_t kDownloaded[] = L"C:\\Zarnoth\\znTemp.exe";

class LauncherFileTest : public LauncherTest {
 protected:
  void Put(const std::wstring& path, const std::string& bytes) { WriteFileBytes(m_drives.Native(path), bytes); }
  // Returns nullopt for a missing file, so a missing file and an empty one stay apart in the
  // checks.
  std::optional<std::string> Bytes(const std::wstring& path) const {
    if (!fs::exists(m_drives.Native(path))) return std::nullopt;
    return ReadFileBytes(m_drives.Native(path));
  }
  // Counts across the whole log, not just lines written since the test began.
  size_t LogLinesStartingWith(const std::wstring& prefix) const {
    size_t count = 0;
    for (const std::wstring& line : LogLines()) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }
};

// ---- checking a new launcher

struct CheckCase {
  // Each function gets the real program's bytes, so a row can derive its file, its announced size
  // and its announced hash from them.
  const char* label;
  std::function<std::string(const std::string& program)> bytes;
  std::function<std::optional<int64_t>(const std::string& program)> size;     // the announced size
  std::function<std::wstring(const std::string& program)> sha256;             // the announced hash
  // Matched as a substring of m_strReason, so a row pins only the part of the reason it cares
  // about.
  const wchar_t* reasonPart;  // a part of the logged reason; null: accepted
};

// Lets gtest print a failing row by its label instead of dumping the struct.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.label; }

std::string Same(const std::string& program) { return program; }
std::optional<int64_t> NoSize(const std::string&) { return std::nullopt; }
std::optional<int64_t> RealSize(const std::string& program) { return static_cast<int64_t>(program.size()); }
std::wstring NoHash(const std::string&) { return std::wstring(); }
std::wstring RealHash(const std::string& program) { return os::Sha256Hex(program); }

class CheckNewLauncherTest : public LauncherFileTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckNewLauncherTest, AcceptsOnlyACompleteProgramWithTheAnnouncedSizeAndHash) {
  const CheckCase& c = GetParam();
  const std::string program = ProgramBytes();
  // A program far larger than the 100 bytes some rows cut off keeps those rows comparing a nearly
  // complete program.
  ASSERT_GT(program.size(), 4096u);
  Put(kDownloaded, c.bytes(program));

  // NoSize and NoHash give nullopt and an empty hash, and the Program row shows these are accepted
  // as nothing to compare.
  const LauncherCheck check = CheckNewLauncher(kDownloaded, c.size(program), c.sha256(program));
  if (c.reasonPart == nullptr) {
    EXPECT_TRUE(check.m_bAccepted) << Utf8(check.m_strReason);
    EXPECT_EQ(check.m_strReason, L"");
  } else {
    EXPECT_FALSE(check.m_bAccepted);
    EXPECT_NE(check.m_strReason.find(c.reasonPart), std::wstring::npos) << Utf8(check.m_strReason);
  }
}

// The rows show that a hash in capitals is accepted; that a program cut short is rejected as not a
// program (error 193) even with no size announced; that a size mismatch either way is named
// against the announced size; and that changed bytes of the right size fail on SHA-256.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckNewLauncherTest,
    ::testing::Values(
        CheckCase{"Program", Same, NoSize, NoHash, nullptr},
        CheckCase{"ProgramWithItsSizeAndHash", Same, RealSize, RealHash, nullptr},
        CheckCase{"HashInCapitals", Same, NoSize,
                  [](const std::string& p) {
                    std::wstring hash = os::Sha256Hex(p);
                    for (wchar_t& ch : hash) ch = static_cast<wchar_t>(std::towupper(ch));
                    return hash;
                  },
                  nullptr},
        CheckCase{"Empty", [](const std::string&) { return std::string(); }, NoSize, NoHash, L"empty"},
        CheckCase{"HtmlPage",
                  [](const std::string&) { return std::string("<html><body>Service unavailable</body></html>"); },
                  NoSize, NoHash, L"not a program (error 193)"},
        CheckCase{"CutShortWithoutAnnouncedSize", [](const std::string& p) { return p.substr(0, p.size() - 100); },
                  NoSize, NoHash, L"not a program (error 193)"},
        CheckCase{"CutShortAgainstTheAnnouncedSize",
                  [](const std::string& p) { return p.substr(0, p.size() - 100); }, RealSize, NoHash,
                  L" announced"},
        CheckCase{"LongerThanAnnounced", [](const std::string& p) { return p + "trailing"; }, RealSize, NoHash,
                  L" announced"},
        CheckCase{"AnotherProgramThanTheHashSays",
                  [](const std::string& p) {
                    std::string changed = p;
                    // Flipping the lowest bit of the last byte keeps the size the same, so only
                    // the hash can tell this file from the real one.
                    changed[changed.size() - 1] ^= 1;
                    return changed;
                  },
                  NoSize, RealHash, L"SHA-256 "}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LauncherFileTest, SizeMismatchNamesBothSizes) {
  Put(kDownloaded, "12345");
  // The reason gives the actual size, then the announced one: "12345" is 5 bytes against 9
  // announced.
  EXPECT_EQ(CheckNewLauncher(kDownloaded, 9, L"").m_strReason, L"5 bytes, 9 announced");
  const LauncherCheck missing = CheckNewLauncher(L"C:\\Zarnoth\\none.exe", std::nullopt, L"");
  EXPECT_FALSE(missing.m_bAccepted);
  // A missing file is rejected with error 2, the code that logged_file_ops_test pairs with a
  // missing file.
  EXPECT_EQ(missing.m_strReason, L"cannot be read (error 2)");
}

// ---- replacing the installed launcher

TEST_F(LauncherFileTest, ReplacementPutsTheNewLauncherInPlaceAndRemovesTheBackup) {
  // The installed launcher is made read-only, yet the replacement must still succeed, leaving no
  // backup and no downloaded file behind.
  Put(kInstalled, "old launcher");
  ASSERT_TRUE(os::SetFileAttributesW(kInstalled, os::kFileAttributeReadonly));
  Put(kDownloaded, "new launcher");

  EXPECT_TRUE(ReplaceLauncherAtomically(kDownloaded, kInstalled)) << "last error " << os::GetLastError();
  EXPECT_EQ(Bytes(kInstalled), "new launcher");
  EXPECT_EQ(Bytes(kDownloaded), std::nullopt);
  EXPECT_EQ(Bytes(kBackup), std::nullopt);
  // The log shows a backup was taken under the ".bak" name before the replacement, even though
  // that file is gone afterwards.
  EXPECT_TRUE(LogHas(L"Launcher backup C:\\Zarnoth\\launch.exe.bak"));
  EXPECT_TRUE(LogHas(L"Launcher replaced C:\\Zarnoth\\launch.exe"));
}

TEST_F(LauncherFileTest, ReplacementWithoutAnInstalledLauncherMovesTheNewOneIn) {
  // With nothing installed there is nothing to back up, so no ".bak" file appears.
  Put(kDownloaded, "new launcher");
  EXPECT_TRUE(ReplaceLauncherAtomically(kDownloaded, kInstalled));
  EXPECT_EQ(Bytes(kInstalled), "new launcher");
  EXPECT_EQ(Bytes(kBackup), std::nullopt);
}

// The installed launcher is running (another start of it): three tries, then
// the installed one stays as it was and the download is left to the caller.
TEST_F(LauncherFileTest, ReplacementOfARunningLauncherFailsAndTouchesNothing) {
  const fs::path installed = m_drives.Native(kInstalled);
  fs::copy_file(fs::path(ZN_BIN_DIR) / "zn-test-child.exe", installed);
  // The destructor ends the started program on any way out of the test, failed assertions
  // included.
  struct EndsTheProgram {
    uint32_t m_id;
    ~EndsTheProgram() {
      if (m_id != 0) os::TerminateProcess(m_id, 1);
    }
  } const running{os::ShellExecuteOpenWithId(kInstalled, L"--sleep")};
  ASSERT_NE(running.m_id, 0u);
  // Waits up to 500 × 10 ms = 5 s for the file named after the program plus ".args" to appear
  // before trying the replacement.
  for (int i = 0; i < 500 && !fs::exists(installed.string() + ".args"); ++i) os::Sleep(10);
  Put(kDownloaded, "new launcher");

  // Clearing the last error first means the access-denied code checked below can only come from
  // the replacement.
  os::SetLastError(os::kErrorSuccess);
  EXPECT_FALSE(ReplaceLauncherAtomically(kDownloaded, kInstalled));
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
  EXPECT_EQ(Bytes(kInstalled), ProgramBytes());
  EXPECT_EQ(Bytes(kDownloaded), "new launcher");
  EXPECT_EQ(Bytes(kBackup), std::nullopt);
  // Exactly three logged MoveFileEx failures with error 5, one for each try.
  EXPECT_EQ(LogLinesStartingWith(L"MoveFileEx(C:\\Zarnoth\\znTemp.exe, C:\\Zarnoth\\launch.exe) error:5 "), 3u);
}

// ---- mending the install folder at a start

enum class State { Missing, Program, Damaged };

// installedAfter is the state expected after the mend; backupStays says whether the ".bak" file is
// still there.
struct RestoreCase {
  const char* label;
  State installed;
  State backup;
  State installedAfter;
  bool backupStays;
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.label; }

// A Missing state writes nothing, so a test only has to place the files its row needs.
class RestoreLauncherTest : public LauncherFileTest, public ::testing::WithParamInterface<RestoreCase> {
 protected:
  // Two programs told apart by their bytes: the backup's has a byte appended
  // (an ELF program runs with bytes after its last part).
  void Place(const std::wstring& path, State state, const std::string& program) {
    if (state == State::Program) Put(path, program);
    if (state == State::Damaged) Put(path, "<html>Not found</html>");
  }
  std::optional<std::string> Expected(State state, const std::string& program) const {
    if (state == State::Missing) return std::nullopt;
    if (state == State::Damaged) return std::string("<html>Not found</html>");
    return program;
  }
};

TEST_P(RestoreLauncherTest, PutsTheBackupInPlaceOfAMissingOrDamagedLauncherOnly) {
  const RestoreCase& c = GetParam();
  const std::string installedProgram = ProgramBytes();
  // The backup's bytes differ from the installed program's by one byte, so a restored launcher can
  // be told from one left in place.
  const std::string backupProgram = ProgramBytes() + '\n';
  Place(kInstalled, c.installed, installedProgram);
  Place(kBackup, c.backup, backupProgram);

  // The install folder is passed with its trailing backslash.
  RestoreLauncherIfMissing(L"C:\\Zarnoth\\");

  // Only a launcher that was missing or damaged and ends up a program was restored from the
  // backup; in every other case the file must hold its own earlier bytes.
  const bool restored = c.installedAfter == State::Program && c.installed != State::Program;
  EXPECT_EQ(Bytes(kInstalled), Expected(c.installedAfter, restored ? backupProgram : installedProgram));
  EXPECT_EQ(Bytes(kBackup).has_value(), c.backupStays);
}

// The backup is removed in every row but MissingWithDamagedBackup, where nothing is restored and
// it stays; a good launcher is never replaced, not even by a good backup.
INSTANTIATE_TEST_SUITE_P(
    States, RestoreLauncherTest,
    ::testing::Values(RestoreCase{"MissingWithBackup", State::Missing, State::Program, State::Program, false},
                      RestoreCase{"DamagedWithBackup", State::Damaged, State::Program, State::Program, false},
                      RestoreCase{"GoodWithLeftoverBackup", State::Program, State::Program, State::Program, false},
                      RestoreCase{"GoodWithDamagedLeftover", State::Program, State::Damaged, State::Program, false},
                      RestoreCase{"MissingWithDamagedBackup", State::Missing, State::Damaged, State::Missing, true},
                      RestoreCase{"GoodWithoutBackup", State::Program, State::Missing, State::Program, false},
                      RestoreCase{"MissingWithoutBackup", State::Missing, State::Missing, State::Missing, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
