// The download-speed and remaining-time labels.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "config/message_table.h"
#include "support/launcher_test.h"
#include "support/local_http_server.h"
#include "support/main_window_fixture.h"
#include "update/speed_texts.h"

namespace {

// bytes is what one tick moved; text is the exact label text, trailing spaces included.
struct SpeedCase {
  uint32_t bytes;
  const wchar_t* text;
};

class SpeedTextTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedTextTest, ShowsTheTicksBytesInTheirUnit) {
  EXPECT_EQ(FormatSpeedText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeedTextTest,
                         ::testing::Values(SpeedCase{0, L"0KB/s   "}, SpeedCase{1, L"0.00KB/s"},
                                           SpeedCase{512, L"0.50KB/s"}, SpeedCase{1023, L"1.00KB/s"},
                                           SpeedCase{1024, L"1KB/s   "}, SpeedCase{5000, L"4KB/s   "},
                                           SpeedCase{1048575, L"1023KB/s   "},
                                           SpeedCase{1048576, L"1.00MB/s"}, SpeedCase{1572864, L"1.50MB/s"},
                                           SpeedCase{4294967295u, L"4096.00MB/s"}),
                         [](const auto& info) { return std::to_string(info.param.bytes); });

// remaining is the count of bytes still to come; bytes is the last tick's count.
struct TimeCase {
  const char* label;
  uint64_t remaining;
  uint32_t bytes;
  const wchar_t* text;  // after message 18; null: empty text
};

class RemainingTimeTest : public LauncherTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(RemainingTimeTest, AssumesTheLastTicksRate) {
  const TimeCase& c = GetParam();
  const std::wstring expected = c.text == nullptr ? L"" : L"剩余时间" + std::wstring(c.text);
  EXPECT_EQ(FormatRemainingTimeText(c.remaining, c.bytes), expected);
}

// Seconds are remaining/bytes, truncated: 3725000/1000 = 3725 s = 1 h 2 min 5 s, and 1999/1000 = 1
// s. 360059 s shows as 100 hours, so hours grow past two digits. A tick with no bytes gives empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemainingTimeTest,
    ::testing::Values(TimeCase{"HourMinutesSeconds", 3725000, 1000, L"：01：02：05"},
                      TimeCase{"Nothing", 0, 1000, L"：00：00：00"},
                      TimeCase{"Truncated", 1999, 1000, L"：00：00：01"},
                      TimeCase{"OverNinetyNineHours", 360059000, 1000, L"：100：00：59"},
                      TimeCase{"NoByteInTheTick", 5000, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainWindowTest, SpeedDisplayTakesTheTicksBytesFromTheDownloads) {
  TestMainWindow& window = OpenWindow();
  CDemoStandardDlg& companion = Companion();
  // Without a download the labels keep what they show.
  window.UpdateSpeedDisplay();
  EXPECT_EQ(companion.Label(kIdLabelStatus).Text(), GetMessage(2));

  LocalHttpServer server;
  server.server().Get("/mini/zn.zip", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(5000, 'z'), "application/octet-stream");
  });
  server.Start();
  CHttpDownload* task = m_downloads->AddDownload(server.Url("/mini/zn.zip"), InstallPath(L"zn.zip"));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!task->IsFinished() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(task->IsFinished());

  window.UpdateSpeedDisplay();
  // The finished transfer moved all 5000 bytes within the tick read here, giving 4KB/s; with
  // nothing left, the remaining time is zero.
  EXPECT_EQ(companion.Label(kIdLabelStatus).Text(), L"下载速度:4KB/s   ");
  EXPECT_EQ(companion.Label(kIdLabelRemaining).Text(), L"剩余时间：00：00：00");

  // Each display reads the tick and starts a new one, so the next call sees 0 bytes: 0KB/s and an
  // empty remaining-time label.
  window.UpdateSpeedDisplay();
  EXPECT_EQ(companion.Label(kIdLabelStatus).Text(), L"下载速度:0KB/s   ");
  EXPECT_EQ(companion.Label(kIdLabelRemaining).Text(), L"");
  // Stops the list before the local server goes out of scope.
  m_downloads->StopAllDownloads();
}

}  // namespace
