#include "archive/whole_entry_inflater.h"

#include <libdeflate.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr uint16_t kMethodDeflate = 8;

// Reads up to `size` bytes of the open entry into `data` and gives how many
// came before the reader ended; `failed` tells whether it failed instead.
size_t ReadUpTo(unzFile reader, char* data, size_t size, bool& failed) {
  size_t done = 0;
  failed = false;
  while (done < size) {
    const unsigned piece = static_cast<unsigned>(std::min<size_t>(size - done, INT_MAX));
    const int read = unzReadCurrentFile(reader, data + done, piece);
    if (read <= 0) {
      failed = read < 0;
      break;
    }
    done += static_cast<size_t>(read);
  }
  return done;
}

}  // namespace

WholeEntryInflater::WholeEntryInflater() : m_decompressor(libdeflate_alloc_decompressor()) {}

WholeEntryInflater::~WholeEntryInflater() {
  if (m_decompressor != nullptr) libdeflate_free_decompressor(m_decompressor);
}

InflatedEntry WholeEntryInflater::Inflate(unzFile reader, const unz_file_info64& info) {
  const size_t size = static_cast<size_t>(info.uncompressed_size);
  // A deflate stream takes at most a few bytes per 32 KiB more than its
  // data; an entry that declares far more compressed bytes is left to the
  // reader, which reads only as far as the stream goes.
  const bool plausible = info.compressed_size <= info.uncompressed_size + info.uncompressed_size / 16 + 1024;
  if (info.compression_method == kMethodDeflate && m_decompressor != nullptr && plausible) {
    return InflateRaw(reader, info);
  }
  return ReadThroughStream(reader, size);
}

InflatedEntry WholeEntryInflater::ReadThroughStream(unzFile reader, size_t size) {
  InflatedEntry entry;
  entry.m_data.reset(new char[size]);  // not zeroed: it is written over
  if (unzOpenCurrentFile(reader) != UNZ_OK) return entry;
  bool failed = false;
  entry.m_size = ReadUpTo(reader, entry.m_data.get(), size, failed);
  // The reader checks the CRC at its close once the whole declared size
  // has come out.
  const bool closed = unzCloseCurrentFile(reader) == UNZ_OK;
  entry.m_exact = !failed && closed && entry.m_size == size;
  return entry;
}

InflatedEntry WholeEntryInflater::InflateRaw(unzFile reader, const unz_file_info64& info) {
  InflatedEntry entry;
  const size_t size = static_cast<size_t>(info.uncompressed_size);
  entry.m_data.reset(new char[size]);  // not zeroed: it is written over
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(reader, &method, &level, 1) != UNZ_OK) return entry;
  const size_t compressed = static_cast<size_t>(info.compressed_size);
  if (m_compressedCapacity < compressed) {
    m_compressed.reset(new char[compressed]);
    m_compressedCapacity = compressed;
  }
  bool failed = false;
  bool read = ReadUpTo(reader, m_compressed.get(), compressed, failed) == compressed && !failed;
  unzCloseCurrentFile(reader);
  if (read) {
    // Exactly the declared size must come out: a stream that ends early,
    // would go on past it or is not deflate is damaged.
    size_t inflated = 0;
    read = libdeflate_deflate_decompress(m_decompressor, m_compressed.get(), compressed, entry.m_data.get(), size,
                                         &inflated) == LIBDEFLATE_SUCCESS &&
           inflated == size;
  }
  if (!read) return entry;
  entry.m_size = size;
  entry.m_exact = libdeflate_crc32(0, entry.m_data.get(), size) == static_cast<uint32_t>(info.crc);
  return entry;
}
