// Inflating one entry of up to a few megabytes whole into memory, as the
// helpers of the unpacking do (entry_prefetch.h). Deflated entries are read
// as their raw compressed bytes and inflated in one call by libdeflate,
// which needs much less processor time than inflating through the zip
// reader's stream; the result is checked against the central directory's
// size and CRC-32 here. Unlike the reader, which stops at the declared size,
// the whole stream must end exactly there. Stored entries come through the
// reader as before.
#pragma once
#include <unzip.h>

#include <cstddef>
#include <memory>

#include "archive/zip_reader.h"

struct libdeflate_decompressor;

class WholeEntryInflater {
 public:
  WholeEntryInflater();
  ~WholeEntryInflater();
  WholeEntryInflater(const WholeEntryInflater&) = delete;
  WholeEntryInflater& operator=(const WholeEntryInflater&) = delete;

  // Reads the entry `reader` is positioned on, whose central directory
  // record is `info`, into memory. The entry is exact only when its data
  // came out at exactly the declared size with the declared CRC-32.
  InflatedEntry Inflate(unzFile reader, const unz_file_info64& info);

 private:
  // The reader inflates (or copies) and checks the CRC at its close.
  static InflatedEntry ReadThroughStream(unzFile reader, size_t size);
  InflatedEntry InflateRaw(unzFile reader, const unz_file_info64& info);

  // Not thread-safe: one inflater per thread. Null when it could not be
  // made; then deflated entries go through the reader's stream too.
  libdeflate_decompressor* m_decompressor = nullptr;
  // The compressed bytes of the latest entry, kept for the next one.
  std::unique_ptr<char[]> m_compressed;
  size_t m_compressedCapacity = 0;
};
