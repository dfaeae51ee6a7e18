// Result codes of the archive layer (the log prints them in decimal).
#pragma once

inline constexpr int kArchiveOk = 0;
// The archive or the target file cannot be opened or created.
inline constexpr int kArchiveCannotOpen = 0x200;
// Reading or inflating the entry's data, or writing the target file, failed.
inline constexpr int kArchiveReadFailed = 0x400;
// An entry's local header does not match the central directory.
inline constexpr int kArchiveHeaderMismatch = 0x700;
// The entry's local extra field cannot be read.
inline constexpr int kArchiveExtraFieldUnreadable = 0x800;
// Bad arguments: a null handle, an index outside the archive, or an entry
// name that would leave the destination.
inline constexpr int kArchiveBadArguments = 0x10000;
