// The game archive zn-publish writes, as the launcher's extractor sees it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unzip.h>

#include "archive/extract_archive.h"
#include "archive/zip_reader.h"
#include "archive/zip_times.h"
#include "platform/files.h"
#include "platform/posix/native_paths.h"
#include "tools/publish_fixture.h"

namespace {

namespace fs = std::filesystem;

// Publishes once with default options before every test and stops the test if zn-publish fails.
class PublishArchiveTest : public PublishTest {
 protected:
  void SetUp() override {
    PublishTest::SetUp();
    const ToolResult result = Publish();
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  fs::path Archive() const { return m_out / "mini" / "zn.zip"; }
};

TEST_F(PublishArchiveTest, ExtractsToTheGameFolderWithItsTimes) {
  std::vector<std::wstring> paths;
  // The launcher's extractor takes Windows paths, so the native archive path is converted first;
  // it also reports one path per extracted entry.
  ASSERT_EQ(ExtractArchive(os::posix::FromNativePath(Archive().string()), L"C:\\Zarnoth\\game\\", &paths),
            0);
  const fs::path extracted = m_drives.Native(L"C:\\Zarnoth\\game");
  ASSERT_EQ(Tree(extracted), Tree(m_game));
  // The reported count includes folders, since Tree lists them too.
  EXPECT_EQ(paths.size(), Tree(m_game).size());
  for (const std::string& name : Tree(m_game)) {
    // Folders end with "/" in Tree; only files are compared for bytes and time.
    if (name.back() == '/') continue;
    EXPECT_EQ(ReadFileBytes(extracted / name), ReadFileBytes(m_game / name)) << name;
    struct stat status {};
    ASSERT_EQ(stat((extracted / name).c_str(), &status), 0) << name;
    // The fixture gave every entry kGameFileTime, so this shows the archive carries each file's
    // time through extraction.
    EXPECT_EQ(status.st_mtime, kGameFileTime) << name;
  }
}

// One entry as stored: Unix mode and DOS bits of the external attributes,
// compression method and whether the name is flagged as UTF-8.
struct StoredEntry {
  std::string name;
  uint32_t unixMode;
  uint32_t dosBits;
  int method;
  bool utf8Name;
  bool operator==(const StoredEntry&) const = default;
};

// Lets gtest print a failing entry readably: the Unix mode in octal, the DOS bits in hex and the
// rest in decimal.
std::ostream& operator<<(std::ostream& out, const StoredEntry& entry) {
  return out << entry.name << " mode " << std::oct << entry.unixMode << " dos " << std::hex
             << entry.dosBits << std::dec << " method " << entry.method << " utf8 "
             << entry.utf8Name;
}

TEST_F(PublishArchiveTest, EntriesCarryUnixAttributesInAStableOrder) {
  unzFile zip = unzOpen64(Archive().c_str());
  ASSERT_NE(zip, nullptr);
  std::vector<StoredEntry> entries;
  // minizip walks the entries in their stored order, so comparing the list below also checks that
  // order.
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[256] = {};
    ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0),
              UNZ_OK);
    // The high byte of the "version made by" field is the host system; 3 stands for Unix, which
    // makes readers use the upper attribute bits.
    EXPECT_EQ(info.version >> 8, 3u) << name << " is marked as made on Unix";
    // The upper 16 bits of the external attributes hold the Unix mode and the low byte holds the
    // DOS bits. Flag bit 0x800 marks a UTF-8 name.
    entries.push_back({name, static_cast<uint32_t>(info.external_fa >> 16),
                       static_cast<uint32_t>(info.external_fa & 0xFF),
                       static_cast<int>(info.compression_method), (info.flag & 0x800) != 0});
  }
  unzClose(zip);

  // Folders come first among their siblings' contents and are stored with method 0. The read-only
  // file has mode 0100444 with DOS bit 0x01, and folders have 040755 with DOS bit 0x10. Only the
  // non-ASCII name sets the UTF-8 flag.
  const std::vector<StoredEntry> expected = {
      {"zn.exe", 0100755, 0x00, Z_DEFLATED, false},
      {"zn_Data/", 040755, 0x10, 0, false},
      {"zn_Data/empty/", 040755, 0x10, 0, false},
      {"zn_Data/level0", 0100644, 0x00, Z_DEFLATED, false},
      {"zn_Data/sub/", 040755, 0x10, 0, false},
      {"zn_Data/sub/readonly.txt", 0100444, 0x01, Z_DEFLATED, false},
      {"zn_Data/名字.txt", 0100644, 0x00, Z_DEFLATED, true},
  };
  EXPECT_EQ(entries, expected);
}

TEST_F(PublishArchiveTest, LauncherReaderSeesFoldersReadOnlyFilesAndExactTimes) {
  ArchiveHandle* handle = OpenArchive(os::posix::FromNativePath(Archive().string()));
  ASSERT_NE(handle, nullptr);
  ArchiveEntry count;
  // Index -1 fills in the entry count, returned in the index field.
  GetArchiveEntry(handle, -1, count);
  ASSERT_EQ(count.index, 7);
  for (int index = 0; index < count.index; ++index) {
    ArchiveEntry entry;
    ASSERT_EQ(GetArchiveEntry(handle, index, entry), 0);
    const bool folder = entry.name.back() == L'/';
    // The directory attribute must be set exactly when the name ends with "/".
    EXPECT_EQ((entry.attributes & os::kFileAttributeDirectory) != 0, folder) << index;
    EXPECT_EQ((entry.attributes & os::kFileAttributeReadonly) != 0,
              entry.name == L"zn_Data/sub/readonly.txt")
        << index;
    // Times are compared in the launcher's own FileTime form, converted from the fixture's Unix
    // seconds.
    EXPECT_EQ(entry.modificationTime, UnixTimeToFileTime(kGameFileTime)) << index;
  }
  CloseArchive(handle);
}

}  // namespace
