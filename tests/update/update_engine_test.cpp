// The update engine on its own: no window, a recording observer, the real
// download list, and an update server on loopback. The engine runs as the
// launcher runs it, polled by a timer of a modal loop.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "common/wide_format.h"
#include "config/config.h"
#include "config/file_names.h"
#include "config/install_folder.h"
#include "config/launch_settings.h"
#include "config/message_table.h"
#include "download/download_list.h"
#include "platform/test_child_program.h"
#include "support/launcher_test.h"
#include "support/local_http_server.h"
#include "support/signed_version_file.h"
#include "support/zip_fixture.h"
#include "ui/toolkit.h"
#include "ui/window.h"
#include "update/update_engine.h"
#include "update/update_flags.h"

namespace {

// The window's part in the engine's life: timer 1 polls the step, the idle
// notification runs the stall watchdog, and a late timer ends a stuck run.
// With `pollWhenStepEnds` timer 1 never comes in time and the idle
// processing polls instead, only when the engine says its step has ended
// (as the main window does between timer 1's passes), until polling stops.
class LoopWindow : public ui::Window {
 public:
  // Timer 99 is the 20-second limit Run sets. It marks the run as timed out and ends the modal
  // loop, so Run's assertion fails instead of the test hanging.
  void OnTimer(uint32_t id) override {
    if (id == 1 && engine != nullptr) engine->Poll();
    if (id == 99) {
      timedOut = true;
      ui::EndModalLoop(*this, -2);
    }
  }
  void OnKickIdle() override {
    // Polls only in the step-end mode, only while OnStopPolling has not run, and only when the
    // current step has ended. The stall check runs on every idle pass either way.
    if (pollWhenStepEnds && polling && engine != nullptr && engine->HasStepEnded()) engine->Poll();
    CDownloadList::getSingleton().CheckAllStalls();
  }
  CUpdateEngine* engine = nullptr;
  bool pollWhenStepEnds = false;
  bool polling = true;
  bool timedOut = false;
};

// What the engine reported, in order, as one readable line each.
class RecordingObserver : public IUpdateObserver {
 public:
  explicit RecordingObserver(LoopWindow& loopWindow) : m_loopWindow(loopWindow) {}

  void OnProgress(float fraction) override { progress.push_back(fraction); }
  void OnStatusText(StatusLabel label, const std::wstring& text) override {
    texts[label] = text;
  }
  void OnStatusLabelShown(StatusLabel label, bool shown) override { labelShown[label] = shown; }
  // Records caption, text and ownership as one event, then shows the box through the toolkit. The
  // box is owned by the loop window only when the engine asks for that.
  int OnMessageBox(const std::wstring& text, const std::wstring& caption, ui::MessageBoxButtons buttons,
                   bool ownedByWindow) override {
    events.push_back(L"box " + caption + L"|" + text + (ownedByWindow ? L"|owned" : L"|unowned"));
    return ui::ShowMessageBox(ownedByWindow ? &m_loopWindow : nullptr, text, caption, buttons);
  }
  // Kills timer 1 and clears polling, so neither the timer nor the idle path polls again.
  void OnStopPolling() override {
    events.push_back(L"stop polling");
    ui::KillTimer(m_loopWindow, 1);
    m_loopWindow.polling = false;
  }
  // Posting quit ends Run's modal loop. OnEndDialog only records, so in the hand-over case the
  // close is what ends the loop.
  void OnCloseLauncher(CloseCode code) override {
    events.push_back(FormatWide(L"close %d", static_cast<int>(code)));
    ui::PostQuitMessage(0);
  }
  void OnEndDialog(int result) override { events.push_back(FormatWide(L"end dialog %d", result)); }
  void OnStartGameWithoutLogin() override { Finish(L"start game"); }
  void OnStartButtonEnabled(bool enabled) override {
    events.push_back(enabled ? L"start button on" : L"start button off");
  }
  void OnReplayLogin(const std::wstring& url) override { Finish(L"replay " + url); }
  void OnNotifyPageUpdatesFinished() override { Finish(L"page notified"); }

  std::vector<float> progress;
  std::map<StatusLabel, std::wstring> texts;
  std::map<StatusLabel, bool> labelShown;
  std::vector<std::wstring> events;

 private:
  // Used by the three callbacks that end a successful run: record the event, then quit the modal
  // loop.
  void Finish(const std::wstring& what) {
    events.push_back(what);
    ui::PostQuitMessage(0);
  }
  LoopWindow& m_loopWindow;
};

class UpdateEngineTest : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    // The update-finished and launcher-consistency globals are reset here and in TearDown, so no
    // test starts with another's outcome.
    G_IF_GAME_UPDATE_FINISH = false;
    g_bLauncherFileConsistent = true;
    // Serves every path from m_files and answers 404 for the rest. Each path is recorded first,
    // misses included, so retries under other names show up in Requests.
    m_http.server().set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_requests.push_back(request.path);
      const auto it = m_files.find(request.path);
      if (it == m_files.end()) {
        response.status = 404;
        return httplib::Server::HandlerResponse::Handled;
      }
      response.set_content(it->second, "application/octet-stream");
      return httplib::Server::HandlerResponse::Handled;
    });
    m_http.Start();
    m_settings = std::make_unique<LaunchSettings>();
    m_config = std::make_unique<Config>();
    // Publish stores files under /vexa/zarnoth/, the path given here as the resource URL.
    m_config->SetResUrl(m_http.Url("/vexa/zarnoth/"));
    m_downloads = std::make_unique<CDownloadList>();
    m_observer = std::make_unique<RecordingObserver>(m_window);
    // The engine is built on the observer and the download list; TearDown destroys it before the
    // list.
    m_engine = std::make_unique<CUpdateEngine>(*m_observer, *m_downloads);
    m_window.engine = m_engine.get();
  }
  void TearDown() override {
    m_engine.reset();
    m_downloads.reset();
    m_config.reset();
    m_settings.reset();
    G_IF_GAME_UPDATE_FINISH = false;
    g_bLauncherFileConsistent = true;
    LauncherTest::TearDown();
  }

  // Version files go out signed with the test key, as zn-publish signs them.
  void Publish(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files["/vexa/zarnoth/" + path] = Signed(path, bytes);
  }
  // Only the two version files are signed, each with its own role; archives and launchers go out
  // as plain bytes. Tests compare installed version files with these signed bytes.
  static std::string Signed(const std::string& path, const std::string& bytes) {
    if (path.ends_with("launch.ini")) return SignedVersionFile(bytes, VersionFileRole::Launcher);
    if (path.ends_with("zn.ini")) return SignedVersionFile(bytes, VersionFileRole::Game);
    return bytes;
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

 public:
  // An archive with zn.exe, an explicit folder entry for zn_Data/, and a file inside that folder.
  static std::string GameArchive(const std::string& exeBytes) {
    return ZipBytes({{"zn.exe", exeBytes}, FolderEntry("zn_Data/"), {"zn_Data/level.dat", "level"}});
  }
 protected:
  // Runs the engine from step 1 until it finishes or closes (at most 20 s).
  void Run() {
    // InitDownloadUrl comes before Start. Timer 1 polls every 20 ms, or every 60 s in step-end
    // mode so that the idle path does the polling. Timer 99 stops a stuck run after 20 s.
    m_engine->InitDownloadUrl();
    ui::SetTimer(m_window, 1, m_window.pollWhenStepEnds ? 60000 : 20);
    ui::SetTimer(m_window, 99, 20000);
    m_engine->Start();
    ui::RunModalLoop(m_window);
    ASSERT_FALSE(m_window.timedOut) << "the engine neither finished nor closed";
  }
  std::string Installed(const std::wstring& name) const {
    return ReadFileBytes(m_drives.Native(GetInstallFolder() + name));
  }
  bool InstallHas(const std::wstring& name) const {
    return std::filesystem::exists(m_drives.Native(GetInstallFolder() + name));
  }
  size_t Count(const std::wstring& prefix) const {
    size_t n = 0;
    for (const std::wstring& event : m_observer->events) n += event.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  LocalHttpServer m_http;
  std::mutex m_mutex;
  std::map<std::string, std::string> m_files;
  std::vector<std::string> m_requests;
  std::unique_ptr<LaunchSettings> m_settings;
  std::unique_ptr<Config> m_config;
  std::unique_ptr<CDownloadList> m_downloads;
  LoopWindow m_window;
  std::unique_ptr<RecordingObserver> m_observer;
  std::unique_ptr<CUpdateEngine> m_engine;
};

// Launcher version 2054 brings no launcher download in these tests, while 2055 does.
const char kCurrentLauncher[] = "[VERSION]\r\nLaunchVersion=2054\r\n";
// A program this system can start, as a new launcher must be: the tests'
// stand-in program, which records how it was started and ends.
std::string NewLauncher() { return ReadFileBytes(test_child::Binary()); }

// The requests come strictly in order: the launcher version file, the game version file, then the
// archive that FileName names. Afterwards the archive and both temporary version files are gone,
// and the Text value becomes the shown version.
TEST_F(UpdateEngineTest, FirstInstallFetchesBothVersionFilesAndUnpacksTheNamedArchive) {
  Publish("mini/newlaunch/vexa/launch.ini", kCurrentLauncher);
  Publish("mini/zn.ini", "[VERSION]\r\nGameVersion=7\r\nText=1.0.7\r\nFileName=zn_7.zip\r\n");
  Publish("mini/zn_7.zip", GameArchive("game 7"));
  Run();

  EXPECT_EQ(Requests(), (std::vector<std::string>{"/vexa/zarnoth/mini/newlaunch/vexa/launch.ini",
                                                  "/vexa/zarnoth/mini/zn.ini", "/vexa/zarnoth/mini/zn_7.zip"}));
  EXPECT_EQ(Installed(L"zn.exe"), "game 7");
  EXPECT_EQ(Installed(L"zn_Data\\level.dat"), "level");
  EXPECT_EQ(Installed(kGameVersionFile),
            Signed("mini/zn.ini", "[VERSION]\r\nGameVersion=7\r\nText=1.0.7\r\nFileName=zn_7.zip\r\n"));
  EXPECT_EQ(Installed(kLauncherVersionFile), Signed("launch.ini", kCurrentLauncher));
  for (const wchar_t* gone : {L"zn_7.zip", kGameVersionTempFile, kLauncherVersionTempFile}) {
    EXPECT_FALSE(InstallHas(gone)) << Utf8(gone);
  }
  EXPECT_EQ(m_engine->ArchiveName(), L"zn_7.zip");
  // After finishing, the engine still reports the archive step as its current one.
  EXPECT_EQ(m_engine->CurrentStep(), UpdateStep::GameArchive);
  EXPECT_EQ(m_observer->events, std::vector<std::wstring>{L"page notified"});
  EXPECT_EQ(m_observer->texts[StatusLabel::Version], L"当前版本号：1.0.7");
  EXPECT_EQ(m_observer->texts[StatusLabel::Unpacking], GetMessage(5));
  EXPECT_FALSE(m_observer->labelShown[StatusLabel::Status]);
  ASSERT_FALSE(m_observer->progress.empty());
  EXPECT_FLOAT_EQ(m_observer->progress.back(), 1.0f);
  EXPECT_TRUE(G_IF_GAME_UPDATE_FINISH);
  EXPECT_TRUE(m_downloads->IsEmpty());
}

// The installed zn.ini already has GameVersion 7, so no archive is requested after the two version
// files. The first captured login is replayed instead of notifying the page.
TEST_F(UpdateEngineTest, ACurrentGameEndsTheUpdatesAfterItsVersionFileAndReplaysACapturedLogin) {
  WriteFileBytes(m_drives.Native(GetInstallFolder() + L"zn.exe"), "game 7");
  WriteFileBytes(m_drives.Native(GetInstallFolder() + L"zn.ini"), "[VERSION]\r\nGameVersion=7\r\n");
  Publish("mini/newlaunch/vexa/launch.ini", kCurrentLauncher);
  Publish("mini/zn.ini", "[VERSION]\r\nGameVersion=7\r\nText=1.0.7\r\n");
  const std::wstring login = m_http.Url("/vexa/zarnoth/?ip=1&port=2");
  m_engine->CaptureLogin(login);
  m_engine->CaptureLogin(L"http://second.example/?ignored");  // only the first one counts
  Run();
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_EQ(m_observer->events, std::vector<std::wstring>{L"replay " + login});
  EXPECT_EQ(m_observer->texts[StatusLabel::Version], GetMessage(12) + L"1.0.7");
  EXPECT_EQ(m_observer->texts[StatusLabel::Status], GetMessage(5));
}

// The launcher named by FileName is installed as launch.exe in place of the old one, leaving
// neither launch.exe.old nor the temporary file. The engine then closes with code 0, ends the
// dialog with 1, and starts the new launcher.
TEST_F(UpdateEngineTest, ANewerLauncherReplacesTheInstalledOneAndHandsOverWithTheLoginAndTheNextCount) {
  WriteFileBytes(m_drives.Native(GetInstallFolder() + L"launch.exe"), "old launcher");
  Publish("mini/newlaunch/vexa/launch.ini", "[VERSION]\r\nLaunchVersion=2055\r\nFileName=launch.txt\r\n");
  Publish("mini/newlaunch/vexa/launch.txt", NewLauncher());
  const std::wstring login = m_http.Url("/vexa/zarnoth/?ip=1&port=2") + L"&UpdateLaunch=true&UpdateLaunchCount=1";
  m_engine->CaptureLogin(login);
  m_engine->SetUpdateLaunchCount(1);
  Run();

  EXPECT_EQ(Installed(L"launch.exe"), NewLauncher());
  EXPECT_FALSE(InstallHas(L"launch.exe.old"));
  EXPECT_FALSE(InstallHas(kNewLauncherTempName));
  EXPECT_EQ(Installed(kLauncherVersionFile),
            Signed("launch.ini", "[VERSION]\r\nLaunchVersion=2055\r\nFileName=launch.txt\r\n"));
  EXPECT_TRUE(g_bLauncherFileConsistent);
  EXPECT_EQ(m_observer->events, (std::vector<std::wstring>{L"close 0", L"end dialog 1"}));
  // The earlier hand-over's markers are not passed on twice.
  EXPECT_TRUE(LogHas(L"ShellExecute " + GetInstallFolder() + L"launch.exe GameUrl=" +
                     m_http.Url("/vexa/zarnoth/?ip=1&port=2") + L"&UpdateLaunch=true&UpdateLaunchCount=2"));
  // The count passed in was 1; the hand-over starts the new launcher with 2, and the engine keeps
  // that value.
  EXPECT_EQ(m_engine->UpdateLaunchCount(), 2);
}

// A windowed toolkit keeps the loop running while a box is open, so timer 1
// polls again meanwhile: no step may be taken twice, no box shown twice.
TEST_F(UpdateEngineTest, TimersFiringWhileABoxIsOpenRepeatNothing) {
  // A version file without GameVersion gives one owned box with message 8, and the page is still
  // notified after 2 requests. A missing zn.ini gives 4 requests (the launcher file and three
  // tries) and one give-up box between stop polling and close 1.
  const struct {
    const char* name;
    const char* gameVersionFile;  // null: not published
    std::vector<std::wstring> expectedEvents;
    size_t expectedRequests;
  } cases[] = {
      {"unreadable version file", "[VERSION]\r\nText=1.0\r\n",
       {L"box |" + GetMessage(8) + L"|owned", L"page notified"}, 2},
      {"give-up", nullptr, {L"stop polling", L"box", L"close 1"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseHeadlessToolkit({300});
    // Both cases share one engine, so the events, the finished flag, and the server's files and
    // request log are reset before each run.
    m_observer->events.clear();
    G_IF_GAME_UPDATE_FINISH = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_files.clear();
      m_requests.clear();
    }
    WriteFileBytes(m_drives.Native(GetInstallFolder() + L"zn.exe"), "game");
    Publish("mini/newlaunch/vexa/launch.ini", kCurrentLauncher);
    if (c.gameVersionFile != nullptr) Publish("mini/zn.ini", c.gameVersionFile);
    Run();
    std::vector<std::wstring> events = m_observer->events;
    // The give-up box's long text is checked elsewhere; here only that it came once.
    for (std::wstring& event : events) {
      if (event.rfind(L"box " + GetMessage(15), 0) == 0) event = L"box";
    }
    EXPECT_EQ(events, c.expectedEvents);
    EXPECT_EQ(Requests().size(), c.expectedRequests);
  }
}

// A launcher or an archive published as ".txt" is asked again as ".doc",
// then under its real extension; a version file is asked again unchanged;
// the third failure gives up with message 16 and closes.
struct RetryCase {
  // published maps server paths under /vexa/zarnoth/ to bytes, and expectedRequests holds only the
  // last path segment of each request. giveUpPath and giveUpTarget are the source path and the
  // install-folder target quoted in the give-up box.
  const char* name;
  std::map<std::string, std::string> published;
  std::vector<std::string> expectedRequests;
  const char* giveUpPath;  // null: no give-up
  const wchar_t* giveUpTarget;
  bool ownedBox;
};

// Timer 1's passes, or polls made as soon as a step has ended: the same
// requests, retries and give-ups either way.
enum class Polling { ByTimer, WhenStepEnds };

class RetryTest : public UpdateEngineTest, public ::testing::WithParamInterface<std::tuple<RetryCase, Polling>> {};

TEST_P(RetryTest, FailedDownloadsAreAskedAgainUnderTheirAlternateNamesThenGiveUp) {
  const RetryCase& c = std::get<0>(GetParam());
  m_window.pollWhenStepEnds = std::get<1>(GetParam()) == Polling::WhenStepEnds;
  for (const auto& [path, bytes] : c.published) Publish(path, bytes);
  Run();
  std::vector<std::string> names;
  for (const std::string& request : Requests()) names.push_back(request.substr(request.rfind('/') + 1));
  EXPECT_EQ(names, c.expectedRequests);
  if (c.giveUpPath == nullptr) {
    EXPECT_EQ(Installed(L"zn.exe"), "game 8");
    EXPECT_EQ(Count(L"close"), 0u);
    // Nothing is left for a poll to act on.
    EXPECT_FALSE(m_engine->HasStepEnded());
    return;
  }
  // The give-up box names the full source URL, the install folder joined with the target, and
  // error code 6.
  const std::wstring text = FormatWide(L"从%ls\n下载到：%ls\n错误码：%d", m_http.Url(c.giveUpPath).c_str(),
                                       (GetInstallFolder() + c.giveUpTarget).c_str(), 6);
  const std::wstring box = L"box " + GetMessage(15) + L"|" + text + (c.ownedBox ? L"|owned" : L"|unowned");
  EXPECT_EQ(m_observer->events, (std::vector<std::wstring>{L"stop polling", box, L"close 1"}));
  EXPECT_FALSE(G_IF_GAME_UPDATE_FINISH);
}

// Traced: FileName zn.txt is asked as zn.txt, zn.doc and zn.zip. When all three fail, the box
// names zn.zip as the source but keeps zn.txt as the target. The launcher goes to \znTemp.exe and
// the game version file to znTemo.ini, and only the archive's give-up box is unowned.
INSTANTIATE_TEST_SUITE_P(
    Steps, RetryTest,
    ::testing::Combine(::testing::Values(
        RetryCase{"ArchiveFoundUnderItsRealName",
                  {{"mini/newlaunch/vexa/launch.ini", kCurrentLauncher},
                   {"mini/zn.ini", "[VERSION]\r\nGameVersion=8\r\nFileName=zn.txt\r\n"},
                   {"mini/zn.zip", UpdateEngineTest::GameArchive("game 8")}},
                  {"launch.ini", "zn.ini", "zn.txt", "zn.doc", "zn.zip"},
                  nullptr,
                  nullptr,
                  false},
        RetryCase{"ArchiveNowhere",
                  {{"mini/newlaunch/vexa/launch.ini", kCurrentLauncher},
                   {"mini/zn.ini", "[VERSION]\r\nGameVersion=8\r\nFileName=zn.txt\r\n"}},
                  {"launch.ini", "zn.ini", "zn.txt", "zn.doc", "zn.zip"},
                  "/vexa/zarnoth/mini/zn.zip",
                  L"zn.txt",
                  false},
        RetryCase{"LauncherNowhere",
                  {{"mini/newlaunch/vexa/launch.ini", "[VERSION]\r\nLaunchVersion=2055\r\nFileName=launch.txt\r\n"}},
                  {"launch.ini", "launch.txt", "launch.doc", "launch.exe"},
                  "/vexa/zarnoth/mini/newlaunch/vexa/launch.exe",
                  L"\\znTemp.exe",
                  true},
        RetryCase{"GameVersionFileMissing",
                  {{"mini/newlaunch/vexa/launch.ini", kCurrentLauncher}},
                  {"launch.ini", "zn.ini", "zn.ini", "zn.ini"},
                  "/vexa/zarnoth/mini/zn.ini",
                  L"znTemo.ini",
                  true}),
                       ::testing::Values(Polling::ByTimer, Polling::WhenStepEnds)),
    [](const auto& info) {
      // Test names carry a suffix only for the step-end polling mode.
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == Polling::WhenStepEnds ? "_PolledWhenStepEnds" : "");
    });

}  // namespace
