// Whole-file reads and replacements that several processes can do at once on
// the same file. Each operation holds an advisory lock (flock) on the file for
// its whole duration, so two read-modify-write cycles never interleave, and a
// new version is written to a temporary file in the same folder that then
// takes the file's place: a reader sees the old bytes or the new ones, never a
// half-written file, even when the writer dies midway.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace os::posix {

// Reads the whole file under a shared lock. On failure sets the last error
// (2 no such file, 3 no such folder, 5 a folder or no access) and returns false.
bool ReadLockedFile(const std::string& nativePath, std::string& bytes);

// Gets the file's current bytes (nullopt when there is no file) and returns the
// bytes to store, or nullopt to leave the file as it is. It may be called more
// than once when another process replaces the file meanwhile, so it must only
// compute.
using FileEdit = std::function<std::optional<std::string>(const std::optional<std::string>&)>;

// Runs `edit` on the file under an exclusive lock and stores its result. A
// missing folder fails with 3; a read-only file or a folder in the way with 5.
bool EditLockedFile(const std::string& nativePath, const FileEdit& edit);

}  // namespace os::posix
