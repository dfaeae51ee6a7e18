// The archive layer: open a zip archive, list its entries with their names,
// attributes and times, write one entry to a file or create one folder.
// Every call leaves its result code (archive_result.h) in the calling
// thread's last-error value as well.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "archive/archive_entry.h"

struct ArchiveHandle;

namespace os {
class TreeWriter;
}

enum class ExtractMode { ToFile, CreateFolder };

// Null when the archive cannot be opened (last error 0x200) or is not a zip
// (last error: the reader's own negative code).
ArchiveHandle* OpenArchive(const std::wstring& path);

// Index -1 gives the entry count in `entry.index`. The entry's name is filled
// even when its local header turns out to be unreadable.
int GetArchiveEntry(ArchiveHandle* handle, int index, ArchiveEntry& entry);

// To-file mode writes the entry's data to `target` (its folder must exist),
// streamed through one 256 KiB buffer, then gives the file the entry's times
// and attributes; an entry that is a folder creates `target` as a folder.
// The file must come out exactly as the central directory declares it, in
// size and CRC-32; otherwise, or when a write fails, the file is deleted and
// the result is 0x400.
// Create-folder mode creates `target` (its last level only) and returns 0.
int ExtractEntry(ArchiveHandle* handle, int index, const std::wstring& target, ExtractMode mode);

// An entry's data inflated ahead into memory (entry_prefetch.h); `m_exact`
// tells whether it came out exactly as the central directory declares it.
struct InflatedEntry {
  std::unique_ptr<char[]> m_data;
  size_t m_size = 0;
  bool m_exact = false;
};

// ExtractEntry's to-file mode for a file `relative` to the tree's folder,
// given the attributes the file ends with (the entry's when none), and
// writing `inflated` when the data has been inflated already.
int ExtractEntryInto(ArchiveHandle* handle, int index, os::TreeWriter& tree, const std::wstring& relative,
                     std::optional<uint32_t> attributes, InflatedEntry* inflated);

// 0, or 0x10000 for a null handle.
int CloseArchive(ArchiveHandle* handle);

// The code of the most recent archive-layer call on this thread.
int GetArchiveLastError();

// The Windows error behind the most recent ExtractEntry's failure: the
// error of creating the target file (0x200: 32 for a file in use, 5 for a
// read-only one ...) or of writing it (0x400: 112 when the disk is full);
// 0 when the archive's data was at fault or nothing failed.
uint32_t GetArchiveSystemError();
