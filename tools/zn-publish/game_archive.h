// The game archive: every file and folder of the game folder as a deflated
// zip entry named by its relative path with "/" separators (folders end with
// "/"), in a stable order with each folder before its contents. Entries carry
// what Unix zip tools record and the launcher's extractor reads: the local
// DOS time, an extended timestamp with the exact modification time, the Unix
// mode in the high word of the external attributes (executable and read-only
// bits included) and the DOS folder and read-only bits in the low byte.
#pragma once
#include <cstdint>
#include <filesystem>

struct ArchiveSummary {
  size_t entries = 0;
  uintmax_t bytes = 0;  // size of the archive file
};

// Throws PublishError when a file cannot be read or the archive written.
ArchiveSummary WriteGameArchive(const std::filesystem::path& gameFolder,
                                const std::filesystem::path& archive);
