// Downloads into files against a real local HTTP server.
#include "download/libcurl_download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "download/download_test_environment.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/hashing.h"
#include "support/local_http_server.h"
#include "support/pattern_bytes.h"

namespace {

class LibCurlDownloadTest : public DownloadTest {
 protected:
  // Waits until the worker of `task` has ended.
  bool WaitForEnd(CHttpDownload& task, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    return WaitFor([&] { return task.IsFinished() && !task.IsRunning(); }, limit);
  }
  // What the server sends: owned by the fixture so that it outlives the
  // server's threads, which are joined when m_http goes first.
  std::string m_body;
  LocalHttpServer m_http;
};

TEST_F(LibCurlDownloadTest, WholeFileArrivesWithProgressOnTheWay) {
  m_body = PatternBytes(3 * 1024 * 1024);
  std::atomic<bool> releaseSecondHalf{false};
  m_http.server().Get("/zn.zip", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(m_body.size(), "application/zip",
                                  [&](size_t offset, size_t, httplib::DataSink& sink) {
                                    // Hold the second half until the test saw progress.
                                    if (offset >= m_body.size() / 2) {
                                      while (!releaseSecondHalf && m_http.Pause(5)) {
                                      }
                                    }
                                    const size_t piece = std::min<size_t>(64 * 1024, m_body.size() - offset);
                                    return sink.write(m_body.data() + offset, piece);
                                  });
  });
  m_http.Start();

  CLibCurlDownload task;
  task.Start(m_http.Url("/zn.zip"), InstallPath(L"zn.zip"));
  EXPECT_EQ(task.GetAttemptCount(), 1);
  ASSERT_TRUE(WaitFor([&] { return task.GetProgress() >= 0.5f; }));
  EXPECT_TRUE(task.IsRunning());
  EXPECT_FALSE(task.IsFinished());
  EXPECT_LT(task.GetProgress(), 1.0f);
  EXPECT_EQ(task.GetRemainingBytes() + m_body.size() / 2, m_body.size()) << "total announced";
  releaseSecondHalf = true;

  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), 0);
  EXPECT_FLOAT_EQ(task.GetProgress(), 1.0f);
  EXPECT_EQ(task.GetRemainingBytes(), 0u);
  EXPECT_EQ(task.TakeReceivedBytes(), m_body.size());
  EXPECT_EQ(ReadInstallFile(L"zn.zip"), m_body);
  // Hashed as the bytes arrived.
  EXPECT_EQ(task.GetReceivedSize(), m_body.size());
  EXPECT_EQ(task.GetSha256(), os::Sha256Hex(m_body));
}

// Bodies whose size the server never announces still complete.
struct UnannouncedSizeCase {
  const char* name;
  size_t size;
  bool chunked;
};

class UnannouncedSizeTest : public LibCurlDownloadTest,
                            public ::testing::WithParamInterface<UnannouncedSizeCase> {};

TEST_P(UnannouncedSizeTest, FinishesWhenTheWorkerEndsCleanly) {
  m_body = PatternBytes(GetParam().size);
  // Without a length the body ends where the server closes the connection.
  m_http.server().set_keep_alive_max_count(1);
  m_http.server().Get("/file", [&](const httplib::Request&, httplib::Response& response) {
    auto provider = [&](size_t offset, httplib::DataSink& sink) {
      if (offset < m_body.size()) {
        sink.write(m_body.data() + offset, std::min<size_t>(10000, m_body.size() - offset));
      } else {
        sink.done();
      }
      return true;
    };
    if (GetParam().chunked) {
      response.set_chunked_content_provider("application/octet-stream", provider);
    } else {
      response.set_content_provider("application/octet-stream", provider);
    }
  });
  m_http.Start();

  CLibCurlDownload task;
  task.Start(m_http.Url("/file"), InstallPath(L"launch.ini"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), 0);
  EXPECT_EQ(task.GetRemainingBytes(), 0u);
  EXPECT_EQ(task.TakeReceivedBytes(), m_body.size());
  EXPECT_EQ(ReadInstallFile(L"launch.ini"), m_body);
  EXPECT_EQ(task.GetReceivedSize(), m_body.size());
  EXPECT_EQ(task.GetSha256(), os::Sha256Hex(m_body));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, UnannouncedSizeTest,
    ::testing::Values(UnannouncedSizeCase{"Chunked", 123457, true},
                      UnannouncedSizeCase{"CloseDelimited", 123457, false},
                      UnannouncedSizeCase{"EmptyChunked", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibCurlDownloadTest, EmptyFileWithContentLengthZeroFinishes) {
  m_http.server().Get("/empty", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("", "text/plain");
  });
  m_http.Start();
  WriteFileBytes(m_drives.Native(InstallPath(L"empty.ini")), "old content");
  CLibCurlDownload task;
  task.Start(m_http.Url("/empty"), InstallPath(L"empty.ini"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), 0);
  EXPECT_EQ(ReadInstallFile(L"empty.ini"), "") << "the old file is truncated";
}

// An error page must never become the launcher or the game archive.
class HttpErrorStatusTest : public LibCurlDownloadTest,
                            public ::testing::WithParamInterface<int> {};

TEST_P(HttpErrorStatusTest, FailsWithSixAndLogsTheStatus) {
  const int status = GetParam();
  m_http.server().Get("/launch.exe", [&](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_content("<html>error page</html>", "text/html");
  });
  m_http.Start();
  CLibCurlDownload task;
  task.Start(m_http.Url("/launch.exe"), InstallPath(L"launch.exe"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed);
  EXPECT_EQ(ReadInstallFile(L"launch.exe").find("error page"), std::string::npos);
  const std::wstring log = LogText();
  EXPECT_NE(log.find(L"curl_easy_perform: 22\n"), std::wstring::npos) << log.c_str();
  EXPECT_NE(log.find(L"HTTP status " + std::to_wstring(status) + L": " +
                     m_http.Url("/launch.exe") + L"\n"),
            std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpErrorStatusTest, ::testing::Values(400, 404, 500, 503));

// A redirect is not followed, and its body is no file of ours: the attempt
// fails like an error status and leaves nothing behind.
class RedirectStatusTest : public LibCurlDownloadTest,
                           public ::testing::WithParamInterface<int> {};

TEST_P(RedirectStatusTest, FailsWithSixAndKeepsNoFile) {
  const int status = GetParam();
  std::atomic<int> targetRequests{0};
  m_http.server().Get("/moved", [status](const httplib::Request&, httplib::Response& response) {
    response.status = status;
    response.set_header("Location", "/target");
    response.set_content("moved elsewhere", "text/plain");
  });
  m_http.server().Get("/target", [&](const httplib::Request&, httplib::Response& response) {
    ++targetRequests;
    response.set_content("target", "text/plain");
  });
  m_http.Start();
  CLibCurlDownload task;
  task.Start(m_http.Url("/moved"), InstallPath(L"launch.exe"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed);
  EXPECT_FALSE(os::PathFileExistsW(InstallPath(L"launch.exe")));
  EXPECT_EQ(targetRequests.load(), 0);
  EXPECT_TRUE(task.GetSha256().empty());
  EXPECT_EQ(task.TakeReceivedBytes(), 0u) << "a redirect's body is not counted";
  EXPECT_NE(LogText().find(L"HTTP status " + std::to_wstring(status) + L": " + m_http.Url("/moved") + L"\n"),
            std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RedirectStatusTest, ::testing::Values(301, 302, 307));

TEST_F(LibCurlDownloadTest, RefusedConnectionFailsWithSix) {
  const int port = UnusedLocalPort();
  CLibCurlDownload task;
  task.Start(L"http://127.0.0.1:" + std::to_wstring(port) + L"/zn.ini", InstallPath(L"zn.ini"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed);
  EXPECT_NE(LogText().find(L"curl_easy_perform: 7\n"), std::wstring::npos);
}

TEST_F(LibCurlDownloadTest, TargetFileThatCannotBeCreatedFailsWithSix) {
  m_http.server().Get("/zn.ini", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("[zn]", "text/plain");
  });
  m_http.Start();
  CLibCurlDownload task;
  task.Start(m_http.Url("/zn.ini"), L"C:\\NoSuchFolder\\zn.ini");
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed);
  EXPECT_NE(LogText().find(L"C:\\NoSuchFolder\\zn.ini"), std::wstring::npos);
}

// Every write to /dev/full fails for lack of space; the target in the install
// folder is a link to it, so the attempt's file is the link, which goes. A
// body of several blocks fails while it arrives, one smaller than a block when
// its last block is written after the transfer.
class WriteWithoutSpaceTest : public LibCurlDownloadTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(WriteWithoutSpaceTest, FailsWithDiskFullAndRemovesTheFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  m_body = PatternBytes(GetParam());
  m_http.server().Get("/zn.zip", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(m_body, "application/zip");
  });
  m_http.Start();
  std::filesystem::create_symlink("/dev/full", m_drives.Native(InstallPath(L"zn.zip")));
  CLibCurlDownload task;
  task.Start(m_http.Url("/zn.zip"), InstallPath(L"zn.zip"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorDiskFull);
  EXPECT_EQ(task.GetDiskFullDrive(), L"C:\\");
  EXPECT_EQ(task.GetDiskNeededBytes(), m_body.size());
  EXPECT_FALSE(os::PathFileExistsW(InstallPath(L"zn.zip")));
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
  EXPECT_NE(LogText().find(L"Disk full: C:\\Zarnoth\\zn.zip"), std::wstring::npos);
  EXPECT_TRUE(task.GetSha256().empty());
}

INSTANTIATE_TEST_SUITE_P(BodySizes, WriteWithoutSpaceTest,
                         ::testing::Values(size_t{1024 * 1024}, size_t{100000}));

// The server announces more than the drive holds: the attempt ends when the
// headers arrive, before a byte is written.
TEST_F(LibCurlDownloadTest, AnnouncedSizeBeyondTheFreeSpaceFailsAtOnce) {
  constexpr uint64_t kAnnounced = 1ull << 50;  // a pebibyte
  if constexpr (sizeof(size_t) < sizeof kAnnounced) {
    // The test server announces a body's size as a size_t: a 32-bit test
    // program cannot announce more than 4 GiB, which a test machine's drive
    // may well hold.
    GTEST_SKIP() << "a 32-bit test server cannot announce a size beyond any drive's free space";
  }
  std::atomic<uint64_t> served{0};
  m_http.server().Get("/zn.zip", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(static_cast<size_t>(kAnnounced), "application/zip",
                                  [&](size_t, size_t, httplib::DataSink& sink) {
                                    const std::string piece(64 * 1024, 'z');
                                    served += piece.size();
                                    return sink.write(piece.data(), piece.size()) && m_http.Pause(1);
                                  });
  });
  m_http.Start();
  CLibCurlDownload task;
  task.Start(m_http.Url("/zn.zip"), InstallPath(L"zn.zip"));
  ASSERT_TRUE(WaitForEnd(task));
  uint64_t freeBytes = 0, totalBytes = 0;
  ASSERT_TRUE(os::GetDiskFreeSpaceExW(L"C:\\Zarnoth\\", freeBytes, totalBytes));
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorDiskFull);
  EXPECT_EQ(task.GetDiskFullDrive(), L"C:\\");
  EXPECT_EQ(task.GetDiskNeededBytes(), kAnnounced);
  EXPECT_GT(task.GetDiskFreeBytes(), 0u);
  EXPECT_LT(task.GetDiskFreeBytes(), kAnnounced);
  EXPECT_NEAR(static_cast<double>(task.GetDiskFreeBytes()), static_cast<double>(freeBytes), 64e6);
  EXPECT_FALSE(os::PathFileExistsW(InstallPath(L"zn.zip")));
  EXPECT_EQ(task.TakeReceivedBytes(), 0u);
}

// However an attempt fails after its file was opened, nothing of the file
// stays: no empty file, no partial one a later step could take for whole.
struct FailedAttemptCase {
  const char* name;
  const char* path;  // on the test's server; "" for an address nobody serves
};

class FailedAttemptTest : public LibCurlDownloadTest,
                          public ::testing::WithParamInterface<FailedAttemptCase> {};

TEST_P(FailedAttemptTest, LeavesNoFile) {
  m_body = PatternBytes(200000);
  m_http.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("<html>not here</html>", "text/html");
  });
  // Announces the whole body, sends half and closes the connection.
  m_http.server().Get("/cut", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(m_body.size(), "application/zip",
                                  [&](size_t offset, size_t, httplib::DataSink& sink) {
                                    if (offset >= m_body.size() / 2) return false;
                                    return sink.write(m_body.data(), m_body.size() / 2);
                                  });
  });
  m_http.Start();
  const std::wstring url = *GetParam().path
                               ? m_http.Url(GetParam().path)
                               : L"http://127.0.0.1:" + std::to_wstring(UnusedLocalPort()) + L"/zn.zip";
  WriteFileBytes(m_drives.Native(InstallPath(L"zn.zip")), "an earlier attempt's bytes");
  CLibCurlDownload task;
  task.Start(url, InstallPath(L"zn.zip"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed);
  EXPECT_FALSE(os::PathFileExistsW(InstallPath(L"zn.zip")));
}

INSTANTIATE_TEST_SUITE_P(Causes, FailedAttemptTest,
                         ::testing::Values(FailedAttemptCase{"ErrorStatus", "/missing"},
                                           FailedAttemptCase{"CutShort", "/cut"},
                                           FailedAttemptCase{"RefusedConnection", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// "127.0.0.1\@127.0.0.2" reads as host 127.0.0.1 to a reader of the text, but
// libcurl would connect to 127.0.0.2. Two servers stand for the two hosts:
// the address is refused before anything is sent to either.
TEST_F(LibCurlDownloadTest, AddressWithUserInfoReachesNoHost) {
  std::atomic<int> requests{0};
  const auto count = [&](const httplib::Request&, httplib::Response& response) {
    ++requests;
    response.set_content("foreign launcher", "application/octet-stream");
  };
  m_http.server().Get("/x/launch.exe", count);
  OtherHostServer other;
  if (other.port() == 0) GTEST_SKIP() << "127.0.0.2 cannot be bound here";
  other.server().Get("/x/launch.exe", count);
  other.Start();
  m_http.Start();
  const int otherPort = other.port();

  const std::wstring port = std::to_wstring(m_http.port());
  const std::wstring otherAuthority = L"127.0.0.2:" + std::to_wstring(otherPort);
  for (const std::wstring& url : {L"http://127.0.0.1\\@" + otherAuthority + L"/x/launch.exe",
                                  L"http://127.0.0.1:" + port + L"\\@" + otherAuthority + L"/x/launch.exe",
                                  L"http://127.0.0.1:" + port + L"@" + otherAuthority + L"/x/launch.exe"}) {
    CLibCurlDownload task;
    task.Start(url, InstallPath(L"znTemp.exe"));
    ASSERT_TRUE(WaitForEnd(task));
    EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed) << url.c_str();
    EXPECT_FALSE(os::PathFileExistsW(InstallPath(L"znTemp.exe"))) << url.c_str();
    EXPECT_NE(LogText().find(L"URL refused (user information in the host part): " + url + L"\n"),
              std::wstring::npos) << url.c_str();
  }
  EXPECT_EQ(requests.load(), 0);
}

// The transfer fetches the parser's address: blanks and characters outside
// ASCII arrive escaped in the request line.
TEST_F(LibCurlDownloadTest, FetchesTheNormalisedAddress) {
  // Written by a server thread; the socket that orders it before the check
  // runs through code the thread sanitizer does not see, hence the lock.
  std::mutex seenLock;
  std::string seenPath;
  m_http.server().Get(R"(/.*)", [&](const httplib::Request& request, httplib::Response& response) {
    const std::lock_guard<std::mutex> hold(seenLock);
    seenPath = request.target;
    response.set_content("ok", "text/plain");
  });
  m_http.Start();
  CLibCurlDownload task;
  task.Start(m_http.Url("/a b/") + L"\u00e9.ini?q=1", InstallPath(L"zn.ini"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), 0);
  const std::lock_guard<std::mutex> hold(seenLock);
  EXPECT_EQ(seenPath, "/a%20b/%c3%a9.ini?q=1");
}

// A file the attempt could not open is not the attempt's: it stays.
TEST_F(LibCurlDownloadTest, ReadOnlyTargetThatCannotBeOpenedStays) {
  m_http.server().Get("/launch.exe", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("new", "application/octet-stream");
  });
  m_http.Start();
  WriteFileBytes(m_drives.Native(InstallPath(L"launch.exe")), "installed");
  ASSERT_TRUE(os::SetFileAttributesW(InstallPath(L"launch.exe"), os::kFileAttributeReadonly));
  CLibCurlDownload task;
  task.Start(m_http.Url("/launch.exe"), InstallPath(L"launch.exe"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed);
  EXPECT_EQ(ReadInstallFile(L"launch.exe"), "installed");
}

// Serves a body that never ends, a little at a time, until the client goes.
void ServeEndlessStream(LocalHttpServer& http, const std::string& path, size_t piece,
                        int pauseMs) {
  http.server().Get(path, [&http, piece, pauseMs](const httplib::Request&,
                                                  httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/octet-stream", [&http, piece, pauseMs](size_t, httplib::DataSink& sink) {
          const std::string data(piece, 'x');
          return sink.write(data.data(), data.size()) && http.Pause(pauseMs);
        });
  });
}

TEST_F(LibCurlDownloadTest, StopWhileDataFlowsEndsTheAttemptAndClosesTheFile) {
  ServeEndlessStream(m_http, "/endless", 4096, 10);
  m_http.server().Get("/small", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("second attempt", "text/plain");
  });
  m_http.Start();

  CLibCurlDownload task;
  task.Start(m_http.Url("/endless"), InstallPath(L"zn.zip"));
  uint64_t received = 0;
  ASSERT_TRUE(WaitFor([&] { return (received += task.TakeReceivedBytes()) > 20000; }));
  task.Stop();
  // Stop returns once the worker has ended.
  EXPECT_FALSE(task.IsRunning());
  EXPECT_TRUE(task.IsFinished());
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed);
  const std::wstring log = LogText();
  EXPECT_TRUE(log.find(L"curl_easy_perform: 42\n") != std::wstring::npos ||
              log.find(L"curl_easy_perform: 23\n") != std::wstring::npos)
      << "callback abort or write error expected";
  EXPECT_FALSE(os::PathFileExistsW(InstallPath(L"zn.zip"))) << "nothing of the cut attempt stays";

  // The next attempt empties the same file and starts from zero.
  task.ReDownload(m_http.Url("/small"));
  EXPECT_EQ(task.GetAttemptCount(), 2);
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), 0);
  EXPECT_EQ(ReadInstallFile(L"zn.zip"), "second attempt");
  EXPECT_EQ(task.GetSha256(), os::Sha256Hex("second attempt")) << "of this attempt's bytes only";
}

// Bodies of several megabytes sent in uneven pieces: the digest is of the
// bytes of the attempt that finished, however the attempts before it ended.
enum class Restart { None, WhileRunning, AfterFinishing };

struct HashedBodyCase {
  const char* name;
  Restart restart;
};

// Serves `body` at `path` in pieces of the given sizes in turn; holds the rest
// back once `holdAfter` bytes are out, until `release` is set. The body and
// the flag must outlive the server.
void ServeInPieces(LocalHttpServer& http, const std::string& path, const std::string& body,
                   std::vector<size_t> pieces, size_t holdAfter, const std::atomic<bool>& release) {
  const std::string* bytes = &body;
  const std::atomic<bool>* released = &release;
  http.server().Get(path, [&http, bytes, released, pieces, holdAfter](const httplib::Request&,
                                                                      httplib::Response& response) {
    auto turn = std::make_shared<size_t>(0);
    response.set_content_provider(
        bytes->size(), "application/zip",
        [&http, bytes, released, pieces, holdAfter, turn](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset >= holdAfter) {
            while (!*released && http.Pause(5)) {
            }
          }
          const size_t piece = std::min(pieces[(*turn)++ % pieces.size()], bytes->size() - offset);
          return sink.write(bytes->data() + offset, piece);
        });
  });
}

class HashedBodyTest : public LibCurlDownloadTest, public ::testing::WithParamInterface<HashedBodyCase> {};

TEST_P(HashedBodyTest, DigestIsOfTheLastAttemptsBytes) {
  // Declared before the server, so they outlive its threads.
  const std::string first = PatternBytes(6 * 1024 * 1024 + 4321);
  const std::string second = PatternBytes(5 * 1024 * 1024 + 77).substr(13) + "tail";
  std::atomic<bool> release{false};
  LocalHttpServer http;
  const Restart restart = GetParam().restart;
  ServeInPieces(http, "/first", first, {1, 70001, 262144, 4095, 300007, 8},
                restart == Restart::WhileRunning ? 3 * 1024 * 1024 : first.size(), release);
  ServeInPieces(http, "/second", second, {262145, 3, 65536, 123457}, second.size(), release);
  http.Start();

  CLibCurlDownload task;
  task.Start(http.Url(restart == Restart::None ? "/second" : "/first"), InstallPath(L"zn.zip"));
  if (restart == Restart::WhileRunning) {
    // Blocks of the first body are written and queued for the hash by now.
    ASSERT_TRUE(WaitFor([&] { return task.GetProgress() >= 0.45f; }));
    ASSERT_FALSE(task.IsFinished());
    task.ReDownload(http.Url("/second"));
    release = true;
  } else if (restart == Restart::AfterFinishing) {
    ASSERT_TRUE(WaitForEnd(task));
    ASSERT_EQ(task.GetError(), 0);
    EXPECT_EQ(task.GetSha256(), os::Sha256Hex(first));
    task.ReDownload(http.Url("/second"));
  }
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), 0);
  EXPECT_EQ(task.GetAttemptCount(), restart == Restart::None ? 1 : 2);
  EXPECT_EQ(task.GetReceivedSize(), second.size());
  EXPECT_EQ(task.GetSha256(), os::Sha256Hex(second));
  EXPECT_TRUE(ReadInstallFile(L"zn.zip") == second) << "the file differs from the second body";
}

INSTANTIATE_TEST_SUITE_P(Attempts, HashedBodyTest,
                         ::testing::Values(HashedBodyCase{"Single", Restart::None},
                                           HashedBodyCase{"RestartedWhileRunning", Restart::WhileRunning},
                                           HashedBodyCase{"RestartedAfterFinishing", Restart::AfterFinishing}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibCurlDownloadTest, ReDownloadWhileRunningReplacesTheAttempt) {
  ServeEndlessStream(m_http, "/endless", 1024, 5);
  m_http.server().Get("/zn.ini", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("[zn]\nversion=7\n", "text/plain");
  });
  m_http.Start();
  CLibCurlDownload task;
  task.Start(m_http.Url("/endless"), InstallPath(L"znTemo.ini"));
  ASSERT_TRUE(WaitFor([&] { return task.IsRunning(); }));
  task.ReDownload(m_http.Url("/zn.ini"));
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), 0);
  EXPECT_EQ(task.GetAttemptCount(), 2);
  EXPECT_EQ(ReadInstallFile(L"znTemo.ini"), "[zn]\nversion=7\n");
}

// The server sends a first piece and then holds the transfer open, so the
// worker sits in libcurl waiting for data and only sees the cancellation at
// its next progress call (about a second later). A destructor that waited
// for it returns after the worker has logged the cut transfer and removed the
// file; one that left the worker running returns before either.
TEST_F(LibCurlDownloadTest, DestroyingARunningTaskWaitsForItsWorker) {
  m_http.server().Get("/held", [this](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
          if (offset > 0) {
            while (m_http.Pause(10)) {
            }
            return false;
          }
          const std::string piece(4096, 'x');
          return sink.write(piece.data(), piece.size());
        });
  });
  m_http.Start();
  auto task = std::make_unique<CLibCurlDownload>();
  task->Start(m_http.Url("/held"), InstallPath(L"zn.zip"));
  ASSERT_TRUE(WaitFor([&] { return task->TakeReceivedBytes() > 0; }));
  ASSERT_EQ(LogText().find(L"curl_easy_perform:"), std::wstring::npos);

  task.reset();
  const std::wstring log = LogText();
  EXPECT_NE(log.find(L"curl_easy_perform: 42\n"), std::wstring::npos)
      << "the worker had not ended its transfer when the task was gone";
  // Closed and removed by the worker, since the attempt was cut.
  EXPECT_FALSE(os::PathFileExistsW(InstallPath(L"zn.zip")));
}

// Slow server: the low-speed limit (1024 bytes per second over 5 seconds)
// cuts it off. Real time; kept to one test with a wide margin.
TEST_F(LibCurlDownloadTest, ServerBelowTheSpeedFloorIsCutOffAfterFiveSeconds) {
  ServeEndlessStream(m_http, "/slow", 100, 200);  // 500 bytes per second
  m_http.Start();
  CLibCurlDownload task;
  const auto started = std::chrono::steady_clock::now();
  task.Start(m_http.Url("/slow"), InstallPath(L"zn.zip"));
  ASSERT_TRUE(WaitForEnd(task, std::chrono::seconds(60)));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(task.GetError(), CHttpDownload::kErrorTransferFailed);
  EXPECT_GE(elapsed, std::chrono::milliseconds(4500));
  EXPECT_NE(LogText().find(L"curl_easy_perform: 28\n"), std::wstring::npos);
}

}  // namespace

namespace {

// A task with the watchdog switched on, as a plain CHttpDownload has it.
class StallCheckedDownload : public CLibCurlDownload {
 public:
  StallCheckedDownload() { EnableStallCheck(true); }
};

TEST_F(LibCurlDownloadTest, StalledTransferIsRestartedByTheWatchdog) {
  m_body = PatternBytes(20000);
  std::atomic<int> requests{0};
  m_http.server().Get("/zn.zip", [&](const httplib::Request&, httplib::Response& response) {
    const bool stallHalfWay = ++requests == 1;
    response.set_content_provider(
        m_body.size(), "application/zip",
        [&, stallHalfWay](size_t offset, size_t, httplib::DataSink& sink) {
          if (stallHalfWay && offset >= m_body.size() / 2) return m_http.Pause(60000);
          return sink.write(m_body.data() + offset, std::min<size_t>(5000, m_body.size() - offset));
        });
  });
  m_http.Start();

  StallCheckedDownload task;
  task.Start(m_http.Url("/zn.zip"), InstallPath(L"zn.zip"));
  ASSERT_TRUE(WaitFor([&] { return task.GetRemainingBytes() == m_body.size() / 2; }));
  // The watchdog's clock is driven by hand: 5000 ms without a new byte.
  task.CheckStallAt(1000);
  task.CheckStallAt(6000);
  ASSERT_TRUE(WaitForEnd(task));
  EXPECT_EQ(task.GetError(), 0);
  EXPECT_EQ(task.GetAttemptCount(), 1) << "a watchdog restart is not an attempt";
  EXPECT_EQ(requests.load(), 2);
  EXPECT_EQ(ReadInstallFile(L"zn.zip"), m_body);
}

}  // namespace
