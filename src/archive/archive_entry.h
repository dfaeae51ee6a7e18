// One entry of an opened archive as the archive layer describes it.
#pragma once
#include <cstdint>
#include <string>

struct ArchiveEntry {
  // The entry's position in the central directory; for the pseudo-index -1,
  // the number of entries.
  int32_t index = -1;
  // The stored name, separators as stored.
  std::wstring name;
  // Win32 attribute bits (see zip_attributes.h).
  uint32_t attributes = 0;
  // FILETIME values: 100-nanosecond intervals since 1601-01-01 UTC; 0 = unknown.
  uint64_t accessTime = 0;
  uint64_t creationTime = 0;
  uint64_t modificationTime = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
};
