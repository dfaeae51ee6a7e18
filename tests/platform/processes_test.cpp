// Conformance cases for starting, listing and ending programs, in terms of
// the os:: API only.
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "support/temp_drive_root.h"
#include "support/wine.h"
#include "test_child_program.h"

namespace {

// The blank in the folder name puts a space inside the program path itself.
constexpr wchar_t kProgram[] = L"C:\\Game Folder\\zn.exe";

// Each call takes a fresh snapshot and matches the id and the exact image name together, so an
// entry holding a full path would not match "zn.exe".
bool Listed(uint32_t processId, const std::wstring& exeFile) {
  const auto entries = os::SnapshotProcesses();
  return std::any_of(entries.begin(), entries.end(), [&](const os::ProcessEntry& e) {
    return e.processId == processId && e.exeFile == exeFile;
  });
}

// Matches on the id alone, for use after the program has been ended, when only its absence
// matters.
bool ListedAtAll(uint32_t processId) {
  const auto entries = os::SnapshotProcesses();
  return std::any_of(entries.begin(), entries.end(),
                     [&](const os::ProcessEntry& e) { return e.processId == processId; });
}

// The parameter text is split into arguments by the Windows rules, and the
// started program finds the text again: on Windows as it was given (less
// leading blanks); on posix, which rebuilds the command line from the
// arguments, unchanged when it was in canonical form, canonical otherwise.
struct ParameterCase {
  const char* label;
  std::wstring parameters;
  // These are the argv entries the started program recorded, so the Windows splitting rules can be
  // checked independently of the text.
  std::vector<std::string> arguments;  // UTF-8
  std::wstring seen;                   // GetCommandLineParametersW in the program (posix)
};

std::ostream& operator<<(std::ostream& out, const ParameterCase& c) { return out << c.label; }

class ShellParametersTest : public DriveRootTest,
                            public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(ShellParametersTest, ArriveAsWindowsArgumentsAndAsTheSameText) {
  const auto& c = GetParam();
  const auto program = test_child::Install(m_drives, kProgram);
  // Success is a result above 32; the failure cases below use results of 32 or less.
  const intptr_t result = os::ShellExecuteOpen(kProgram, c.parameters);
  ASSERT_GT(result, 32) << "last error " << os::GetLastError();
  const auto recorded = test_child::RecordedArguments(program);
  // Without a record the program never ran, and the remaining checks would only repeat that
  // failure.
  ASSERT_TRUE(recorded.has_value()) << "the program did not run";
  EXPECT_EQ(*recorded, c.arguments);
#ifdef _WIN32
  // Windows hands the text back minus its leading blanks and tabs, and all-blank text becomes
  // empty. For example, "  two \t words " comes back as "two \t words ".
  const size_t start = c.parameters.find_first_not_of(L" \t");
  EXPECT_EQ(test_child::RecordedParameters(program),
            start == std::wstring::npos ? std::wstring() : c.parameters.substr(start));
#else
  EXPECT_EQ(test_child::RecordedParameters(program), c.seen);
#endif
}

// Each instance is named by its label, so labels must be unique and valid in test names. In
// EmbeddedQuotes, \" gives a literal quote, and the two backslashes before the closing quote
// become one, giving the arguments say, "hi" and C:\Program Files\.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellParametersTest,
    ::testing::Values(
        ParameterCase{"Empty", L"", {}, L""},
        ParameterCase{"Word", L"-update", {"-update"}, L"-update"},
        ParameterCase{"LauncherLogin", L"GameUrl=http://127.0.0.1:18080/?ip=1&userid=a",
                      {"GameUrl=http://127.0.0.1:18080/?ip=1&userid=a"},
                      L"GameUrl=http://127.0.0.1:18080/?ip=1&userid=a"},
        ParameterCase{"QuotedBlanks", L"\"two  words\" next", {"two  words", "next"},
                      L"\"two  words\" next"},
        ParameterCase{"EmbeddedQuotesAndBackslashes",
                      L"say \"\\\"hi\\\"\" \"C:\\Program Files\\\\\"",
                      {"say", "\"hi\"", "C:\\Program Files\\"},
                      L"say \"\\\"hi\\\"\" \"C:\\Program Files\\\\\""},
        ParameterCase{"EmptyArgument", L"a \"\" b", {"a", "", "b"}, L"a \"\" b"},
        ParameterCase{"QuotedTab", L"\"tab\there\"", {"tab\there"}, L"\"tab\there\""},
        ParameterCase{"ShellCharacters", L"'x' & a|b; $HOME `id` \\",
                      {"'x'", "&", "a|b;", "$HOME", "`id`", "\\"}, L"'x' & a|b; $HOME `id` \\"},
        ParameterCase{"Cjk", L"\u30b2\u30fc\u30e0 \u540d\u524d",
                      {"\u30b2\u30fc\u30e0", "\u540d\u524d"}, L"\u30b2\u30fc\u30e0 \u540d\u524d"},
        // Not canonical: blanks around and between arguments collapse, and
        // quotes stay only where an argument needs them.
        ParameterCase{"RunsOfBlanks", L"  two \t words ", {"two", "words"}, L"two words"},
        ParameterCase{"NeedlessQuotes", L"\"plain\" a\"b c\"d", {"plain", "ab cd"},
                      L"plain \"ab cd\""}),
    [](const auto& info) { return std::string(info.param.label); });

struct StartFailureCase {
  const char* label;
  std::wstring file;
  // The result ShellExecuteOpen must return for this file; lastError is the last error expected
  // after either start call.
  intptr_t shellResult;
  uint32_t lastError;
};

std::ostream& operator<<(std::ostream& out, const StartFailureCase& c) { return out << c.label; }

class ShellFailureTest : public DriveRootTest,
                         public ::testing::WithParamInterface<StartFailureCase> {
 protected:
  void SetUp() override {
    // Both files exist, so these starts fail because of what the files contain and not because
    // they are missing.
    WriteFileBytes(m_drives.Native(L"C:\\Game\\readme.exe"), "plain text, not a program\n");
    WriteFileBytes(m_drives.Native(L"C:\\Game\\tiny.exe"), "#");
  }
};

TEST_P(ShellFailureTest, FailsWithTheShellResultAndLastError) {
  auto c = GetParam();
  if (RunsUnderWine() && c.shellResult == 3) {
    // Wine's shell answers a program in a missing folder with the missing
    // file's result (the last error still names the missing path).
    c.shellResult = 2;
  }
  // Clearing the last error first shows that the call itself set it.
  os::SetLastError(0);
  EXPECT_EQ(os::ShellExecuteOpen(c.file, L"x"), c.shellResult);
  EXPECT_EQ(os::GetLastError(), c.lastError);

  os::SetLastError(0);
  // ShellExecuteOpenWithId signals failure with a process id of 0 and must leave the same last
  // error as ShellExecuteOpen.
  EXPECT_EQ(os::ShellExecuteOpenWithId(c.file, L""), 0u);
  EXPECT_EQ(os::GetLastError(), c.lastError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellFailureTest,
    ::testing::Values(StartFailureCase{"MissingFile", L"C:\\Game\\missing.exe", 2, 2},
                      StartFailureCase{"MissingFolder", L"C:\\Nowhere\\missing.exe", 3, 3},
                      StartFailureCase{"NotAProgram", L"C:\\Game\\readme.exe", 11, 193},
                      StartFailureCase{"TooShortToBeAProgram", L"C:\\Game\\tiny.exe", 11, 193}),
    [](const auto& info) { return std::string(info.param.label); });

// m_started holds the id of a program this test started. TearDown ends it if the test left it
// running, so a test that ends the program itself resets it to 0.
class RunningProgramTest : public DriveRootTest {
 protected:
  void TearDown() override {
    if (m_started != 0) os::TerminateProcess(m_started, 1);
  }

  void StartSleeper() {
    const auto program = test_child::Install(m_drives, kProgram);
    m_started = os::ShellExecuteOpenWithId(kProgram, L"--sleep");
    ASSERT_NE(m_started, 0u) << "last error " << os::GetLastError();
    // Checking that the program recorded its arguments confirms it actually ran before the test
    // goes on.
    ASSERT_TRUE(test_child::RecordedArguments(program).has_value());
  }

  uint32_t m_started = 0;
};

TEST_F(RunningProgramTest, SnapshotListsStartedProgramByImageName) {
  StartSleeper();
  EXPECT_TRUE(Listed(m_started, L"zn.exe"));
  EXPECT_NE(m_started, os::GetCurrentProcessId());
}

TEST_F(RunningProgramTest, SnapshotListsThisProcess) {
  const auto entries = os::SnapshotProcesses();
  const auto self = std::find_if(entries.begin(), entries.end(), [](const os::ProcessEntry& e) {
    return e.processId == os::GetCurrentProcessId();
  });
  ASSERT_NE(self, entries.end());
  EXPECT_FALSE(self->exeFile.empty());
  // Searching for both separators requires the snapshot to give a bare file name with no folder
  // part.
  EXPECT_EQ(self->exeFile.find_first_of(L"\\/"), std::wstring::npos) << "a bare file name";
}

TEST_F(RunningProgramTest, TerminateEndsTheProgram) {
  StartSleeper();
  EXPECT_TRUE(os::CanTerminateProcess(m_started));
  ASSERT_TRUE(os::TerminateProcess(m_started, 7));
  // The program may take a moment to leave the list, so WaitUntil polls for that. m_started is
  // zeroed afterwards so TearDown does not end the same id a second time.
  EXPECT_TRUE(test_child::WaitUntil([&] { return !ListedAtAll(m_started); }));
  m_started = 0;
}

TEST_F(RunningProgramTest, InvalidProcessIdsAreRefused) {
  // Process id 0 is the idle process on Windows and cannot be opened.
  for (const uint32_t id : {0u, 0x7ffffff0u, 0xfffffff0u}) {
    // The last error is cleared before each id, so each refusal has to set kErrorInvalidParameter
    // on its own.
    os::SetLastError(0);
    EXPECT_FALSE(os::CanTerminateProcess(id)) << id;
    EXPECT_EQ(os::GetLastError(), os::kErrorInvalidParameter) << id;
  }
  os::SetLastError(0);
  EXPECT_FALSE(os::TerminateProcess(0x7ffffff0u, 1));
  EXPECT_EQ(os::GetLastError(), os::kErrorInvalidParameter);
}

TEST(ProcessFacts, NtFamilyAndPrivilegesAreAvailable) {
  EXPECT_TRUE(os::IsNtFamily());
  // The shutdown privilege must be enabled for this process.
  EXPECT_TRUE(os::EnableProcessPrivilege(L"SeShutdownPrivilege"));
}

}  // namespace
