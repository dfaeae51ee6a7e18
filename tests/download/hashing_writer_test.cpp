// The writer's blocks against the file and the digest of the same bytes
// hashed in one piece.
#include "download/hashing_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hashing.h"
#include "support/temp_drive_root.h"
#include "support/pattern_bytes.h"

namespace {

constexpr size_t kBlock = CHashingWriter::kBlockBytes;

// Feeds `bytes` in pieces of the given sizes, taken in turn.
bool WriteInPieces(CHashingWriter& writer, const std::string& bytes, const std::vector<size_t>& pieces) {
  size_t offset = 0;
  for (size_t turn = 0; offset < bytes.size(); ++turn) {
    const size_t piece = std::min(pieces[turn % pieces.size()], bytes.size() - offset);
    if (!writer.Write(bytes.data() + offset, piece)) return false;
    offset += piece;
  }
  return true;
}

std::wstring Hex(const os::Sha256Digest& digest) { return os::ToLowerHex(digest); }

class HashingWriterTest : public DriveRootTest {
 protected:
  std::string ReadTarget() const { return ReadFileBytes(m_drives.Native(kPath)); }
  static constexpr const wchar_t* kPath = L"C:\\target.bin";
  CTargetFile m_file;
};

struct FeedCase {
  const char* name;
  size_t size;
  std::vector<size_t> pieces;
};

class HashingWriterFeedTest : public HashingWriterTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(HashingWriterFeedTest, FileAndDigestHoldEveryByteInOrder) {
  const std::string bytes = PatternBytes(GetParam().size, 7);
  ASSERT_TRUE(m_file.Open(kPath));
  CHashingWriter writer;
  writer.Begin(m_file);
  EXPECT_TRUE(writer.HashesOnItsOwnThread());
  ASSERT_TRUE(WriteInPieces(writer, bytes, GetParam().pieces));
  os::Sha256Digest digest{};
  ASSERT_TRUE(writer.Finish(digest));
  EXPECT_FALSE(writer.HashesOnItsOwnThread()) << "Finish ends the hashing thread";
  // Blocks are made as the bytes need them, never more than the ring holds.
  const size_t blocksNeeded = std::max<size_t>(1, (GetParam().size + kBlock - 1) / kBlock);
  EXPECT_LE(writer.BlocksMade(), std::min(blocksNeeded, CHashingWriter::kBlockCount));
  ASSERT_TRUE(m_file.Close());
  EXPECT_EQ(Hex(digest), os::Sha256Hex(bytes));
  EXPECT_TRUE(ReadTarget() == bytes) << "the file differs from the bytes written";
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, HashingWriterFeedTest,
    ::testing::Values(
        // Pieces that straddle block edges, several times round the block ring.
        FeedCase{"UnevenPiecesOverManyBlocks", 9 * 1024 * 1024 + 12345,
                 {1, 4095, 65537, kBlock - 1, 3, kBlock + 1, 300001, 2 * kBlock + 17}},
        FeedCase{"WholeBlocks", 40 * kBlock, {kBlock}},
        FeedCase{"PiecesLargerThanTheRing", CHashingWriter::kBlockCount * kBlock * 2 + 5,
                 {CHashingWriter::kBlockCount * kBlock + 3}},
        FeedCase{"ByteByByte", kBlock + 700, {1}},
        FeedCase{"LessThanOneBlock", 1000, {333}},
        FeedCase{"ExactlyOneBlock", kBlock, {kBlock / 2 + 1}},
        FeedCase{"Nothing", 0, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// A writer begun again after an abandoned message hashes only the new one,
// whether the old one broke off with blocks queued or with a block half full.
TEST_F(HashingWriterTest, BeginAfterAbandonStartsAFreshMessage) {
  for (const size_t abandonedSize : {size_t{3 * 1024 * 1024 + 5}, kBlock / 3}) {
    const std::string first = PatternBytes(abandonedSize, 1);
    const std::string second = PatternBytes(2 * 1024 * 1024 + 99, 2);
    CHashingWriter writer;
    ASSERT_TRUE(m_file.Open(kPath));
    writer.Begin(m_file);
    ASSERT_TRUE(WriteInPieces(writer, first, {70000}));
    writer.Abandon();
    EXPECT_FALSE(writer.HashesOnItsOwnThread());
    EXPECT_FALSE(writer.Write("x", 1)) << "an abandoned message takes no more bytes";
    ASSERT_TRUE(m_file.Close());

    ASSERT_TRUE(m_file.Open(kPath));
    writer.Begin(m_file);
    ASSERT_TRUE(WriteInPieces(writer, second, {50000, 1}));
    os::Sha256Digest digest{};
    ASSERT_TRUE(writer.Finish(digest));
    ASSERT_TRUE(m_file.Close());
    EXPECT_EQ(Hex(digest), os::Sha256Hex(second)) << abandonedSize;
    EXPECT_TRUE(ReadTarget() == second) << abandonedSize;
  }
}

// Every write to /dev/full fails for lack of space: at the first full block,
// or at Finish when the bytes never filled one. The failure sticks.
TEST_F(HashingWriterTest, FailedWriteFailsTheMessage) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::filesystem::create_symlink("/dev/full", m_drives.Native(kPath));
  for (const size_t size : {3 * kBlock, kBlock - 1}) {
    const std::string bytes = PatternBytes(size, 3);
    ASSERT_TRUE(m_file.Open(kPath));
    CHashingWriter writer;
    writer.Begin(m_file);
    const bool allTaken = WriteInPieces(writer, bytes, {10000});
    EXPECT_EQ(allTaken, size < kBlock) << size;
    if (!allTaken) {
      EXPECT_FALSE(writer.Write("x", 1)) << "a failed message takes no more bytes";
    }
    os::Sha256Digest digest{};
    EXPECT_FALSE(writer.Finish(digest)) << size;
    EXPECT_FALSE(writer.HashesOnItsOwnThread());
    EXPECT_TRUE(m_file.IsOutOfSpace()) << size;
    m_file.Close();
  }
}

}  // namespace
