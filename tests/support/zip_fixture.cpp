/*
 * Builds zip archives with minizip. Entries meant to declare a wrong size or CRC, or to hold cut
 * data, go through raw mode with their data deflated here; minizip compresses and checks the rest
 * itself. The other helpers build entries and extra fields and find an entry's data in archive
 * bytes.
 */
#include "support/zip_fixture.h"

#include <zip.h>
#include <zlib.h>

#include <stdexcept>

#include "support/temp_drive_root.h"

namespace {

bool DeclaresOtherThanTheTruth(const ZipFixtureEntry& entry) {
  // Any override forces raw mode, since only raw mode lets the header carry a size and CRC other
  // than the data's.
  return entry.declaredSize || entry.declaredCrc || entry.storedBytes;
}

// The entry's data as the archive stores it: raw deflate or as it is.
std::string StoredData(const ZipFixtureEntry& entry) {
  if (!entry.deflate) return entry.data;
  z_stream stream{};
  // Negative window bits give raw deflate with no zlib header or trailer, which is how zip entries
  // store it.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound is large enough for one Z_FINISH call to finish the stream, which is then trimmed
  // to its real length.
  std::string stored(deflateBound(&stream, static_cast<uLong>(entry.data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entry.data.data()));
  stream.avail_in = static_cast<uInt>(entry.data.size());
  stream.next_out = reinterpret_cast<Bytef*>(stored.data());
  stream.avail_out = static_cast<uInt>(stored.size());
  const int result = deflate(&stream, Z_FINISH);
  stored.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return stored;
}

}  // namespace

void WriteZip(const std::filesystem::path& path, const std::vector<ZipFixtureEntry>& entries) {
  zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) throw std::runtime_error("zipOpen64 failed");
  for (const ZipFixtureEntry& entry : entries) {
    zip_fileinfo info{};
    info.dosDate = entry.dosDateTime;
    info.external_fa = entry.externalAttributes;
    // Raw mode writes the stored data and the declared size and CRC as given.
    const bool raw = DeclaresOtherThanTheTruth(entry);
    const int opened = zipOpenNewFileInZip4_64(
        zip, entry.name.c_str(), &info, entry.localExtra.data(),
        static_cast<uInt>(entry.localExtra.size()), nullptr, 0, nullptr,
        entry.deflate ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS,
        DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, /*versionMadeBy=*/(3 << 8) | 20,
        /*flagBase=*/0, /*zip64=*/0);
    if (opened != ZIP_OK) throw std::runtime_error("zipOpenNewFileInZip failed");
    if (raw) {
      std::string stored = StoredData(entry);
      // storedBytes only shortens the data, so the entry is truncated; a larger value leaves it
      // whole.
      if (entry.storedBytes && *entry.storedBytes < stored.size()) stored.resize(*entry.storedBytes);
      if (!stored.empty() &&
          zipWriteInFileInZip(zip, stored.data(), static_cast<unsigned>(stored.size())) != ZIP_OK) {
        throw std::runtime_error("zipWriteInFileInZip failed");
      }
      // The true CRC is of the uncompressed data and is used when no CRC is declared.
      const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(entry.data.data()),
                              static_cast<uInt>(entry.data.size()));
      // The declared uncompressed size and CRC are used as given, and each defaults to the data's
      // own.
      zipCloseFileInZipRaw64(zip, entry.declaredSize.value_or(static_cast<uint32_t>(entry.data.size())),
                             entry.declaredCrc.value_or(static_cast<uint32_t>(crc)));
      continue;
    }
    // An empty entry writes nothing, and minizip computes the sizes and CRC on close.
    if (!entry.data.empty() &&
        zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) !=
            ZIP_OK) {
      throw std::runtime_error("zipWriteInFileInZip failed");
    }
    zipCloseFileInZip(zip);
  }
  if (zipClose(zip, nullptr) != ZIP_OK) throw std::runtime_error("zipClose failed");
}

std::string ZipBytes(const std::vector<ZipFixtureEntry>& entries) {
  const std::filesystem::path scratch = UniqueTempPath("zn-zip-fixture", ".zip");
  WriteZip(scratch, entries);
  std::string bytes = ReadFileBytes(scratch);
  std::filesystem::remove(scratch);
  return bytes;
}

ZipFixtureEntry FolderEntry(const std::string& name) {
  ZipFixtureEntry entry;
  entry.name = name;
  entry.externalAttributes = 0x41ED0010;  // Unix folder rwxr-xr-x, DOS folder bit
  entry.deflate = false;
  return entry;
}

std::string ExtendedTimestampBlock(uint8_t flags, const std::vector<int32_t>& unixTimes) {
  std::string data(1, static_cast<char>(flags));
  for (int32_t time : unixTimes) {
    const auto value = static_cast<uint32_t>(time);
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<char>(value >> shift));
  }
  std::string block = "UT";
  // The block is the "UT" id, a two-byte little-endian data length, then the data. Flags 1 and one
  // time make 5 data bytes, 9 in all.
  block.push_back(static_cast<char>(data.size() & 0xFF));
  block.push_back(static_cast<char>(data.size() >> 8));
  return block + data;
}

size_t EntryDataOffset(const std::string& archive, const std::string& name) {
  for (size_t at = archive.find("PK\x03\x04"); at != std::string::npos;
       at = archive.find("PK\x03\x04", at + 4)) {
    const auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(archive[at + i])); };
    // Local header fields, both little-endian: the name length is at bytes 26-27, the extra length
    // at 28-29, and the name starts at byte 30.
    const size_t nameLength = byte(26) | byte(27) << 8;
    const size_t extraLength = byte(28) | byte(29) << 8;
    // Data starts after the name and the extra field: the name "a.txt" with a 9-byte extra gives
    // at + 44.
    if (archive.compare(at + 30, nameLength, name) == 0) return at + 30 + nameLength + extraLength;
  }
  throw std::runtime_error("entry not found: " + name);
}
