// Text requests and the request queue against a real local HTTP server.
#include "download/http_text_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "download/download_test_environment.h"
#include "support/local_http_server.h"
#include "download/request_queue.h"

namespace {

// FetchText reads the state right after Start returns, and the tests expect it to be final. With
// these arguments, Start returns only after the request has ended.
class TextRequestTest : public DownloadTest {
 protected:
  void ServeChunks(const std::string& path, std::vector<std::string> chunks) {
    // The chunks are copied into the handler and again into the provider, so the caller's vector
    // need not outlive the call.
    m_http.server().Get(path, [chunks](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider(
          "text/plain", [chunks](size_t, httplib::DataSink& sink) {
            // Each chunk is its own write. sink.done() then ends the chunked body; without it the
            // response would not finish.
            for (const std::string& chunk : chunks) sink.write(chunk.data(), chunk.size());
            sink.done();
            return true;
          });
    });
  }
  std::wstring FetchText(const std::string& path, int* state = nullptr) {
    CHttpTextRequest request;
    request.Start(m_http.Url(path), nullptr, false);
    if (state) *state = request.GetState();
    return request.GetText();
  }
  LocalHttpServer m_http;
};

TEST_F(TextRequestTest, BodyInChunksGivesTheSameTextAsInOnePiece) {
  // In the expected text, percent escapes are decoded ("%41" becomes "A") while "+" stays a plus
  // sign.
  const std::string whole = "serverid=12&name=\xe5\x8c\x97%E4%BA%AC&x=%41+b";
  ServeChunks("/one", {whole});
  // Pieces split a UTF-8 character and an escape sequence.
  ServeChunks("/many", {"serverid=12&name=\xe5", "\x8c\x97%E", "4%BA%AC&x=%", "41+b"});
  m_http.Start();
  int state = 0;
  EXPECT_EQ(FetchText("/one", &state), L"serverid=12&name=北京&x=A+b");
  EXPECT_EQ(state, CHttpTextRequest::kStateDone);
  EXPECT_EQ(FetchText("/many"), L"serverid=12&name=北京&x=A+b");
}

TEST_F(TextRequestTest, ZeroByteEndsWhatIsTakenFromItsChunk) {
  // The length argument keeps the zero byte and "cd". Built from the literal alone, the string
  // would stop at the zero, and no zero would be sent.
  ServeChunks("/zero", {std::string("ab\0cd", 5), "ef"});
  m_http.Start();
  EXPECT_EQ(FetchText("/zero"), L"abef");
}

// The server sends a body with the 500 status, yet the text stays empty. An error status discards
// what arrived and logs the status together with the address.
TEST_F(TextRequestTest, ErrorStatusFailsWithAnEmptyText) {
  m_http.server().Get("/recommend.php", [](const httplib::Request&, httplib::Response& response) {
    response.status = 500;
    response.set_content("ip=10.0.0.1", "text/plain");
  });
  m_http.Start();
  int state = 0;
  EXPECT_EQ(FetchText("/recommend.php", &state), L"");
  EXPECT_EQ(state, CHttpTextRequest::kStateFailed);
  EXPECT_NE(LogText().find(L"HTTP status 500: " + m_http.Url("/recommend.php")),
            std::wstring::npos);
}

TEST_F(TextRequestTest, RefusedConnectionFails) {
  CHttpTextRequest request;
  // State is checked with no wait, so the failure is settled inside Start. Code 7 is libcurl's
  // "could not connect".
  request.Start(L"http://127.0.0.1:" + std::to_wstring(UnusedLocalPort()) + L"/x", nullptr, false);
  EXPECT_EQ(request.GetState(), CHttpTextRequest::kStateFailed);
  EXPECT_NE(LogText().find(L"curl_easy_perform: 7\n"), std::wstring::npos);
}

// Real time: the whole request is limited to 5 seconds.
TEST_F(TextRequestTest, RequestPastFiveSecondsFailsWithWhatArrived) {
  // The first call sends "early", and every later call pauses for 20 s, so the body never
  // completes within the limit. What already arrived stays as the text, and libcurl's timeout code
  // 28 is logged.
  m_http.server().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
      if (offset == 0) return sink.write("early", 5);
      return m_http.Pause(20000);
    });
  });
  m_http.Start();
  const auto started = std::chrono::steady_clock::now();
  int state = 0;
  EXPECT_EQ(FetchText("/slow", &state), L"early");
  EXPECT_EQ(state, CHttpTextRequest::kStateFailed);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
  EXPECT_NE(LogText().find(L"curl_easy_perform: 28\n"), std::wstring::npos);
}

// Callbacks are plain functions: they record what they were given here.
std::vector<std::pair<std::wstring, int>> g_delivered;
// The state is read at delivery time, so it is the state with which the queue handed the request
// over.
void RecordDelivery(CHttpTextRequest* request) {
  g_delivered.emplace_back(request->GetText(), request->GetState());
}

class RequestQueueTest : public TextRequestTest {
 protected:
  // The global is cleared per test here. TextRequestTest does not clear it, which is why the
  // destruction test clears it itself.
  RequestQueueTest() { g_delivered.clear(); }
};

TEST_F(RequestQueueTest, DeliversEachEndedRequestOnceAndDeletesIt) {
  std::atomic<bool> releaseHeld{false};
  m_http.server().Get("/ready", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ready%21", "text/plain");
  });
  m_http.server().Get("/held", [&](const httplib::Request&, httplib::Response& response) {
    // Spins in 5 ms steps until the test releases the request or Pause returns false.
    while (!releaseHeld && m_http.Pause(5)) {
    }
    response.set_content("held", "text/plain");
  });
  m_http.Start();
  // The fixture's queue is the registered process-wide instance while the test runs.
  EXPECT_EQ(CRequestQueue::getSingletonPtr(), &m_queue);

  CHttpTextRequest* ready = m_queue.AddRequest(m_http.Url("/ready"), RecordDelivery);
  m_queue.AddRequest(m_http.Url("/held"), RecordDelivery);
  // PollRequests delivers only requests that have ended, so the test waits for /ready first. /held
  // is still running and stays queued.
  ASSERT_TRUE(WaitFor([&] { return ready->HasEnded(); }));
  m_queue.PollRequests();
  ASSERT_EQ(g_delivered.size(), 1u);
  // The body "ready%21" arrives decoded as "ready!".
  EXPECT_EQ(g_delivered[0], std::make_pair(std::wstring(L"ready!"), 3));
  EXPECT_EQ(m_queue.GetCount(), 1u) << "the running request stays";

  m_queue.PollRequests();
  EXPECT_EQ(g_delivered.size(), 1u) << "delivered only once";

  releaseHeld = true;
  // Polling happens inside the wait because the count only falls when PollRequests removes an
  // ended request.
  ASSERT_TRUE(WaitFor([&] {
    m_queue.PollRequests();
    return m_queue.GetCount() == 0;
  }));
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[1], std::make_pair(std::wstring(L"held"), 3));
}

TEST_F(RequestQueueTest, FailedRequestIsDeliveredToo) {
  CHttpTextRequest* failing = m_queue.AddRequest(
      L"http://127.0.0.1:" + std::to_wstring(UnusedLocalPort()) + L"/x", RecordDelivery);
  ASSERT_TRUE(WaitFor([&] { return failing->HasEnded(); }));
  m_queue.PollRequests();
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].second, CHttpTextRequest::kStateFailed);
}

// With a null callback, polling still removes and deletes the ended request.
TEST_F(RequestQueueTest, RequestWithoutCallbackIsStillDeleted) {
  m_http.server().Get("/lastvisit.php", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok", "text/plain");
  });
  m_http.Start();
  CHttpTextRequest* request = m_queue.AddRequest(m_http.Url("/lastvisit.php"), nullptr);
  ASSERT_TRUE(WaitFor([&] { return request->HasEnded(); }));
  m_queue.PollRequests();
  EXPECT_EQ(m_queue.GetCount(), 0u);
}

TEST_F(TextRequestTest, QueueDestroyedWithARunningRequestWaitsWithoutDelivering) {
  m_http.server().Get("/held", [&](const httplib::Request&, httplib::Response& response) {
    m_http.Pause(300);
    response.set_content("late", "text/plain");
  });
  m_http.Start();
  g_delivered.clear();
  {
    // Building a second queue makes it the process-wide one. Its destruction leaves no instance
    // registered, and it waits out /held without calling RecordDelivery.
    CRequestQueue exitQueue;  // stands in for the queue destroyed at exit
    exitQueue.AddRequest(m_http.Url("/held"), RecordDelivery);
  }
  EXPECT_TRUE(g_delivered.empty());
  // The fixture's queue was replaced as the process-wide one and is cleared.
  EXPECT_EQ(CRequestQueue::getSingletonPtr(), nullptr);
}

// The address is parsed before anything is sent: one whose host a reader
// of the text and libcurl would see differently is refused, and the request
// fails without reaching either host.
TEST_F(TextRequestTest, AddressWithUserInfoFailsWithoutARequest) {
  std::atomic<int> requests{0};
  // Both servers share one counter, so a request reaching either host shows up.
  const auto count = [&](const httplib::Request&, httplib::Response& response) {
    ++requests;
    response.set_content("ip=10.0.0.1", "text/plain");
  };
  m_http.server().Get("/recommend.php", count);
  OtherHostServer other;
  // Port 0 means the second loopback address could not be bound, and the test is skipped.
  if (other.port() == 0) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
  other.server().Get("/recommend.php", count);
  other.Start();
  m_http.Start();
  CHttpTextRequest request;
  request.Start(L"http://127.0.0.1:" + std::to_wstring(m_http.port()) + L"\\@127.0.0.2:" +
                    std::to_wstring(other.port()) + L"/recommend.php",
                nullptr, false);
  // The state is failed and the text empty right after Start, with zero requests counted on either
  // server.
  EXPECT_EQ(request.GetState(), CHttpTextRequest::kStateFailed);
  EXPECT_EQ(request.GetText(), L"");
  EXPECT_EQ(requests.load(), 0);
}

}  // namespace
