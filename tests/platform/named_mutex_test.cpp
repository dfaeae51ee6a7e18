// Conformance cases for named mutexes, in terms of the os:: API only.
#include "platform/named_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/last_error.h"
#include "platform/processes.h"
#include "support/temp_drive_root.h"
#include "support/wine.h"
#include "test_child_program.h"

namespace {

class NamedMutexTest : public DriveRootTest {
 protected:
  // Names carry the test's process id so runs on one real machine stay apart.
  static std::wstring Name(const std::wstring& base) {
    // For example, base "create" in process 4242 gives "zn-test-create-4242".
    return L"zn-test-" + base + L"-" + std::to_wstring(os::GetCurrentProcessId());
  }

  static bool NameExists(const std::wstring& name) {
    // Clearing first means a failed open leaves only its own error code, which callers such as the
    // lifetime test then check; the probe handle closes on return, so probing never keeps a name
    // alive.
    os::SetLastError(0);
    auto handle = os::OpenMutexW(name);
    return handle != nullptr;
  }
};

TEST_F(NamedMutexTest, CreateTellsWhetherTheNameExisted) {
  const auto name = Name(L"create");
  // A leftover 1234 shows whether create writes the success code itself rather than leaving the
  // old value.
  os::SetLastError(1234);
  auto first = os::CreateMutexW(name, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorSuccess);

  // A handle held by this very process counts, as on Windows.
  auto second = os::CreateMutexW(name, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorAlreadyExists);
}

TEST_F(NamedMutexTest, OpenFindsOnlyExistingNames) {
  const auto name = Name(L"open");
  auto missing = os::OpenMutexW(name);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);

  auto created = os::CreateMutexW(name, false);
  ASSERT_NE(created, nullptr);
  auto opened = os::OpenMutexW(name);
  EXPECT_NE(opened, nullptr);
}

TEST_F(NamedMutexTest, NameLastsUntilTheLastHandleCloses) {
  const auto name = Name(L"lifetime");
  auto created = os::CreateMutexW(name, false);
  auto opened = os::OpenMutexW(name);
  ASSERT_NE(opened, nullptr);

  // Closing the creator's handle must not remove the name while the opened handle remains.
  created.reset();
  EXPECT_TRUE(NameExists(name)) << "the opened handle still holds it";
  opened.reset();
  EXPECT_FALSE(NameExists(name));
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);

  // A success code here proves the name really vanished, not merely that open failed.
  auto recreated = os::CreateMutexW(name, false);
  ASSERT_NE(recreated, nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorSuccess);
}

// With existedBefore, another handle creates the name first; owns is the ownership expected
// afterwards, so initialOwner only counts for a new name.
struct OwnershipCase {
  const char* label;
  bool existedBefore;
  bool initialOwner;
  bool owns;
};

std::ostream& operator<<(std::ostream& out, const OwnershipCase& c) { return out << c.label; }

class MutexOwnershipTest : public NamedMutexTest,
                           public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(MutexOwnershipTest, OnlyTheCreatingOwnerMayReleaseOnce) {
  const auto& c = GetParam();
  const auto name = Name(L"owner");
  // An empty handle with the same deleter, so it can take CreateMutexW's result and stays null
  // when nothing existed before.
  os::MutexHandle earlier(nullptr, &os::CloseMutexHandle);
  if (c.existedBefore) earlier = os::CreateMutexW(name, false);

  auto mutex = os::CreateMutexW(name, c.initialOwner);
  ASSERT_NE(mutex, nullptr);
  // An owned mutex allows exactly one release; without ownership, the release below is already the
  // first one and must fail.
  if (c.owns) {
    EXPECT_TRUE(os::ReleaseMutex(*mutex));
  }
  os::SetLastError(0);
  EXPECT_FALSE(os::ReleaseMutex(*mutex)) << "released one time too many";
  EXPECT_EQ(os::GetLastError(), os::kErrorNotOwner);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MutexOwnershipTest,
    ::testing::Values(OwnershipCase{"NewWithInitialOwner", false, true, true},
                      OwnershipCase{"NewWithoutInitialOwner", false, false, false},
                      OwnershipCase{"ExistingIgnoresInitialOwner", true, true, false},
                      OwnershipCase{"ExistingWithoutInitialOwner", true, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NamedMutexTest, OwnershipBelongsToTheThreadAndIsSharedByHandles) {
  const auto name = Name(L"thread-owner");
  auto created = os::CreateMutexW(name, true);
  auto opened = os::OpenMutexW(name);
  ASSERT_NE(opened, nullptr);

  bool releasedElsewhere = true;
  uint32_t errorElsewhere = 0;
  // The other thread uses the very handle that acquired the mutex and still fails, so ownership
  // follows the thread, not the handle.
  std::thread([&] {
    releasedElsewhere = os::ReleaseMutex(*created);
    errorElsewhere = os::GetLastError();
  }).join();
  EXPECT_FALSE(releasedElsewhere);
  EXPECT_EQ(errorElsewhere, os::kErrorNotOwner);

  // Both handles name one mutex object: releasing through either counts.
  EXPECT_TRUE(os::ReleaseMutex(*opened));
  // The single acquisition was already spent through the other handle.
  EXPECT_FALSE(os::ReleaseMutex(*created));
  EXPECT_EQ(os::GetLastError(), os::kErrorNotOwner);
}

// "Local\\" names the session's namespace, where names without a prefix live.
TEST_F(NamedMutexTest, LocalPrefixNamesTheSessionNamespace) {
  const auto name = Name(L"session");
  auto plain = os::CreateMutexW(name, false);
  ASSERT_NE(plain, nullptr);
  // Already-exists shows the prefixed and plain spellings reach one object.
  auto prefixed = os::CreateMutexW(L"Local\\" + name, false);
  ASSERT_NE(prefixed, nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorAlreadyExists);
  plain.reset();
  EXPECT_NE(os::OpenMutexW(name), nullptr) << "the prefixed handle keeps the name alive";
  prefixed.reset();
  // With both handles closed, the name is gone under either spelling.
  EXPECT_EQ(os::OpenMutexW(L"Local\\" + name), nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorFileNotFound);
}

TEST_F(NamedMutexTest, DistinctNamesAreDistinctMutexes) {
  // Near-identical pairs differing in case, escaping, one character of length or the last
  // character must each become a separate mutex.
  const std::wstring longCjk(260, L'名');
  const std::vector<std::wstring> names = {
      L"Zn",  L"zn",  L"A",  L"%41",  L"a b", L"a_b", L"a%20b", L"Local/zn",
      L"名前", L"\u540d\u524d!", std::wstring(240, L'a'), std::wstring(241, L'a'),
      std::wstring(80, L'%'), std::wstring(81, L'%'), L"a" + std::wstring(80, L'%'), longCjk, longCjk.substr(0, 259) + L'x'};
  // Every handle stays open, so a collision shows as already-exists rather than as a fresh create.
  std::vector<os::MutexHandle> held;
  for (const auto& name : names) {
    os::SetLastError(1234);
    held.push_back(os::CreateMutexW(name, false));
    ASSERT_NE(held.back(), nullptr) << held.size();
    EXPECT_EQ(os::GetLastError(), os::kErrorSuccess) << "name " << held.size() << " collided";
  }
  for (const auto& name : names) EXPECT_TRUE(NameExists(name));
  held.clear();
  for (const auto& name : names) EXPECT_FALSE(NameExists(name));
}

TEST_F(NamedMutexTest, NameLongerThanMaxPathIsRefused) {
  // Wine takes such a name; Windows limits names to MAX_PATH characters.
  if (RunsUnderWine()) GTEST_SKIP() << "Wine accepts names longer than MAX_PATH";
  // One character past the 260 that the distinct-names case accepts.
  auto mutex = os::CreateMutexW(std::wstring(261, L'n'), false);
  EXPECT_EQ(mutex, nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorFilenameExcedRange);
}

TEST_F(NamedMutexTest, ConcurrentCreatorsSeeExactlyOneNewMutex) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    const auto name = Name(L"race-" + std::to_wstring(round));
    std::atomic<int> newOnes{0};
    std::atomic<int> existing{0};
    // The barrier releases all threads at once, so their creates race.
    std::barrier start(kThreads);
    std::vector<os::MutexHandle> handles;
    // Pre-filled slots let each thread write its own index without the vector growing during the
    // race.
    for (int i = 0; i < kThreads; ++i) handles.emplace_back(nullptr, &os::CloseMutexHandle);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        // Keeping the handle open until the round ends matters: a closed first handle could let a
        // later creator see a new mutex and count two.
        handles[i] = os::CreateMutexW(name, true);
        (os::GetLastError() == os::kErrorSuccess ? newOnes : existing)++;
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(newOnes.load(), 1) << "round " << round;
    EXPECT_EQ(existing.load(), kThreads - 1) << "round " << round;
  }
}

TEST_F(NamedMutexTest, HeldNameStaysVisibleWhileOthersCloseTheirs) {
  // Closing the last handle removes the name while another thread may be
  // creating it again; the new holder must never end up holding a name that
  // nobody else can see.
  constexpr int kThreads = 4;
  constexpr int kIterations = 300;
  const auto name = Name(L"churn");
  std::atomic<int> invisible{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kIterations; ++i) {
        auto held = os::CreateMutexW(name, false);
        // The created handle is still open while open runs, so an open failure means the name
        // vanished under a live holder.
        if (held == nullptr || os::OpenMutexW(name) == nullptr) ++invisible;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(invisible.load(), 0);
}

// Mutexes held by another process: the stand-in program creates one and
// sleeps until it is killed.
class CrossProcessMutexTest : public NamedMutexTest {
 protected:
  // Tests that kill the holder themselves set m_holder to 0 first, so the kill never reaches a
  // reused process id.
  void TearDown() override {
    if (m_holder != 0) os::TerminateProcess(m_holder, 1);
  }

  void StartHolder(const std::wstring& name) {
    const auto program = test_child::Install(m_drives, L"C:\\Holder\\holder.exe");
    m_holder = os::ShellExecuteOpenWithId(L"C:\\Holder\\holder.exe", L"--hold-mutex=" + name);
    ASSERT_NE(m_holder, 0u);
    // The child writes its ready file only after it has created and owns the mutex, so the name
    // exists once this passes.
    ASSERT_TRUE(test_child::WaitForReady(program));
  }

  uint32_t m_holder = 0;
};

TEST_F(CrossProcessMutexTest, AnotherProcessHoldsTheNameAndOwnsIt) {
  const auto name = Name(L"held");
  StartHolder(name);

  EXPECT_TRUE(NameExists(name));
  auto mine = os::CreateMutexW(name, true);
  ASSERT_NE(mine, nullptr);
  // Asking for initial ownership of an existing name grants none; the child still owns it, so the
  // release fails.
  EXPECT_EQ(os::GetLastError(), os::kErrorAlreadyExists);
  EXPECT_FALSE(os::ReleaseMutex(*mine));
  EXPECT_EQ(os::GetLastError(), os::kErrorNotOwner);
}

TEST_F(CrossProcessMutexTest, NameDisappearsWhenTheHolderIsKilled) {
  const auto name = Name(L"killed");
  StartHolder(name);
  ASSERT_TRUE(NameExists(name));

  ASSERT_TRUE(os::TerminateProcess(m_holder, 1));
  m_holder = 0;
  // The name may outlive the kill briefly, so this polls instead of checking once.
  EXPECT_TRUE(test_child::WaitUntil([&] { return !NameExists(name); }));
  auto fresh = os::CreateMutexW(name, false);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(os::GetLastError(), os::kErrorSuccess);
}

TEST_F(CrossProcessMutexTest, StartedProgramsDoNotInheritHandles) {
  const auto name = Name(L"not-inherited");
  auto mine = os::CreateMutexW(name, false);
  const auto program = test_child::Install(m_drives, L"C:\\Sleeper\\sleeper.exe");
  m_holder = os::ShellExecuteOpenWithId(L"C:\\Sleeper\\sleeper.exe", L"--sleep");
  ASSERT_NE(m_holder, 0u);
  // The child writes its argument file before it acts and then sleeps, so once the file exists the
  // child is running while the name is closed.
  ASSERT_TRUE(test_child::RecordedArguments(program).has_value());

  mine.reset();
  // Had the child inherited this handle, the name would still exist.
  EXPECT_FALSE(NameExists(name)) << "the started program kept the name alive";
}

}  // namespace
