// The download list: ownership, lookup and the sums the display reads.
#include "download/download_list.h"

#include <gtest/gtest.h>

#include "download/download_test_environment.h"
#include "support/local_http_server.h"

namespace {

class DownloadListTest : public DownloadTest {
 protected:
  DownloadListTest() {
    m_http.server().Get(R"(/files/(\w+))", [](const httplib::Request& request,
                                             httplib::Response& response) {
      response.set_content(std::string(1000, request.matches[1].str()[0]), "text/plain");
    });
    m_http.Start();
  }
  bool WaitAllFinished() {
    return WaitFor([&] {
      for (const wchar_t* name : {L"a", L"b"}) {
        CHttpDownload* task = m_list.FindDownload(m_http.Url("/files/") + name);
        if (task != nullptr && (!task->IsFinished() || task->IsRunning())) return false;
      }
      return true;
    });
  }
  LocalHttpServer m_http;
  CDownloadList m_list;
};

TEST_F(DownloadListTest, IsTheProcessWideListWhileItLives) {
  EXPECT_EQ(CDownloadList::getSingletonPtr(), &m_list);
}

TEST_F(DownloadListTest, AddStartsTheTaskAndFindMatchesTheExactAddress) {
  CHttpDownload* a = m_list.AddDownload(m_http.Url("/files/a"), InstallPath(L"a.txt"));
  CHttpDownload* b = m_list.AddDownload(m_http.Url("/files/b"), InstallPath(L"b.txt"));
  EXPECT_EQ(a->GetAttemptCount(), 1);
  EXPECT_EQ(m_list.FindDownload(m_http.Url("/files/a")), a);
  EXPECT_EQ(m_list.FindDownload(m_http.Url("/files/b")), b);
  EXPECT_EQ(m_list.FindDownload(m_http.Url("/FILES/a")), nullptr) << "letter case counts";
  EXPECT_EQ(m_list.FindDownload(m_http.Url("/files/a/")), nullptr);
  ASSERT_TRUE(WaitAllFinished());
  EXPECT_EQ(ReadInstallFile(L"a.txt"), std::string(1000, 'a'));
  EXPECT_EQ(ReadInstallFile(L"b.txt"), std::string(1000, 'b'));
}

TEST_F(DownloadListTest, FindReturnsTheFirstOfTwoTasksWithTheSameAddress) {
  CHttpDownload* first = m_list.AddDownload(m_http.Url("/files/a"), InstallPath(L"a1.txt"));
  m_list.AddDownload(m_http.Url("/files/a"), InstallPath(L"a2.txt"));
  EXPECT_EQ(m_list.FindDownload(m_http.Url("/files/a")), first);
  m_list.RemoveDownload(first);
  ASSERT_NE(m_list.FindDownload(m_http.Url("/files/a")), nullptr);
  EXPECT_EQ(m_list.FindDownload(m_http.Url("/files/a"))->GetPath(), InstallPath(L"a2.txt"));
}

TEST_F(DownloadListTest, SumsReceivedAndRemainingBytesOverAllTasks) {
  m_list.AddDownload(m_http.Url("/files/a"), InstallPath(L"a.txt"));
  m_list.AddDownload(m_http.Url("/files/b"), InstallPath(L"b.txt"));
  ASSERT_TRUE(WaitAllFinished());
  EXPECT_EQ(m_list.GetAllRemainingBytes(), 0u);
  EXPECT_EQ(m_list.TakeAllReceivedBytes(), 2000u);
  EXPECT_EQ(m_list.TakeAllReceivedBytes(), 0u);
}

TEST_F(DownloadListTest, RemoveIgnoresATaskThatIsNotListed) {
  m_list.AddDownload(m_http.Url("/files/a"), InstallPath(L"a.txt"));
  CHttpDownload stranger;
  m_list.RemoveDownload(&stranger);
  m_list.RemoveDownload(nullptr);
  EXPECT_EQ(m_list.GetCount(), 1u);
}

TEST_F(DownloadListTest, StopAllStopsAndDestroysRunningTasks) {
  LocalHttpServer endless;
  endless.server().Get("/endless", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
      return sink.write("data", 4) && endless.Pause(5);
    });
  });
  endless.Start();
  CHttpDownload* first = m_list.AddDownload(endless.Url("/endless"), InstallPath(L"1.bin"));
  CHttpDownload* second = m_list.AddDownload(endless.Url("/endless"), InstallPath(L"2.bin"));
  ASSERT_TRUE(WaitFor([&] { return first->TakeReceivedBytes() > 0; }));
  ASSERT_TRUE(WaitFor([&] { return second->TakeReceivedBytes() > 0; }));
  m_list.StopAllDownloads();
  EXPECT_TRUE(m_list.IsEmpty());
  EXPECT_EQ(m_list.FindDownload(endless.Url("/endless")), nullptr);
}

}  // namespace
