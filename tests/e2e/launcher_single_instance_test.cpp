// A second start of an edition while its window is open ends at once: with
// the "already running" message in the edition's language, or silently for
// the QQ editions and a start by the 2144 hall.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <memory>

#include "e2e/startup_run.h"
#include "platform/code_pages.h"
#include "platform/named_mutex.h"

namespace fs = std::filesystem;

namespace {

struct SecondStartCase {
  const char* name;
  const char* edition;        // "" for this build
  int agent;
  const char* installFolder;
  const char* agentKey;       // names the edition's single-instance mutex
  const char* firstStart;     // parameters of the start that opens the window
  const char* secondStart;    // parameters of the second start
  std::vector<std::string> messageBoxes;  // shown by the second start
};

void PrintTo(const SecondStartCase& c, std::ostream* out) { *out << c.name; }

class SecondStartTest : public StartupRun, public ::testing::WithParamInterface<SecondStartCase> {
 protected:
  SecondStartTest() { m_installFolderName = GetParam().installFolder; }

  fs::path Launcher() const {
    const std::string edition = GetParam().edition;
    return edition.empty() ? BuiltLauncher() : EditionLauncher(edition);
  }

  std::unique_ptr<TricklingUpdateServer> m_slowServer = std::make_unique<TricklingUpdateServer>();
};

TEST_P(SecondStartTest, EndsAtOnceWhileTheWindowStaysOpen) {
  const SecondStartCase& c = GetParam();
  PlaceLauncher(Launcher(), Install("launch.exe"));
  WriteSetting(c.agent, "LastResUrl", m_slowServer->Url("slow/"));
  StartLauncherAt(Install("launch.exe"), c.firstStart);
  // The window copy holds the edition's mutex from before its first request.
  ASSERT_TRUE(m_slowServer->WaitForRequest(60000)) << StderrText();
  const std::wstring mutexName = L"kelngszarnoth" + os::MultiByteToWideChar(os::kCodePageUtf8, c.agentKey);
  EXPECT_NE(os::OpenMutexW(mutexName), nullptr);
  EXPECT_TRUE(MessageBoxes().empty()) << StderrText();

  // Before it knows its install folder a launcher logs to the fallback folder.
  fs::create_directories(m_drives.Native(L"C:\\Zarnoth"));
  EXPECT_EQ(RunLauncherAt(Install("launch.exe"), c.secondStart), 0);
  EXPECT_EQ(MessageBoxes(), c.messageBoxes) << StderrText();
  const std::vector<std::string> early = LogLinesOf(m_drives.Native(L"C:\\Zarnoth\\launchlog.txt"));
  ASSERT_FALSE(early.empty());
  EXPECT_EQ(early.back(), "ExitInstance:launch");
  // The window is still the one that runs, and still holds the mutex.
  EXPECT_FALSE(ProcessesUnderDriveRoot().empty());
  EXPECT_NE(os::OpenMutexW(mutexName), nullptr);
  EXPECT_EQ(WithPrefix(LogLines(), "GetCommandLine:").size(), 1u);
}

const std::vector<std::string> kChineseMessage{"MessageBox: 登录器已经运行"};

INSTANTIATE_TEST_SUITE_P(
    Editions, SecondStartTest,
    ::testing::Values(
        SecondStartCase{"Portal", "", 2, "vexazarnoth", "vexa", "", "", kChineseMessage},
        SecondStartCase{"Korean", "agent201", 201, "Hangame_Drevelsaga", "hangame", "", "",
                        {"MessageBox: 미니클라이언트가 실행중입니다."}},
        SecondStartCase{"HallEditionByThePlayer", "agent5", 5, "2144zarnoth", "2144", "", "", kChineseMessage},
        SecondStartCase{"HallEditionByTheHall", "agent5", 5, "2144zarnoth", "2144", "", "2144zngame_N_", {}},
        SecondStartCase{"QQGameHall", "agent8", 8, "qqmorvzn", "qqgame", "ID=1,Key=2,MutexKey=K",
                        "ID=1,Key=2,MutexKey=K", {}},
        SecondStartCase{"QQOtherPlatform", "agent14", 14, "qqbanshuzarnoth", "qqbanshu", "ID=1,Key=2,MutexKey=K", "",
                        {}}),
    [](const ::testing::TestParamInfo<SecondStartCase>& info) { return std::string(info.param.name); });

}  // namespace
