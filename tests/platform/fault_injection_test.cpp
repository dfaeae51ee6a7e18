// The test builds' fault-injection points: ZN_FAULT_AT names a step (and
// which pass of it), and the process ends there as a kill would.
#include "platform/fault_injection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/temp_drive_root.h"
#include "test_child_program.h"

namespace {

namespace fs = std::filesystem;

// Each case gives a ZN_FAULT_AT value and the newline-ended list of step names the child writes to
// its .passed file.
struct FaultCase {
  const char* label;
  std::string faultAt;  // empty: ZN_FAULT_AT unset
  // The steps the child got past before it ended; all of them when it was
  // not ended at a fault point.
  std::string passed;
};

// The child runs step a three times and step b twice. For example, "a#3" is the fifth step, so it
// stops after a, b, a, b.
constexpr const char* kSteps = "a,b,a,b,a";
constexpr const char* kAllPassed = "a\nb\na\nb\na\n";

class FaultPointTest : public DriveRootTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // The file is the program path with the suffix appended. "(missing)" tells an absent file from
  // an empty one.
  std::string Contents(const fs::path& program, const char* suffix) const {
    const fs::path file = program.string() + suffix;
    return fs::exists(file) ? ReadFileBytes(file) : std::string("(missing)");
  }
};

TEST_P(FaultPointTest, EndsTheProcessAtTheNamedPassOfTheStepAsAKillWould) {
#ifndef ZN_FAULT_INJECTION
  GTEST_SKIP() << "built without ZN_FAULT_INJECTION";
#endif
  const fs::path program = test_child::Install(m_drives, L"C:\\child\\zn-test-child.exe");
  ChildOptions options;
  options.argv = {program.string(), std::string("--fault-steps=") + kSteps};
  options.env["ZN_FAULT_AT"] = GetParam().faultAt;
  const int exitCode = RunChild(options, 20000);

  // The child counts as ended at a fault exactly when it did not record every step. "b#3" names a
  // pass that never comes, so it expects exit code 0.
  const bool ended = GetParam().passed != kAllPassed;
  EXPECT_EQ(exitCode, ended ? os::kFaultExitCode : 0);
  // With an empty list, the child ends before its first step and never creates .passed.
  EXPECT_EQ(Contents(program, ".passed"), GetParam().passed.empty() ? "(missing)" : GetParam().passed);
  if (ended) {
    // A fault ends the process without running destructors. The .buffered file exists but stays
    // empty, because its buffered text is never flushed.
    EXPECT_EQ(Contents(program, ".destructed"), "(missing)") << "no destructor runs";
    EXPECT_EQ(Contents(program, ".buffered"), "") << "nothing buffered is flushed";
  } else {
    EXPECT_EQ(Contents(program, ".destructed"), "destructed");
    EXPECT_EQ(Contents(program, ".buffered"), "unflushed");
  }
}

// An exact step name with an optional "#n" selects a pass counted from 1. "A", "a#", "a#0" and
// "a#x" match nothing, so the run completes.
INSTANTIATE_TEST_SUITE_P(
    Values, FaultPointTest,
    ::testing::Values(FaultCase{"Unset", "", kAllPassed},
                      FaultCase{"FirstStep", "a", ""},
                      FaultCase{"LaterStep", "b", "a\n"},
                      FaultCase{"ThirdPass", "a#3", "a\nb\na\nb\n"},
                      FaultCase{"SecondPassOfAnother", "b#2", "a\nb\na\n"},
                      FaultCase{"FirstPassSpelledOut", "b#1", "a\n"},
                      FaultCase{"PassNeverReached", "b#3", kAllPassed},
                      FaultCase{"OtherStep", "c", kAllPassed},
                      FaultCase{"NamesAreExact", "A", kAllPassed},
                      FaultCase{"PrefixIsNoMatch", "a#", kAllPassed},
                      FaultCase{"PassZero", "a#0", kAllPassed},
                      FaultCase{"PassNotANumber", "a#x", kAllPassed}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
