// A download that continues a partial file, against a local server that
// answers ranged requests as static web servers do (the rest of the file
// while If-Range still matches, the whole file when it does not or when it
// has no ranges, 416 past the end) or as a broken one does (a part from
// elsewhere). Transfers are cut at chosen offsets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "download/download_test_environment.h"
#include "download/libcurl_download.h"
#include "download/resume_record.h"
#include "platform/hashing.h"
#include "support/range_file_server.h"
#include "support/pattern_bytes.h"

namespace {

class LibCurlResumeTest : public DownloadTest {
 protected:
  const std::wstring kKey = L"GameVersion=2;Size=;Sha256=";

  // The server's file.
  void Serve(const std::string& bytes) {
    m_body = bytes;
    WriteFileBytes(m_served / "zn.zip", bytes);
  }
  // A partial file and the record that describes it, as an earlier attempt leaves them.
  void KeepPartial(const std::string& bytes, const std::string& validator, const std::wstring& key) {
    WriteFileBytes(m_drives.Native(m_target), bytes);
    ASSERT_TRUE(WriteResumeRecord(m_record, ResumeRecord{L"zn.zip", m_server.Url("/zn.zip"), key, validator}));
  }
  bool RunAttempt(CLibCurlDownload& task) {
    task.Start(m_server.Url("/zn.zip"), m_target);
    return WaitForEnd(task);
  }
  bool WaitForEnd(CLibCurlDownload& task) {
    return WaitFor([&] { return task.IsFinished() && !task.IsRunning(); });
  }
  std::string Target() const { return ReadFileBytes(m_drives.Native(m_target)); }
  bool HasRecord() const {
    ResumeRecord record;
    return ReadResumeRecord(m_record, record);
  }

  const std::wstring m_target = InstallPath(L"zn.zip");
  const std::wstring m_record = InstallPath(L"znArchive.resume");
  const std::filesystem::path m_served = m_drives.root() / "served";
  const bool m_servedMade = std::filesystem::create_directories(m_served);
  const std::string m_original = PatternBytes(700 * 1024, 7);
  std::string m_body;
  RangeFileServer m_server{m_served};
};

}  // namespace

// Whatever the server answers, the file ends as the server's file and its
// digest covers every byte of it; the server sees the range and its guard.
TEST_F(LibCurlResumeTest, EveryAnswerToARangeEndsWithTheWholeFile) {
  const size_t kept = 300 * 1024;
  const struct {
    const char* name;
    bool ranges;
    bool fileChanged;
    size_t startShift;
    size_t keptBytes;
    std::vector<int> statuses;
  } cases[] = {
      {"the rest of the same file", true, false, 0, kept, {206}},
      {"a server without ranges", false, false, 0, kept, {200}},
      {"a changed file on the server", true, true, 0, kept, {200}},
      {"a part from elsewhere, then the whole file", true, false, 1, kept, {206, 200}},
      {"nothing left to send, then the whole file", true, false, 0, m_original.size(), {416, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.SetRanges(c.ranges);
    m_server.SetRangeStartShift(c.startShift);
    KeepPartial(m_original.substr(0, c.keptBytes), RangeFileServer::ETagOf(m_original), kKey);
    Serve(c.fileChanged ? PatternBytes(m_original.size(), 8) : m_original);
    CLibCurlDownload task;
    task.EnableResume(m_record, kKey);
    ASSERT_TRUE(RunAttempt(task));
    EXPECT_EQ(task.GetError(), 0);
    EXPECT_TRUE(Target() == m_body);
    EXPECT_EQ(task.GetReceivedSize(), m_body.size());
    EXPECT_EQ(task.GetSha256(), os::Sha256Hex(m_body));
    EXPECT_FLOAT_EQ(task.GetProgress(), 1.0f);
    EXPECT_FALSE(HasRecord()) << "a whole file is no partial one";
    const std::vector<RangeFileServer::Request> seen = m_server.TakeRequests();
    ASSERT_EQ(seen.size(), c.statuses.size());
    EXPECT_EQ(seen[0].range, "bytes=" + std::to_string(c.keptBytes) + "-");
    EXPECT_EQ(seen[0].ifRange, RangeFileServer::ETagOf(m_original));
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].status, c.statuses[i]) << i;
    // A request after a refused range asks for the whole file, unguarded.
    if (seen.size() > 1) {
      EXPECT_EQ(seen[1].range, "");
    }
  }
}

// Kept bytes are read back from the disk into the digest: damage to them
// shows, rather than a digest of what the server sent.
TEST_F(LibCurlResumeTest, DamagedKeptBytesShowInTheDigest) {
  Serve(m_original);
  std::string kept = m_original.substr(0, 300 * 1024);
  kept[1234] ^= 0x40;
  KeepPartial(kept, RangeFileServer::ETagOf(m_original), kKey);
  CLibCurlDownload task;
  task.EnableResume(m_record, kKey);
  ASSERT_TRUE(RunAttempt(task));
  ASSERT_EQ(task.GetError(), 0);
  EXPECT_EQ(m_server.TakeRequests().at(0).status, 206);
  EXPECT_EQ(task.GetSha256(), os::Sha256Hex(kept + m_original.substr(kept.size())));
  EXPECT_NE(task.GetSha256(), os::Sha256Hex(m_original));
}

// A partial file of another key is not continued: the request is for the
// whole file, and the old bytes are gone.
TEST_F(LibCurlResumeTest, APartialFileOfAnotherKeyStartsOver) {
  Serve(m_original);
  for (const std::wstring& key : {std::wstring(L"GameVersion=1;Size=;Sha256="), std::wstring()}) {
    KeepPartial(std::string(1000, 'x'), RangeFileServer::ETagOf(m_original), key);
    CLibCurlDownload task;
    task.EnableResume(m_record, kKey);
    ASSERT_TRUE(RunAttempt(task));
    EXPECT_EQ(task.GetError(), 0);
    EXPECT_TRUE(Target() == m_body);
    const std::vector<RangeFileServer::Request> seen = m_server.TakeRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].range, "");
  }
}

// A cut attempt keeps every byte that arrived and the server's validator;
// the next attempt asks only for the rest and ends with the whole file.
TEST_F(LibCurlResumeTest, ACutAttemptIsContinuedByTheNextFromWhereItStopped) {
  Serve(m_original);
  for (const size_t cut : {size_t{1}, size_t{1000}, size_t{256 * 1024}, size_t{300 * 1024 + 7},
                           m_original.size() - 1}) {
    SCOPED_TRACE(cut);
    m_server.CutAt("/zn.zip", cut);
    CLibCurlDownload task;
    task.EnableResume(m_record, kKey);
    ASSERT_TRUE(RunAttempt(task));
    EXPECT_NE(task.GetError(), 0);
    ASSERT_EQ(Target().size(), cut);
    EXPECT_TRUE(Target() == m_original.substr(0, cut));
    ResumeRecord record;
    ASSERT_TRUE(ReadResumeRecord(m_record, record));
    EXPECT_EQ(record.validator, RangeFileServer::ETagOf(m_original));
    EXPECT_EQ(record.key, kKey);

    task.ReDownload(m_server.Url("/zn.zip"));
    ASSERT_TRUE(WaitForEnd(task));
    EXPECT_EQ(task.GetError(), 0);
    EXPECT_TRUE(Target() == m_original);
    EXPECT_EQ(task.GetSha256(), os::Sha256Hex(m_original));
    const std::vector<RangeFileServer::Request> seen = m_server.TakeRequests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].range, "bytes=" + std::to_string(cut) + "-");
    EXPECT_EQ(seen[1].status, 206);
    std::filesystem::remove(m_drives.Native(m_target));
  }
}

// Without a validator nothing guards a later range: a cut attempt leaves no
// file, as a download that cannot be continued always has.
TEST_F(LibCurlResumeTest, ACutAttemptWithoutAValidatorLeavesNothing) {
  Serve(m_original);
  m_server.SetValidators(false);
  m_server.CutAt("/zn.zip", 1000);
  CLibCurlDownload task;
  task.EnableResume(m_record, kKey);
  ASSERT_TRUE(RunAttempt(task));
  EXPECT_NE(task.GetError(), 0);
  EXPECT_FALSE(std::filesystem::exists(m_drives.Native(m_target)));
  EXPECT_FALSE(HasRecord());
}
