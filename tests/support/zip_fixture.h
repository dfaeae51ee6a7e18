// Zip archives made in the test with minizip's writer, so every field the
// reader looks at (names as stored, external attributes, DOS time, local
// extra field, entry order) is under the test's control.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ZipFixtureEntry {
  std::string name;  // stored as given: separators, "..", drive letters
  std::string data;
  uint32_t externalAttributes = 0x81A40000;  // Unix regular file, rw-r--r--
  uint32_t dosDateTime = kDefaultDosDateTime;
  std::string localExtra;
  bool deflate = true;
  // What the archive declares instead of the truth, for entries that must not
  // unpack: the uncompressed size and the CRC-32 in both headers, and the
  // entry's stored (compressed) data cut to this many bytes.
  std::optional<uint32_t> declaredSize;
  std::optional<uint32_t> declaredCrc;
  std::optional<size_t> storedBytes;

  // 2021-06-15 10:20:30 as DOS date (high word) and time (low word).
  static constexpr uint32_t kDefaultDosDateTime =
      ((2021 - 1980) << 25) | (6 << 21) | (15 << 16) | (10 << 11) | (20 << 5) | (30 / 2);
};

// Writes the archive; throws when minizip refuses.
void WriteZip(const std::filesystem::path& path, const std::vector<ZipFixtureEntry>& entries);

// The bytes of such an archive (written to a scratch file of its own).
std::string ZipBytes(const std::vector<ZipFixtureEntry>& entries);

// A folder entry ("name/" as given) with Unix folder attributes.
ZipFixtureEntry FolderEntry(const std::string& name);

// An extended-timestamp block ("UT") with the flags and the times that follow.
std::string ExtendedTimestampBlock(uint8_t flags, const std::vector<int32_t>& unixTimes);

// The offset of the first data byte of the entry named `name` (first match).
size_t EntryDataOffset(const std::string& archiveBytes, const std::string& name);
