// The archive layer: opening, listing entries and extracting single entries.
#include "archive/zip_reader.h"

#include <gtest/gtest.h>

#include "archive/archive_result.h"
#include "archive/archive_test_environment.h"
#include "archive/zip_times.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/last_error.h"

namespace {

// Fixture that owns at most one open archive handle. Open builds an archive from fixture entries
// with MakeArchive, opens it and stores the handle, and the destructor closes it. Each test either
// calls Open or assigns m_handle itself after editing the archive bytes.
class ZipReaderTest : public ArchiveTest {
 protected:
  ~ZipReaderTest() override {
    // The handle stays null when a test never opens an archive, and null is skipped because
    // CloseArchive(nullptr) is refused with kArchiveBadArguments.
    if (m_handle) CloseArchive(m_handle);
  }
  void Open(const std::vector<ZipFixtureEntry>& entries) {
    m_handle = OpenArchive(MakeArchive(entries));
    ASSERT_NE(m_handle, nullptr);
  }
  ArchiveHandle* m_handle = nullptr;
};

TEST_F(ZipReaderTest, ArchiveThatCannotBeOpenedOrIsNotAZipGivesNoHandle) {
  // A path with no file gives kArchiveCannotOpen, while a file that exists but holds 4096 bytes of
  // 'x' and no zip structure gives a negative code, so the two failures can be told apart.
  EXPECT_EQ(OpenArchive(L"C:\\Zarnoth\\missing.zip"), nullptr);
  EXPECT_EQ(GetArchiveLastError(), kArchiveCannotOpen);
  WriteFileBytes(m_drives.Native(kArchive), std::string(4096, 'x'));
  EXPECT_EQ(OpenArchive(kArchive), nullptr);
  EXPECT_LT(GetArchiveLastError(), 0) << "the reader's own code";
}

TEST_F(ZipReaderTest, ListsEntriesInCentralDirectoryOrder) {
  ZipFixtureEntry stored{"zn_Data/readme.txt", "hello", 0x81240000};
  stored.deflate = false;
  Open({{"zn.exe", std::string(10000, 'z')}, FolderEntry("zn_Data/"), stored});
  ArchiveEntry entry;
  // With index -1 the call succeeds and entry.index reports 3, the number of entries passed to
  // Open.
  ASSERT_EQ(GetArchiveEntry(m_handle, -1, entry), kArchiveOk);
  EXPECT_EQ(entry.index, 3);

  const struct {
    int index;
    const wchar_t* name;
    uint32_t attributes;
    uint64_t size;
  } expected[] = {{2, L"zn_Data/readme.txt", 0x81, 5},  // out of order on purpose
                  {0, L"zn.exe", 0x80, 10000},
                  {1, L"zn_Data/", 0x90, 0},
                  {2, L"zn_Data/readme.txt", 0x81, 5}};
  // Index 2 is read before and after the others, which shows that a lookup does not depend on
  // reading the entries in order.
  for (const auto& want : expected) {
    ASSERT_EQ(GetArchiveEntry(m_handle, want.index, entry), kArchiveOk);
    EXPECT_EQ(entry.index, want.index);
    EXPECT_EQ(entry.name, want.name);
    EXPECT_EQ(entry.attributes, want.attributes) << entry.name.c_str();
    EXPECT_EQ(entry.uncompressedSize, want.size);
  }
  ASSERT_EQ(GetArchiveEntry(m_handle, 0, entry), kArchiveOk);
  // The 10000 repeated 'z' bytes of entry 0 were deflated, so its stored size must be smaller than
  // its uncompressed size.
  EXPECT_LT(entry.compressedSize, 10000u) << "deflated";
}

TEST_F(ZipReaderTest, TimesComeFromTheDosTimeOrTheExtendedTimestamp) {
  ZipFixtureEntry plain{"plain.txt", "a"};
  ZipFixtureEntry stamped{"stamped.txt", "b"};
  // Flags 7 carry all three Unix times and flags 1 only the modification time, as the expectations
  // below show; plain has no extra block at all.
  stamped.localExtra = ExtendedTimestampBlock(7, {1000000000, 1100000000, 1200000000});
  ZipFixtureEntry modifiedOnly{"modified.txt", "c"};
  modifiedOnly.localExtra = ExtendedTimestampBlock(1, {1000000000});
  Open({plain, stamped, modifiedOnly});

  // The DOS time is local time where the archive was made.
  const uint64_t dos =
      os::LocalFileTimeToFileTime(DosDateTimeToFileTime(ZipFixtureEntry::kDefaultDosDateTime));
  ArchiveEntry entry;
  ASSERT_EQ(GetArchiveEntry(m_handle, 0, entry), kArchiveOk);
  EXPECT_EQ(entry.modificationTime, dos);
  EXPECT_EQ(entry.accessTime, dos);
  EXPECT_EQ(entry.creationTime, dos);
  ASSERT_EQ(GetArchiveEntry(m_handle, 1, entry), kArchiveOk);
  EXPECT_EQ(entry.modificationTime, UnixTimeToFileTime(1000000000));
  EXPECT_EQ(entry.accessTime, UnixTimeToFileTime(1100000000));
  EXPECT_EQ(entry.creationTime, UnixTimeToFileTime(1200000000));
  // Only the modification time comes from the block; the access time falls back to the DOS time,
  // as for the entry with no block.
  ASSERT_EQ(GetArchiveEntry(m_handle, 2, entry), kArchiveOk);
  EXPECT_EQ(entry.modificationTime, UnixTimeToFileTime(1000000000));
  EXPECT_EQ(entry.accessTime, dos);
}

TEST_F(ZipReaderTest, BadArgumentsAreRefused) {
  Open({{"a.txt", "a"}});
  ArchiveEntry entry;
  EXPECT_EQ(GetArchiveEntry(nullptr, 0, entry), kArchiveBadArguments);
  // With one entry, index 1 is past the end, and -2 is refused even though -1 is accepted; the
  // last error then holds the code of the most recent refusal.
  EXPECT_EQ(GetArchiveEntry(m_handle, 1, entry), kArchiveBadArguments);
  EXPECT_EQ(GetArchiveEntry(m_handle, -2, entry), kArchiveBadArguments);
  EXPECT_EQ(GetArchiveLastError(), kArchiveBadArguments);
  EXPECT_EQ(ExtractEntry(m_handle, 1, L"C:\\Zarnoth\\a.txt", ExtractMode::ToFile),
            kArchiveBadArguments);
  EXPECT_EQ(ExtractEntry(nullptr, 0, L"C:\\Zarnoth\\a.txt", ExtractMode::ToFile),
            kArchiveBadArguments);
  EXPECT_EQ(CloseArchive(nullptr), kArchiveBadArguments);
  // None of the refused extractions may leave a file behind.
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\Zarnoth\\a.txt"));
}

TEST_F(ZipReaderTest, ToFileWritesTheDataWithTheEntrysTimesAndAttributes) {
  std::string big(100000, '\0');
  // Byte i is i*7 mod 251, so the 100000 bytes are not constant, and a misplaced or repeated block
  // of output would not compare equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  ZipFixtureEntry windowsFile{"zn.exe", big, 0x20};  // archive bit, no Unix mode: read-only
  windowsFile.localExtra = ExtendedTimestampBlock(1, {1300000000});
  Open({windowsFile});
  ASSERT_EQ(ExtractEntry(m_handle, 0, L"C:\\Zarnoth\\zn.exe", ExtractMode::ToFile), kArchiveOk);
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"C:\\Zarnoth\\zn.exe")), big);
  const uint32_t attributes = os::GetFileAttributesW(L"C:\\Zarnoth\\zn.exe");
  EXPECT_TRUE(attributes & os::kFileAttributeReadonly) << attributes;
  // The file's write time must be the timestamp block's modification time, not the DOS time.
  os::FileTimes times;
  ASSERT_TRUE(os::GetFileTime(L"C:\\Zarnoth\\zn.exe", times));
  EXPECT_EQ(times.lastWrite, UnixTimeToFileTime(1300000000));
  // The same entry again into another file: the stream is opened anew.
  ASSERT_EQ(ExtractEntry(m_handle, 0, L"C:\\Zarnoth\\copy.exe", ExtractMode::ToFile), kArchiveOk);
  EXPECT_EQ(ReadFileBytes(m_drives.Native(L"C:\\Zarnoth\\copy.exe")), big);
}

TEST_F(ZipReaderTest, FolderModesCreateOneLevel) {
  Open({FolderEntry("data/"), {"file.txt", "x"}});
  // Entry 1 is a file, yet CreateFolder mode reports kArchiveOk for a path whose parent
  // C:\Zarnoth\a is missing, and it does not build that parent.
  EXPECT_EQ(ExtractEntry(m_handle, 1, L"C:\\Zarnoth\\a\\b", ExtractMode::CreateFolder), kArchiveOk);
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\Zarnoth\\a"));
  // To-file mode on a folder entry creates the folder instead of a file.
  EXPECT_EQ(ExtractEntry(m_handle, 0, L"C:\\Zarnoth\\data", ExtractMode::ToFile), kArchiveOk);
  EXPECT_TRUE(std::filesystem::is_directory(m_drives.Native(L"C:\\Zarnoth\\data")));
}

TEST_F(ZipReaderTest, TargetThatCannotBeCreatedGives512) {
  Open({{"file.txt", "x"}});
  // The missing folder is not created for the file: the result is kArchiveCannotOpen and the
  // system error is path-not-found.
  EXPECT_EQ(ExtractEntry(m_handle, 0, L"C:\\Zarnoth\\missing\\file.txt", ExtractMode::ToFile),
            kArchiveCannotOpen);
  EXPECT_EQ(GetArchiveSystemError(), os::kErrorPathNotFound);
}

TEST_F(ZipReaderTest, DamagedDataGives1024AndLeavesNoFile) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  MakeArchive({{"data.txt", text}});
  std::string bytes = ReadFileBytes(m_drives.Native(kArchive));
  // EntryDataOffset finds where the entry's stored bytes begin, and bytes 2000 to 2099 past that
  // point are overwritten, so decompression runs into damage partway through the entry.
  const size_t data = EntryDataOffset(bytes, "data.txt");
  for (size_t i = 2000; i < 2100; ++i) bytes[data + i] = static_cast<char>(0xA5 ^ i);
  WriteFileBytes(m_drives.Native(kArchive), bytes);
  m_handle = OpenArchive(kArchive);
  ASSERT_NE(m_handle, nullptr);
  EXPECT_EQ(ExtractEntry(m_handle, 0, L"C:\\Zarnoth\\data.txt", ExtractMode::ToFile),
            kArchiveReadFailed);
  EXPECT_EQ(GetArchiveSystemError(), 0u) << "the data is at fault";
  EXPECT_FALSE(os::PathFileExistsW(L"C:\\Zarnoth\\data.txt")) << "no partial file stays";
}

TEST_F(ZipReaderTest, LocalHeaderThatDoesNotMatchGives1792) {
  MakeArchive({{"first.txt", "1"}, {"second.txt", "2"}});
  std::string bytes = ReadFileBytes(m_drives.Native(kArchive));
  // The fixed part of a local header is 30 bytes and "second.txt" is 10 characters, so with no
  // extra field this offset is the header's first byte.
  const size_t header = EntryDataOffset(bytes, "second.txt") - 30 - 10;
  bytes[header] = 'X';  // the local header's signature
  WriteFileBytes(m_drives.Native(kArchive), bytes);
  m_handle = OpenArchive(kArchive);
  ASSERT_NE(m_handle, nullptr);
  ArchiveEntry entry;
  // Only entry 1's header is damaged, so entry 0 still extracts below.
  EXPECT_EQ(GetArchiveEntry(m_handle, 1, entry), kArchiveHeaderMismatch);
  EXPECT_EQ(entry.name, L"second.txt") << "the name is known from the central directory";
  EXPECT_EQ(ExtractEntry(m_handle, 1, L"C:\\Zarnoth\\second.txt", ExtractMode::ToFile),
            kArchiveHeaderMismatch);
  EXPECT_EQ(ExtractEntry(m_handle, 0, L"C:\\Zarnoth\\first.txt", ExtractMode::ToFile), kArchiveOk);
}

}  // namespace
