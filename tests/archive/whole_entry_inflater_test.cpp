// Inflating single entries whole into memory, as the unpacking's helpers do
// (deflated entries through libdeflate, stored ones through the reader):
// an entry is exact only when it comes out at exactly its declared size and
// CRC-32, whichever way its data went.
#include "archive/whole_entry_inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive_test_environment.h"
#include "archive/zip_file_io.h"

namespace {

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "entry line " + std::to_string(i) + "\n";
  return text;
}

// Bytes that deflate barely shrinks, so the stream holds stored blocks.
std::string Noise(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 2463534242u;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state);
  }
  return bytes;
}

class WholeEntryInflaterTest : public ArchiveTest {
 protected:
  ~WholeEntryInflaterTest() override {
    if (m_reader != nullptr) unzClose(m_reader);
  }
  // Opens the archive on its first entry.
  void OpenArchive() {
    zlib_filefunc64_def functions = PlatformZipFileFunctions(4096);
    m_reader = unzOpen2_64(kArchive, &functions);
    ASSERT_NE(m_reader, nullptr);
  }
  unz_file_info64 CurrentInfo() const {
    unz_file_info64 info{};
    EXPECT_EQ(unzGetCurrentFileInfo64(m_reader, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    return info;
  }

  unzFile m_reader = nullptr;
  WholeEntryInflater m_inflater;
};

// One inflater takes entry after entry, larger and smaller, of every kind.
TEST_F(WholeEntryInflaterTest, EveryEntryComesOutExactlyAsStored) {
  ZipFixtureEntry stored{"stored.txt", Lines(3000)};
  stored.deflate = false;
  const std::vector<ZipFixtureEntry> entries{{"lines.txt", Lines(20000)},
                                             {"one.txt", "x"},
                                             stored,
                                             {"noise.bin", Noise(300000)},
                                             {"small.txt", Lines(10)},
                                             {"zeros.bin", std::string(2 * 1024 * 1024, '\0')}};
  MakeArchive(entries);
  OpenArchive();
  ASSERT_EQ(unzGoToFirstFile(m_reader), UNZ_OK);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) {
      ASSERT_EQ(unzGoToNextFile(m_reader), UNZ_OK);
    }
    const InflatedEntry entry = m_inflater.Inflate(m_reader, CurrentInfo());
    EXPECT_TRUE(entry.m_exact) << entries[i].name;
    ASSERT_EQ(entry.m_size, entries[i].data.size()) << entries[i].name;
    EXPECT_EQ(std::string(entry.m_data.get(), entry.m_size), entries[i].data) << entries[i].name;
  }
}

struct DamagedCase {
  const char* label;
  bool deflate;
  // Declared instead of the truth (see ZipFixtureEntry).
  std::optional<uint32_t> declaredSize;
  std::optional<uint32_t> declaredCrc;
  std::optional<size_t> storedBytes;
  // Stored bytes from here on are overwritten.
  std::optional<size_t> corruptFrom;
};

void PrintTo(const DamagedCase& damage, std::ostream* out) { *out << damage.label; }

class DamagedWholeEntryTest : public WholeEntryInflaterTest,
                              public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedWholeEntryTest, IsNotExact) {
  const DamagedCase& damage = GetParam();
  ZipFixtureEntry entry{"zn.exe", Lines(4000)};
  entry.deflate = damage.deflate;
  entry.declaredSize = damage.declaredSize;
  entry.declaredCrc = damage.declaredCrc;
  entry.storedBytes = damage.storedBytes;
  MakeArchive({entry, {"after.txt", "after"}});
  if (damage.corruptFrom) {
    std::string bytes = ReadFileBytes(m_drives.Native(kArchive));
    const size_t data = EntryDataOffset(bytes, "zn.exe");
    for (size_t i = *damage.corruptFrom; i < *damage.corruptFrom + 200; ++i) {
      bytes[data + i] = static_cast<char>(i * 31);
    }
    WriteFileBytes(m_drives.Native(kArchive), bytes);
  }
  OpenArchive();
  ASSERT_EQ(unzGoToFirstFile(m_reader), UNZ_OK);
  EXPECT_FALSE(m_inflater.Inflate(m_reader, CurrentInfo()).m_exact);
  // The reader and the inflater go on with the next entry.
  ASSERT_EQ(unzGoToNextFile(m_reader), UNZ_OK);
  const InflatedEntry after = m_inflater.Inflate(m_reader, CurrentInfo());
  EXPECT_TRUE(after.m_exact);
  EXPECT_EQ(std::string(after.m_data.get(), after.m_size), "after");
}

const uint32_t kLinesSize = static_cast<uint32_t>(Lines(4000).size());
// The CRC-32 of the first half of those lines.
const uint32_t kFirstHalfCrc = static_cast<uint32_t>(
    crc32(0, reinterpret_cast<const Bytef*>(Lines(4000).data()), static_cast<uInt>(kLinesSize / 2)));

INSTANTIATE_TEST_SUITE_P(
    Entries, DamagedWholeEntryTest,
    ::testing::Values(
        // The deflate stream ends properly, but before the declared size.
        DamagedCase{"DeflateEndsBeforeTheDeclaredSize", true, kLinesSize + 1000, {}, {}, {}},
        DamagedCase{"DeflateStreamCutShort", true, {}, {}, 300, {}},
        DamagedCase{"CorruptDeflateStream", true, {}, {}, {}, 100},
        DamagedCase{"DeflateInflatesPastTheDeclaredSize", true, kLinesSize / 2, {}, {}, {}},
        // Even when the bytes up to the declared size have the declared CRC.
        DamagedCase{"DeflateGoesOnPastSoundDeclaredBytes", true, kLinesSize / 2, kFirstHalfCrc, {}, {}},
        // Fewer bytes declared than the stream's own: the reader's stream inflates it.
        DamagedCase{"DeclaresLessThanItsCompressedBytes", true, 100, {}, {}, {}},
        DamagedCase{"DeflateWithWrongCrc", true, {}, 0x12345678, {}, {}},
        DamagedCase{"StoredDataCutShort", false, {}, {}, 1000, {}},
        DamagedCase{"StoredWithWrongCrc", false, {}, 0x12345678, {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
