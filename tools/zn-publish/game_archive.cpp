/*
 * Writes a folder tree into a zip file with minizip in two passes. First CollectEntries walks and
 * stats everything, so a listing or file-type error throws before the archive is created. Then
 * ZipWriter adds the entries in that order, taking each entry's metadata from the stat made during
 * the walk. ZipWriter owns the minizip handle: Close must be called to finish the archive and
 * report a write failure, and the destructor only closes a handle left open by an exception.
 */
#include "game_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "publish_error.h"

namespace fs = std::filesystem;

namespace {

// 3 in the high byte of "version made by" marks Unix, so extractors read the high word of the
// external attributes as a Unix mode; 30 in the low byte is zip version 3.0.
constexpr uLong kMadeOnUnix = 3 << 8;  // host system in "version made by"
constexpr uLong kZipVersion = 30;
// General-purpose bit 11 says the entry name is UTF-8; it is set only for names that contain a
// non-ASCII byte.
constexpr uLong kUtf8NameFlag = 0x800;
constexpr uLong kDosReadOnly = 0x01;
constexpr uLong kDosFolder = 0x10;
constexpr size_t kCopyBufferSize = 256 * 1024;

struct GameEntry {
  fs::path file;
  std::string name;  // relative, "/"-separated, folders ending with "/"
  struct stat status {};
};

// Depth first with sorted names, so the same folder gives the same archive.
void CollectEntries(const fs::path& folder, const std::string& prefix,
                    std::vector<GameEntry>& entries) {
  std::vector<fs::path> children;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    children.push_back(it->path());
  }
  if (error) throw PublishError("cannot list " + folder.string() + ": " + error.message());
  std::sort(children.begin(), children.end());
  for (const fs::path& child : children) {
    GameEntry entry;
    entry.file = child;
    entry.name = prefix + child.filename().string();
    struct stat link {};
    // lstat tells whether the entry itself is a link, and stat follows it, so a linked regular
    // file is published with its target's contents and mode.
    if (::lstat(child.c_str(), &link) != 0 || ::stat(child.c_str(), &entry.status) != 0) {
      throw PublishError("cannot read " + child.string() + ": " + std::strerror(errno));
    }
    if (S_ISDIR(entry.status.st_mode)) {
      // A linked folder could lead back into itself.
      if (S_ISLNK(link.st_mode)) {
        throw PublishError("linked folders are not published: " + child.string());
      }
      entry.name += "/";
      entries.push_back(entry);
      CollectEntries(child, entry.name, entries);
    } else if (S_ISREG(entry.status.st_mode)) {
      entries.push_back(entry);
    } else {
      throw PublishError("not a file or folder: " + child.string());
    }
  }
}

// DOS times are local calendar times from 1980 on.
tm_zip DosTime(time_t modified) {
  std::tm local{};
  localtime_r(&modified, &local);
  // Anything before 1980 becomes 1980-01-01 00:00:00. tm_zip takes the full year, so tm_year 124
  // becomes 2024, and the month stays zero-based.
  if (local.tm_year < 80) local = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
  tm_zip time{};
  time.tm_sec = static_cast<uInt>(local.tm_sec);
  time.tm_min = static_cast<uInt>(local.tm_min);
  time.tm_hour = static_cast<uInt>(local.tm_hour);
  time.tm_mday = static_cast<uInt>(local.tm_mday);
  time.tm_mon = static_cast<uInt>(local.tm_mon);
  time.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return time;
}

// An extended-timestamp block ("UT") carrying the modification time only; the
// same block serves the local and the central header.
std::string ExtendedTimestamp(time_t modified) {
  // A time outside the signed 32-bit range gets no block at all, which leaves only the DOS time.
  if (modified < INT32_MIN || modified > INT32_MAX) return "";
  const auto seconds = static_cast<uint32_t>(static_cast<int32_t>(modified));
  // Tag "UT", data size 5, flag 1 (modification time present), then the time as four little-endian
  // bytes: 0x01020304 is written as 04 03 02 01.
  std::string block = {'U', 'T', 5, 0, 1};
  for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<char>(seconds >> shift));
  return block;
}

uLong ExternalAttributes(const struct stat& status) {
  // A file with mode 0100755 gives 0x81ED0000; a folder with 040555 gives 0x416D0000 | 0x10 |
  // 0x01, and it is read-only because the owner cannot write it.
  uLong attributes = static_cast<uLong>(status.st_mode & 0xFFFF) << 16;
  if (S_ISDIR(status.st_mode)) attributes |= kDosFolder;
  if (!(status.st_mode & S_IWUSR)) attributes |= kDosReadOnly;
  return attributes;
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

class ZipWriter {
 public:
  explicit ZipWriter(const fs::path& archive) : m_archive(archive) {
    m_zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (m_zip == nullptr) throw PublishError("cannot create " + archive.string());
  }
  ~ZipWriter() {
    if (m_zip != nullptr) zipClose(m_zip, nullptr);
  }
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void Add(const GameEntry& entry) {
    const bool isFolder = S_ISDIR(entry.status.st_mode);
    zip_fileinfo info{};
    info.tmz_date = DosTime(entry.status.st_mtime);
    info.external_fa = ExternalAttributes(entry.status);
    const std::string extra = ExtendedTimestamp(entry.status.st_mtime);
    const auto size = static_cast<uint64_t>(entry.status.st_size);
    // Folders are stored (method 0) with no data, and files are deflated at the default level. The
    // last argument asks for zip64 when the size recorded during collection is 0xFFFFFFFF or more.
    const int opened = zipOpenNewFileInZip4_64(
        m_zip, entry.name.c_str(), &info, extra.data(), static_cast<uInt>(extra.size()),
        extra.data(), static_cast<uInt>(extra.size()), nullptr, isFolder ? 0 : Z_DEFLATED,
        Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
        kMadeOnUnix | kZipVersion, IsAscii(entry.name) ? 0 : kUtf8NameFlag,
        !isFolder && size >= 0xFFFFFFFFu ? 1 : 0);
    if (opened != ZIP_OK) Fail();
    if (!isFolder) CopyData(entry.file);
    if (zipCloseFileInZip(m_zip) != ZIP_OK) Fail();
  }

  void Close() {
    const int closed = zipClose(m_zip, nullptr);
    // The handle is cleared before the result is checked, so the destructor never closes it a
    // second time, even when Fail throws.
    m_zip = nullptr;
    if (closed != ZIP_OK) Fail();
  }

 private:
  void CopyData(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PublishError("cannot read " + file.string());
    std::vector<char> buffer(kCopyBufferSize);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      const auto read = static_cast<unsigned>(in.gcount());
      if (read > 0 && zipWriteInFileInZip(m_zip, buffer.data(), read) != ZIP_OK) Fail();
    }
    // The final short read sets eof and fail and ends the loop; only bad() marks an actual read
    // error.
    if (in.bad()) throw PublishError("cannot read " + file.string());
  }

  [[noreturn]] void Fail() const { throw PublishError("cannot write " + m_archive.string()); }

  fs::path m_archive;
  zipFile m_zip = nullptr;
};

}  // namespace

ArchiveSummary WriteGameArchive(const fs::path& gameFolder, const fs::path& archive) {
  std::vector<GameEntry> entries;
  CollectEntries(gameFolder, "", entries);
  ZipWriter writer(archive);
  for (const GameEntry& entry : entries) writer.Add(entry);
  writer.Close();
  std::error_code error;
  const uintmax_t bytes = fs::file_size(archive, error);
  // If the finished archive cannot be stat'ed, its size is reported as 0 instead of failing after
  // a successful write.
  return {entries.size(), error ? 0 : bytes};
}
