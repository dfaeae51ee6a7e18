// The task's counters, completion rule and stall watchdog, driven directly
// (no transfer runs for a plain CHttpDownload).
#include "download/http_download.h"

#include <gtest/gtest.h>

#include "download/download_test_environment.h"
#include "download/libcurl_download.h"

namespace {

constexpr uint64_t kGiB = 1024ull * 1024 * 1024;

struct CounterCase {
  const char* name;
  uint64_t total;
  uint64_t received;
  int error;
  bool finished;
  float progress;
  uint64_t remaining;
};

class CounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterTest, ProgressCompletionAndRemainingFollowTheCounters) {
  const CounterCase& c = GetParam();
  CHttpDownload task;
  task.SetTotalBytes(c.total);
  task.SetReceivedBytes(c.received);
  task.SetError(c.error);
  EXPECT_EQ(task.IsFinished(), c.finished);
  EXPECT_FLOAT_EQ(task.GetProgress(), c.progress);
  EXPECT_EQ(task.GetRemainingBytes(), c.remaining);
  EXPECT_EQ(task.GetError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, CounterTest,
    ::testing::Values(
        CounterCase{"SizeNotYetAnnounced", 0, 0, 0, false, 0.0f, 0},
        CounterCase{"BytesBeforeTheSize", 0, 500, 0, false, 0.0f, 0},
        CounterCase{"HalfWay", 1000, 500, 0, false, 0.5f, 500},
        CounterCase{"AllAnnouncedBytes", 1000, 1000, 0, true, 1.0f, 0},
        CounterCase{"FailedHalfWay", 1000, 500, CHttpDownload::kErrorTransferFailed, true, 0.5f,
                    500},
        CounterCase{"StalledBeforeAnyByte", 0, 0, CHttpDownload::kErrorStalled, true, 0.0f, 0},
        // Sizes of 4 GiB and more must not wrap.
        CounterCase{"FiveGiBFileAtFourGiB", 5 * kGiB, 4 * kGiB, 0, false, 0.8f, kGiB},
        CounterCase{"FourGiBFileComplete", 4 * kGiB, 4 * kGiB, 0, true, 1.0f, 0},
        CounterCase{"FourGiBPlusOneAtOneByte", 4 * kGiB + 1, 1, 0, false,
                    1.0f / static_cast<float>(4 * kGiB + 1), 4 * kGiB}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpDownloadTest, TakeReceivedBytesReturnsTheNewBytesOnce) {
  CHttpDownload task;
  task.SetReceivedBytes(300);
  task.SetReceivedBytes(1000);
  EXPECT_EQ(task.TakeReceivedBytes(), 1000u);
  EXPECT_EQ(task.TakeReceivedBytes(), 0u);
  task.SetReceivedBytes(5 * kGiB);
  EXPECT_EQ(task.TakeReceivedBytes(), 5 * kGiB - 1000);
}

TEST(HttpDownloadTest, CompletedTransferWithoutAnnouncedSizeIsFinished) {
  CHttpDownload task;
  task.SetReceivedBytes(700);
  EXPECT_FALSE(task.IsFinished());
  task.SetCompleted();
  EXPECT_TRUE(task.IsFinished());
  EXPECT_FLOAT_EQ(task.GetProgress(), 1.0f);

  CHttpDownload empty;
  empty.SetCompleted();
  EXPECT_TRUE(empty.IsFinished());
  EXPECT_EQ(empty.GetError(), 0);
}

class StallWatchdogTest : public DownloadTest {
 protected:
  // Starts the watchdog at tick 1000 and lets `ms` pass without a new byte.
  void StallFor(uint32_t ms) {
    m_tick += ms;
    m_task.CheckStallAt(m_tick);
  }
  CHttpDownload m_task;
  uint32_t m_tick = 1000;
};

TEST_F(StallWatchdogTest, RestartsThreeTimesWithoutCountingAttemptsThenFailsWithFive) {
  m_task.Start(L"http://127.0.0.1:1/zn.zip", InstallPath(L"zn.zip"));
  m_task.SetTotalBytes(100);
  m_task.SetReceivedBytes(10);
  m_task.CheckStallAt(m_tick);  // first look
  for (int restart = 1; restart <= 3; ++restart) {
    StallFor(4999);
    EXPECT_EQ(m_task.GetRemainingBytes(), restart == 1 ? 90u : 0u) << "not yet restarted";
    StallFor(1);
    // Restarted: counters from zero, same address and path, same attempt count.
    EXPECT_EQ(m_task.GetRemainingBytes(), 0u);
    EXPECT_FLOAT_EQ(m_task.GetProgress(), 0.0f);
    EXPECT_EQ(m_task.GetError(), 0);
    EXPECT_EQ(m_task.GetAttemptCount(), 1);
    EXPECT_EQ(m_task.GetUrl(), L"http://127.0.0.1:1/zn.zip");
    EXPECT_EQ(m_task.GetPath(), InstallPath(L"zn.zip"));
  }
  StallFor(5000);
  EXPECT_EQ(m_task.GetError(), CHttpDownload::kErrorStalled);
  EXPECT_TRUE(m_task.IsFinished());
  EXPECT_EQ(m_task.GetAttemptCount(), 1);

  const std::wstring log = LogText();
  size_t restarts = 0;
  for (size_t at = log.find(L"ReDownload:http://127.0.0.1:1/zn.zip"); at != std::wstring::npos;
       at = log.find(L"ReDownload:http://127.0.0.1:1/zn.zip", at + 1)) {
    ++restarts;
  }
  EXPECT_EQ(restarts, 3u);
}

TEST_F(StallWatchdogTest, NewBytesResetTheStalledTime) {
  m_task.Start(L"http://127.0.0.1:1/a", InstallPath(L"a"));
  m_task.SetTotalBytes(100);
  m_task.CheckStallAt(m_tick);
  for (uint64_t received = 1; received <= 5; ++received) {
    StallFor(4000);
    m_task.SetReceivedBytes(received);
  }
  StallFor(100);  // sees the last byte: the clock starts again from here
  StallFor(4999);
  EXPECT_EQ(m_task.GetRemainingBytes(), 95u) << "restarted although bytes kept coming";
  StallFor(1);
  EXPECT_EQ(m_task.GetRemainingBytes(), 0u) << "5000 ms without a byte must restart";
}

TEST_F(StallWatchdogTest, ReDownloadCountsAnAttemptAndClearsTheError) {
  m_task.Start(L"http://127.0.0.1:1/a", InstallPath(L"a"));
  m_task.SetTotalBytes(100);
  m_task.SetReceivedBytes(40);
  m_task.SetError(CHttpDownload::kErrorTransferFailed);
  m_task.TakeReceivedBytes();
  m_task.ReDownload(L"http://127.0.0.1:1/b");
  EXPECT_EQ(m_task.GetAttemptCount(), 2);
  EXPECT_EQ(m_task.GetError(), 0);
  EXPECT_FALSE(m_task.IsFinished());
  EXPECT_FLOAT_EQ(m_task.GetProgress(), 0.0f);
  EXPECT_EQ(m_task.GetUrl(), L"http://127.0.0.1:1/b");
  EXPECT_EQ(m_task.GetPath(), InstallPath(L"a"));
  EXPECT_FALSE(m_task.IsCancelRequested());
  m_task.SetReceivedBytes(10);
  EXPECT_EQ(m_task.TakeReceivedBytes(), 10u);
  EXPECT_NE(LogText().find(L"ReDownload:http://127.0.0.1:1/b\n"), std::wstring::npos);
}

TEST_F(DownloadTest, LibCurlTaskIgnoresTheStallWatchdog) {
  CLibCurlDownload task;
  task.SetTotalBytes(100);
  task.SetReceivedBytes(10);
  for (uint32_t tick = 1000; tick < 60000; tick += 1000) task.CheckStallAt(tick);
  EXPECT_EQ(task.GetError(), 0);
  EXPECT_EQ(task.GetRemainingBytes(), 90u);
  EXPECT_EQ(task.GetAttemptCount(), 0);
}

}  // namespace
