// The fault-injection points of the unpacking: a test build ends the process
// before or after the entry that ZN_FAULT_AT names, so kill tests of an
// install can stop it at every entry. Each case runs the unpacking in a
// fresh process (a death test re-runs the test program), whose drive root is
// its own: that process removes its root at once and unpacks this one's
// archive into this one's folder, both named on the Linux drive (Z:).
// That needs a drive root per process, which only the posix backend has (on
// Windows every process shares the machine's drives); the kill points of a
// Windows install are reached by whole launcher processes instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "archive/archive_test_environment.h"
#include "archive/extract_archive.h"
#include "platform/fault_injection.h"
#include "support/environment_variables.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRootVariable = "ZN_TEST_UNPACK_ROOT";

std::wstring LinuxDriveName(const fs::path& native) {
  std::wstring name = L"Z:" + native.wstring();
  for (wchar_t& c : name) {
    if (c == L'/') c = L'\\';
  }
  return name;
}

struct FaultCase {
  const char* label;
  const char* faultAt;
  // The entries (of a.txt, b.txt, c.txt) that are complete when the process ends.
  std::vector<std::string> complete;
};

class UnpackFaultPointTest : public ArchiveTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UnpackFaultPointTest, EndsTheProcessAtTheNamedEntry) {
#ifndef ZN_FAULT_INJECTION
  GTEST_SKIP() << "built without ZN_FAULT_INJECTION";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MakeArchive({{"a.txt", "a"}, {"b.txt", std::string(100000, 'b')}, {"c.txt", "c"}});
  const fs::path destination = m_drives.Native(L"C:\\Zarnoth\\game");
  // Only this process sets them; the re-run test program inherits them.
  if (std::getenv(kRootVariable) == nullptr) {
    SetTestEnvironmentVariable(kRootVariable, m_drives.root().string());
    SetTestEnvironmentVariable("ZN_FAULT_AT", GetParam().faultAt);
  }
  EXPECT_EXIT(
      {
        const fs::path root = std::getenv(kRootVariable);
        fs::remove_all(m_drives.root());
        UnpackArchive(LinuxDriveName(root / "c/Zarnoth/zn.zip"),
                      LinuxDriveName(root / "c/Zarnoth/game/"));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(os::kFaultExitCode), "");
  UnsetTestEnvironmentVariable(kRootVariable);
  UnsetTestEnvironmentVariable("ZN_FAULT_AT");

  std::vector<std::string> present;
  if (fs::exists(destination)) {
    for (const auto& item : fs::directory_iterator(destination)) {
      present.push_back(item.path().filename().string());
      const std::string name = present.back();
      EXPECT_EQ(ReadFileBytes(item.path()),
                name == "b.txt" ? std::string(100000, 'b') : name.substr(0, 1))
          << name << " is whole";
    }
  }
  std::sort(present.begin(), present.end());
  EXPECT_EQ(present, GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UnpackFaultPointTest,
    ::testing::Values(FaultCase{"BeforeTheFirstEntry", "unpack-entry", {}},
                      FaultCase{"BeforeTheSecondEntry", "unpack-entry#2", {"a.txt"}},
                      FaultCase{"AfterTheSecondEntry", "unpack-entry-done#2", {"a.txt", "b.txt"}},
                      FaultCase{"BeforeTheLastEntry", "unpack-entry#3", {"a.txt", "b.txt"}},
                      FaultCase{"AfterTheLastEntry", "unpack-entry-done#3",
                                {"a.txt", "b.txt", "c.txt"}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
