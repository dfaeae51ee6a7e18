// The download list: ownership, lookup and the sums the display reads.
#include "download/download_list.h"

#include <gtest/gtest.h>

#include "download/download_test_environment.h"
#include "support/local_http_server.h"

namespace {

class DownloadListTest : public DownloadTest {
 protected:
  DownloadListTest() {
    http_.server().Get(R"(/files/(\w+))", [](const httplib::Request& request,
                                             httplib::Response& response) {
      response.set_content(std::string(1000, request.matches[1].str()[0]), "text/plain");
    });
    http_.Start();
  }
  bool WaitAllFinished() {
    return WaitFor([&] {
      for (const wchar_t* name : {L"a", L"b"}) {
        CHttpDownload* task = list_.FindDownload(http_.Url("/files/") + name);
        if (task != nullptr && (!task->IsFinished() || task->IsRunning())) return false;
      }
      return true;
    });
  }
  LocalHttpServer http_;
  CDownloadList list_;
};

TEST_F(DownloadListTest, IsTheProcessWideListWhileItLives) {
  EXPECT_EQ(CDownloadList::getSingletonPtr(), &list_);
}

TEST_F(DownloadListTest, AddStartsTheTaskAndFindMatchesTheExactAddress) {
  CHttpDownload* a = list_.AddDownload(http_.Url("/files/a"), InstallPath(L"a.txt"));
  CHttpDownload* b = list_.AddDownload(http_.Url("/files/b"), InstallPath(L"b.txt"));
  EXPECT_EQ(a->GetAttemptCount(), 1);
  EXPECT_EQ(list_.FindDownload(http_.Url("/files/a")), a);
  EXPECT_EQ(list_.FindDownload(http_.Url("/files/b")), b);
  EXPECT_EQ(list_.FindDownload(http_.Url("/FILES/a")), nullptr) << "letter case counts";
  EXPECT_EQ(list_.FindDownload(http_.Url("/files/a/")), nullptr);
  ASSERT_TRUE(WaitAllFinished());
  EXPECT_EQ(ReadInstallFile(L"a.txt"), std::string(1000, 'a'));
  EXPECT_EQ(ReadInstallFile(L"b.txt"), std::string(1000, 'b'));
}

TEST_F(DownloadListTest, FindReturnsTheFirstOfTwoTasksWithTheSameAddress) {
  CHttpDownload* first = list_.AddDownload(http_.Url("/files/a"), InstallPath(L"a1.txt"));
  list_.AddDownload(http_.Url("/files/a"), InstallPath(L"a2.txt"));
  EXPECT_EQ(list_.FindDownload(http_.Url("/files/a")), first);
  list_.RemoveDownload(first);
  ASSERT_NE(list_.FindDownload(http_.Url("/files/a")), nullptr);
  EXPECT_EQ(list_.FindDownload(http_.Url("/files/a"))->GetPath(), InstallPath(L"a2.txt"));
}

TEST_F(DownloadListTest, SumsReceivedAndRemainingBytesOverAllTasks) {
  list_.AddDownload(http_.Url("/files/a"), InstallPath(L"a.txt"));
  list_.AddDownload(http_.Url("/files/b"), InstallPath(L"b.txt"));
  ASSERT_TRUE(WaitAllFinished());
  EXPECT_EQ(list_.GetAllRemainingBytes(), 0u);
  EXPECT_EQ(list_.TakeAllReceivedBytes(), 2000u);
  EXPECT_EQ(list_.TakeAllReceivedBytes(), 0u);
}

TEST_F(DownloadListTest, RemoveIgnoresATaskThatIsNotListed) {
  list_.AddDownload(http_.Url("/files/a"), InstallPath(L"a.txt"));
  CHttpDownload stranger;
  list_.RemoveDownload(&stranger);
  list_.RemoveDownload(nullptr);
  EXPECT_EQ(list_.GetCount(), 1u);
}

TEST_F(DownloadListTest, StopAllStopsAndDestroysRunningTasks) {
  LocalHttpServer endless;
  endless.server().Get("/endless", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
      return sink.write("data", 4) && endless.Pause(5);
    });
  });
  endless.Start();
  CHttpDownload* first = list_.AddDownload(endless.Url("/endless"), InstallPath(L"1.bin"));
  CHttpDownload* second = list_.AddDownload(endless.Url("/endless"), InstallPath(L"2.bin"));
  ASSERT_TRUE(WaitFor([&] { return first->TakeReceivedBytes() > 0; }));
  ASSERT_TRUE(WaitFor([&] { return second->TakeReceivedBytes() > 0; }));
  list_.StopAllDownloads();
  EXPECT_TRUE(list_.IsEmpty());
  EXPECT_EQ(list_.FindDownload(endless.Url("/endless")), nullptr);
}

}  // namespace
