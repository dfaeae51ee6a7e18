// Unpacks a whole zip archive into a folder, entry by entry in central
// directory order, and checks a game archive before it is unpacked.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// What one unpacking did.
struct ExtractResult {
  // The archive opened as a zip; when false nothing was created or logged.
  bool m_opened = false;
  // Entries that were refused or did not come out exactly as declared.
  int m_failedEntries = 0;
  // Some entry could not be written for lack of space (Windows error 112).
  bool m_diskFull = false;
  // The first failed entry: its full path, its archive result code
  // (archive_result.h) and the Windows error behind it (0 when the entry's
  // name or data was at fault; 32 for a file in use, 112 for a full disk ...).
  std::wstring m_firstFailedPath;
  int m_firstFailureCode = 0;
  uint32_t m_firstSystemError = 0;
  // The unpacking was stopped (UnpackProgress::m_cancel) before its end.
  bool m_cancelled = false;
};

// Shared with a thread that watches or stops an unpacking running on another.
struct UnpackProgress {
  // The declared sizes of the entries dealt with so far (written or failed),
  // and of all entries (set by whoever has read the archive's directory).
  std::atomic<uint64_t> m_bytesDone{0};
  std::atomic<uint64_t> m_bytesTotal{0};
  // Set from any thread: the unpacking stops before its next entry.
  std::atomic<bool> m_cancel{false};
};

// `destination` ends with a backslash and is created (one level) if missing;
// nothing but the unpacking may change it until it returns;
// missing folders below it are created for every entry. Nothing stops the
// unpacking: each entry is tried once, and a failed one is logged
// ("解压缩失败:<code> <path>") and counted. An entry fails when its name is not
// safe (entry_name.h: it would leave the destination or replace one of the
// launcher's own files), when its full path is too long, when its file
// cannot be created or written, or when its data does not come out exactly
// in its declared size and CRC; a failed entry leaves no file behind. When
// `extractedPaths` is given, it receives the full path of every entry, as
// the entry names it. Files are made one by one in central-directory order,
// while helper threads inflate the entries ahead (entry_prefetch.h); the
// outcome is the same as one thread's. With `progress`, the entries done are
// counted there, and a cancel stops the unpacking before its next entry.
ExtractResult UnpackArchive(const std::wstring& archive, const std::wstring& destination,
                            std::vector<std::wstring>* extractedPaths = nullptr,
                            UnpackProgress* progress = nullptr);

// UnpackArchive's count of failed entries, or -1 when the archive cannot be
// opened or is not a zip.
int ExtractArchive(const std::wstring& archive, const std::wstring& destination,
                   std::vector<std::wstring>* extractedPaths = nullptr);

// What a game archive holds, read from its directory before anything is
// unpacked.
struct ArchiveCheck {
  // It opens as a zip.
  bool m_opens = false;
  // Every entry's local header matches its directory record.
  bool m_entriesReadable = false;
  // Every entry name is safe to unpack (entry_name.h).
  bool m_namesSafe = false;
  // A top-level file entry is the game's executable (letter case ignored).
  bool m_hasGameExe = false;
  // The sum of the entries' declared uncompressed sizes, and their count.
  uint64_t m_totalSize = 0;
  int m_entryCount = 0;
  // Why the archive is damaged, for the log; empty when it is sound.
  std::wstring m_reason;

  // An archive that is not sound is damaged: it must not replace the game.
  bool IsSound() const { return m_opens && m_entriesReadable && m_namesSafe && m_hasGameExe; }
};

ArchiveCheck CheckGameArchive(const std::wstring& archive, const std::wstring& gameExeName);
