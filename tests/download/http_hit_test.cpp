// The fire-and-forget statistics request.
#include "platform/http_hit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "download/download_test_environment.h"
#include "support/local_http_server.h"
#include "support/wine.h"
#include "platform/clock.h"

namespace {

// Handlers added with RecordOn push each request onto m_seen under m_mutex from the server's
// threads, and seen() copies it under the same lock. Every route must be registered before
// m_http.Start().
class HitUrlTest : public DownloadTest {
 protected:
  // get_header_value returns an empty string for a header the request lacked, so an empty field
  // means "not sent". query holds only the "mac" parameter.
  struct Seen {
    std::string userAgent, accept, cacheControl, pragma, method, query;
  };
  // The handler captures this, so the fixture must outlive the server's threads. Every request to
  // the path is recorded and answered with the given status and the body "answer".
  void RecordOn(const std::string& path, int status) {
    m_http.server().Get(path, [this, status](const httplib::Request& request,
                                            httplib::Response& response) {
      std::lock_guard<std::mutex> hold(m_mutex);
      m_seen.push_back({request.get_header_value("User-Agent"), request.get_header_value("Accept"),
                       request.get_header_value("Cache-Control"),
                       request.get_header_value("Pragma"), request.method,
                       request.get_param_value("mac")});
      response.status = status;
      response.set_content("answer", "text/plain");
    });
  }
  // Returns a copy so the test can assert without holding the lock while server threads may still
  // append.
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_seen;
  }
  // Used by the server's threads: declared first, so they outlive the server.
  std::mutex m_mutex;
  std::vector<Seen> m_seen;
  // Bytes that the body provider handed to the sink. It is atomic because a server thread writes
  // it while the test thread reads it.
  std::atomic<size_t> m_sent{0};
  // Members are destroyed in reverse order, so the server, declared last, is torn down and its
  // threads joined before m_sent, m_seen and m_mutex go.
  LocalHttpServer m_http;
};

// Both requests must be on record when seen() runs right after the second HitUrl returns. That
// only holds if HitUrl has finished sending before it returns.
TEST_F(HitUrlTest, SendsANoCacheGetWithAFreshAgentEachTime) {
  RecordOn("/statics/tj.gif", 200);
  m_http.Start();
  os::HitUrl(m_http.Url("/statics/tj.gif?gameid=930&mac=001A2B3C4D5E"));
  os::Sleep(20);  // the agent name comes from the millisecond tick
  os::HitUrl(m_http.Url("/statics/tj.gif?gameid=930&mac=001A2B3C4D5E"));
  const auto requests = seen();
  ASSERT_EQ(requests.size(), 2u);
  for (const Seen& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.accept, "*/*");
    // Windows's WinINet adds "Cache-Control: no-cache" to the Pragma line for
    // a reload; Wine's sends the Pragma line alone.
    EXPECT_EQ(request.cacheControl, RunsUnderWine() ? "" : "no-cache");
    EXPECT_EQ(request.pragma, "no-cache");
    EXPECT_EQ(request.query, "001A2B3C4D5E");
    // The agent must be "Agent" followed by at least one character, all digits or minus signs from
    // index 5 on. "Agent1234" passes; "Agent" alone fails the size check, and "Agent12a" fails the
    // find.
    ASSERT_GT(request.userAgent.size(), 5u);
    EXPECT_EQ(request.userAgent.rfind("Agent", 0), 0u);
    EXPECT_EQ(request.userAgent.find_first_not_of("-0123456789", 5), std::string::npos)
        << request.userAgent;
  }
  // The two calls give different agents only because of the 20 ms sleep between them.
  EXPECT_NE(requests[0].userAgent, requests[1].userAgent);
}

TEST_F(HitUrlTest, ErrorStatusAndRefusedConnectionAreSilent) {
  RecordOn("/missing", 404);
  m_http.Start();
  os::HitUrl(m_http.Url("/missing"));
  // Nothing listens on this port, so the connection is refused and nothing reaches the recording
  // server, which leaves one request on record.
  os::HitUrl(L"http://127.0.0.1:" + std::to_wstring(UnusedLocalPort()) + L"/x");
  EXPECT_EQ(seen().size(), 1u);
  EXPECT_EQ(LogText().find(L"curl"), std::wstring::npos) << "nothing is logged";
}

TEST_F(HitUrlTest, FollowsARedirectAsTheSystemApiDoes) {
  RecordOn("/statics/tj.gif", 200);
  m_http.server().Get("/old", [](const httplib::Request&, httplib::Response& response) {
    // The /old handler does not record, so the single Seen comes from the followed request. Its
    // query "AB" can only have come from the redirect target.
    response.set_redirect("/statics/tj.gif?mac=AB");
  });
  m_http.Start();
  os::HitUrl(m_http.Url("/old"));
  const auto requests = seen();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].query, "AB");
}

// The body is 128 MiB, sent in 64 KiB pieces. A client that read it to the end would drive m_sent
// to kBodySize.
TEST_F(HitUrlTest, ReturnsAfterTheHeadersWithoutReadingTheBody) {
  constexpr size_t kBodySize = 128u * 1024 * 1024;
  m_http.server().Get("/big", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(kBodySize, "application/octet-stream",
                                  [&](size_t offset, size_t, httplib::DataSink& sink) {
                                    static const std::string piece(64 * 1024, 'x');
                                    // 128 MiB is 2048 whole pieces of 64 KiB, so the clamp never
                                    // cuts a piece shorter here.
                                    const size_t size = std::min(piece.size(), kBodySize - offset);
                                    // write fails once the client has closed the connection.
                                    // Returning false then stops the provider, and the failed
                                    // piece is not added to m_sent.
                                    if (!sink.write(piece.data(), size)) return false;
                                    m_sent += size;
                                    return true;
                                  });
  });
  m_http.Start();
  os::HitUrl(m_http.Url("/big"));
  // The client went away long before the body could have been delivered.
  EXPECT_LT(m_sent.load(), kBodySize / 2);
}

}  // namespace
