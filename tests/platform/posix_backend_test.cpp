// Posix-only checks of how the backend maps Windows behaviour onto Linux:
// what the kernel shows about started programs, where adapter addresses come
// from, and the registry's write counter. They read /proc, /sys and the
// backend's own storage directly, so they have no win32 twin.
#if defined(__linux__)

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "platform/last_error.h"
#include "platform/named_mutex.h"
#include "platform/network_adapters.h"
#include "platform/posix/registry_write_count.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "support/temp_drive_root.h"
#include "test_child_program.h"

namespace {

// The one-character run state ('Z' for a zombie, 'X' for dead) and the parent's pid, the two
// fields these checks read.
struct ProcStat {
  char state;
  long parent;
};

// Fields 3 and 4 of /proc/<pid>/stat; the name before them may hold spaces.
std::optional<ProcStat> ReadProcStat(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string line;
  // A process reaped between listing /proc and opening its file leaves nothing to read, so this
  // gives nullopt.
  if (!std::getline(in, line)) return std::nullopt;
  // The name sits in parentheses and may itself hold ')', so the last one ends it: in "42 (a) b) S
  // 7 ..." the rest is " S 7 ...", giving state 'S' and parent 7.
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(nameEnd + 1));
  ProcStat stat{};
  if (!(rest >> stat.state >> stat.parent)) return std::nullopt;
  return stat;
}

// Children of this process that exited but were never waited for: each numeric /proc entry whose
// parent is this pid and whose state is 'Z'.
std::vector<std::string> ZombieChildrenOfThisProcess() {
  std::vector<std::string> zombies;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = ReadProcStat(pid);
    if (stat && stat->parent == ::getpid() && stat->state == 'Z') zombies.push_back(pid);
  }
  return zombies;
}

// A process counts as ended when its stat file is gone (already reaped) or it is a zombie or dead,
// so the answer does not depend on who reaps it.
bool HasEnded(uint32_t pid) {
  const auto stat = ReadProcStat(std::to_string(pid));
  return !stat || stat->state == 'Z' || stat->state == 'X';
}

// Remembers every started pid so TearDown ends it with exit code 1, even when an assertion left
// the test early.
class PosixProcessTest : public DriveRootTest {
 protected:
  void TearDown() override {
    for (const uint32_t pid : m_started) os::TerminateProcess(pid, 1);
  }
  std::vector<uint32_t> m_started;
};

TEST_F(PosixProcessTest, StartedProgramIsNotAChildAndLeavesNoZombie) {
  const auto program = test_child::Install(m_drives, L"C:\\Game\\zn.exe");
  const uint32_t sleeper = os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L"--sleep");
  ASSERT_NE(sleeper, 0u);
  m_started.push_back(sleeper);
  // Waits for the program's own argument record, so the stat below is read from a program that has
  // really started.
  ASSERT_TRUE(test_child::RecordedArguments(program).has_value());
  const auto sleeperStat = ReadProcStat(std::to_string(sleeper));
  ASSERT_TRUE(sleeperStat.has_value());
  // A parent other than this process means this process is never the one that must reap it.
  EXPECT_NE(sleeperStat->parent, ::getpid());

  // Drops the record of the first launch so the next check waits for the second program's own
  // record.
  std::filesystem::remove(program.string() + ".args");
  const uint32_t quick = os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L"");
  ASSERT_NE(quick, 0u);
  ASSERT_TRUE(test_child::RecordedArguments(program).has_value());
  // Once the quick program has ended, this process must have no zombie child left.
  ASSERT_TRUE(test_child::WaitUntil([&] { return HasEnded(quick); }));
  EXPECT_EQ(ZombieChildrenOfThisProcess(), std::vector<std::string>{});
}

// Each drive root is a machine of its own: a launcher on another drive root
// (another player, a test running beside this one) must not see this one's
// game, nor ask the player about it or end it.
TEST_F(PosixProcessTest, SnapshotListsOnlyTheProgramsOfItsOwnDriveRoot) {
  const auto program = test_child::Install(m_drives, L"C:\\Game\\zn.exe");
  const uint32_t game = os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L"--sleep");
  ASSERT_NE(game, 0u);
  m_started.push_back(game);
  ASSERT_TRUE(test_child::RecordedArguments(program).has_value());
  // Takes a fresh snapshot on every call, so each result reflects the drive root set in the
  // environment at that moment.
  const auto listed = [game] {
    const auto entries = os::SnapshotProcesses();
    return std::any_of(entries.begin(), entries.end(), [game](const os::ProcessEntry& e) {
      return e.processId == game && e.exeFile == L"zn.exe";
    });
  };
  EXPECT_TRUE(listed());

  const std::string ownRoot = std::getenv("ZN_DRIVE_ROOT");
  // A sibling of the drive root with "-other" added to its name, e.g. /tmp/x/root-other beside
  // /tmp/x/root.
  const std::filesystem::path otherRoot = m_drives.root().parent_path() / (m_drives.root().filename().string() + "-other");
  std::filesystem::create_directories(otherRoot);
  ::setenv("ZN_DRIVE_ROOT", otherRoot.c_str(), 1);
  // Both answers are captured first and checked only after the variable is restored and the other
  // root removed, so the environment is back in place whatever they show.
  const bool listedOnTheOtherRoot = listed();
  const bool ownProcessListed = [] {
    const auto entries = os::SnapshotProcesses();
    return std::any_of(entries.begin(), entries.end(),
                       [](const os::ProcessEntry& e) { return e.processId == os::GetCurrentProcessId(); });
  }();
  ::setenv("ZN_DRIVE_ROOT", ownRoot.c_str(), 1);
  std::filesystem::remove_all(otherRoot);
  EXPECT_FALSE(listedOnTheOtherRoot);
  EXPECT_TRUE(ownProcessListed) << "a process always sees itself";
}

TEST_F(PosixProcessTest, ScriptWithoutExecuteBitStartsAndIsListedUnderItsOwnName) {
  // Longer than the kernel's 15-byte task name, which is cut.
  const std::wstring script = L"C:\\Scripts\\a-long-stub-game-name.exe";
  const auto native = m_drives.Native(script);
  WriteFileBytes(native,
                 "#!/bin/sh\n"
                 "printf '%s\\0' \"$@\" > \"$0.partial\" && mv \"$0.partial\" \"$0.args\"\n"
                 "while :; do sleep 0.1; done\n");
  // Only owner read and write remain, so the script has no execute bit at all and must still be
  // started.
  std::filesystem::permissions(native, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);

  // The quoted part is one argument, so the script records exactly "a" and "b c".
  const uint32_t pid = os::ShellExecuteOpenWithId(script, L"a \"b c\"");
  ASSERT_NE(pid, 0u) << "last error " << os::GetLastError();
  m_started.push_back(pid);
  EXPECT_EQ(test_child::RecordedArguments(native), (std::vector<std::string>{"a", "b c"}));

  const auto entries = os::SnapshotProcesses();
  const auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&](const os::ProcessEntry& e) { return e.processId == pid; });
  ASSERT_NE(entry, entries.end());
  // The expected name is longer than 15 bytes, so it only matches if the listing takes the full
  // file name rather than the kernel's cut task name.
  EXPECT_EQ(entry->exeFile, L"a-long-stub-game-name.exe");
}

TEST_F(PosixProcessTest, ExecutableThatCannotRunReportsBadFormat) {
  // ELF magic without a loadable image: the kernel refuses it at exec time,
  // and the failure must still reach the caller.
  WriteFileBytes(m_drives.Native(L"C:\\Game\\broken.exe"), std::string("\x7f" "ELF", 4) + "junk");
  // Cleared first so the error checked below can only have been set by this launch.
  os::SetLastError(0);
  EXPECT_EQ(os::ShellExecuteOpen(L"C:\\Game\\broken.exe", L""), 11);
  EXPECT_EQ(os::GetLastError(), os::kErrorBadExeFormat);
}

TEST_F(PosixProcessTest, StartedProgramInheritsNoMutexDescriptor) {
  // A shared lock description in the started program would keep the name
  // alive after this process closes its handle.
  auto mutex = os::CreateMutexW(L"zn-test-inherit", false);
  ASSERT_NE(mutex, nullptr);
  const auto program = test_child::Install(m_drives, L"C:\\Game\\zn.exe");
  const uint32_t pid = os::ShellExecuteOpenWithId(L"C:\\Game\\zn.exe", L"--sleep");
  ASSERT_NE(pid, 0u);
  m_started.push_back(pid);
  ASSERT_TRUE(test_child::RecordedArguments(program).has_value());

  std::vector<std::string> lockFiles;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    // A descriptor closed between listing and reading yields an empty target instead of an
    // exception.
    std::error_code ignored;
    const auto target = std::filesystem::read_symlink(fd.path(), ignored).string();
    // Any descriptor whose target lies under a .kernel-objects folder counts as an inherited lock
    // file; the list must stay empty.
    if (target.find("/.kernel-objects/") != std::string::npos) lockFiles.push_back(target);
  }
  EXPECT_EQ(lockFiles, std::vector<std::string>{});
}

// The addresses of /sys/class/net that GetAdaptersInfo should list.
std::set<os::MacAddress> SystemHardwareAddresses() {
  std::set<os::MacAddress> addresses;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
    std::ifstream typeFile(entry.path() / "type");
    int type = 0;
    // A missing or unreadable type file leaves 0, which is not the loopback type, so such a link
    // falls through to the address check.
    typeFile >> type;
    constexpr int kLoopbackType = 772;  // ARPHRD_LOOPBACK
    if (type == kLoopbackType) continue;
    std::ifstream addressFile(entry.path() / "address");
    std::string text;
    addressFile >> text;
    unsigned bytes[6];
    // Only six colon-separated hex pairs, exactly 17 characters like "00:1a:2b:3c:4d:5e", are
    // taken; longer link-layer addresses or an empty file are skipped.
    if (text.size() != 17 || std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &bytes[0],
                                         &bytes[1], &bytes[2], &bytes[3], &bytes[4],
                                         &bytes[5]) != 6) {
      continue;
    }
    os::MacAddress address;
    std::copy(bytes, bytes + 6, address.begin());
    // All-zero addresses are dropped, the same rule the adapter conformance test applies to listed
    // addresses.
    if (std::any_of(address.begin(), address.end(), [](uint8_t b) { return b != 0; })) {
      addresses.insert(address);
    }
  }
  return addresses;
}

TEST(PosixNetworkAdapters, ListMatchesTheKernelsLinks) {
  const auto expected = SystemHardwareAddresses();
  std::vector<os::MacAddress> listed;
  // Room for 256 records of 648 bytes, the same roomy size the adapter conformance test uses.
  const bool any = os::GetAdaptersInfo(listed, 648 * 256);
  EXPECT_EQ(any, !expected.empty());
  // Compared as sets, so the system's order and links sharing one address do not matter.
  EXPECT_EQ(std::set<os::MacAddress>(listed.begin(), listed.end()), expected);
}

using PosixRegistryTest = DriveRootTest;

TEST_F(PosixRegistryTest, WriteCountFollowsSuccessfulSetsOnly) {
  os::RegistryKeyHandle key = os::RegCreateCurrentUserKey(L"SOFTWARE\\TALV\\ZN\\Client");
  ASSERT_NE(key, nullptr);
  const std::vector<uint8_t> value{'a', 0, 0, 0};
  const uint64_t before = os::posix::RegistryWriteCount();
  // The default value (empty name) and a named value make two successful sets; the query below
  // only reads and must not count.
  ASSERT_TRUE(os::RegSetValueExW(*key, L"", os::kRegSz, value));
  ASSERT_TRUE(os::RegSetValueExW(*key, L"version", os::kRegSz, value));
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(os::RegQueryValueExW(*key, L"version", type, data, 256));
  EXPECT_EQ(os::posix::RegistryWriteCount(), before + 2);

  // A key whose storage has gone cannot take a value, and that is no write.
  std::filesystem::remove_all(m_drives.root() / "c");
  EXPECT_FALSE(os::RegSetValueExW(*key, L"version", os::kRegSz, value));
  // The failed set leaves the counter where the two successful ones put it.
  EXPECT_EQ(os::posix::RegistryWriteCount(), before + 2);
}

}  // namespace

#endif  // __linux__
