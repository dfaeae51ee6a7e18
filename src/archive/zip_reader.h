// The archive layer: open a zip archive, list its entries with their names,
// attributes and times, write one entry to a file or create one folder.
// Every call leaves its result code (archive_result.h) in a process-wide
// last-error value as well.
#pragma once
#include <cstdint>
#include <string>

#include "archive/archive_entry.h"

struct ArchiveHandle;

enum class ExtractMode { ToFile, CreateFolder };

// Null when the archive cannot be opened (last error 0x200) or is not a zip
// (last error: the reader's own negative code).
ArchiveHandle* OpenArchive(const std::wstring& path);

// Index -1 gives the entry count in `entry.index`. The entry's name is filled
// even when its local header turns out to be unreadable.
int GetArchiveEntry(ArchiveHandle* handle, int index, ArchiveEntry& entry);

// To-file mode writes the entry's data to `target` (its folder must exist),
// streamed through one 16 KiB buffer, then gives the file the entry's times
// and attributes; an entry that is a folder creates `target` as a folder.
// The file must come out exactly as the central directory declares it, in
// size and CRC-32; otherwise, or when a write fails, the file is deleted and
// the result is 0x400.
// Create-folder mode creates `target` (its last level only) and returns 0.
int ExtractEntry(ArchiveHandle* handle, int index, const std::wstring& target, ExtractMode mode);

// 0, or 0x10000 for a null handle.
int CloseArchive(ArchiveHandle* handle);

// The code of the most recent archive-layer call.
int GetArchiveLastError();

// The Windows error behind the most recent ExtractEntry's failure: the
// error of creating the target file (0x200: 32 for a file in use, 5 for a
// read-only one ...) or of writing it (0x400: 112 when the disk is full);
// 0 when the archive's data was at fault or nothing failed.
uint32_t GetArchiveSystemError();
