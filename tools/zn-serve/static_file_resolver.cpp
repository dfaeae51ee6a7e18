#include "static_file_resolver.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// True when `path` is `folder` itself or lies below it (both canonical).
bool IsWithin(const fs::path& path, const fs::path& folder) {
  const auto [folderEnd, pathAt] =
      std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  (void)pathAt;
  return folderEnd == folder.end();
}

// A segment that could climb out of the folder or change meaning once it
// reaches the file system.
bool IsUnsafeSegment(const std::string& segment) {
  return segment == ".." || segment == "." ||
         segment.find_first_of(std::string("\\\0", 2)) != std::string::npos;
}

}  // namespace

ResolvedFile ResolveStaticFile(const fs::path& root, const std::string& requestPath) {
  if (requestPath.empty() || requestPath.front() != '/') return {ResolvedFile::Kind::Forbidden, {}};
  fs::path relative;
  size_t start = 1;
  while (start <= requestPath.size()) {
    size_t end = requestPath.find('/', start);
    if (end == std::string::npos) end = requestPath.size();
    const std::string segment = requestPath.substr(start, end - start);
    if (IsUnsafeSegment(segment)) return {ResolvedFile::Kind::Forbidden, {}};
    if (!segment.empty()) relative /= segment;
    start = end + 1;
  }
  // Folders are never listed, so a path ending in "/" names nothing.
  if (relative.empty() || requestPath.back() == '/') return {ResolvedFile::Kind::NotFound, {}};

  std::error_code error;
  const fs::path realRoot = fs::canonical(root, error);
  if (error) return {ResolvedFile::Kind::NotFound, {}};
  const fs::path realFile = fs::canonical(realRoot / relative, error);
  if (error || !IsWithin(realFile, realRoot) || !fs::is_regular_file(realFile, error)) {
    return {ResolvedFile::Kind::NotFound, {}};
  }
  return {ResolvedFile::Kind::Found, realFile};
}
