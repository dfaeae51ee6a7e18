// Maps a decoded request path onto a regular file inside the served folder.
// Nothing outside the folder is ever reachable: ".." segments are refused
// outright, and a path that leads out through a symbolic link, names a folder
// or names nothing is not found.
#pragma once
#include <filesystem>
#include <string>

struct ResolvedFile {
  enum class Kind { Found, NotFound, Forbidden };
  Kind kind = Kind::NotFound;
  std::filesystem::path file;  // the file's real path when found
};

// `root` is the served folder; `requestPath` the decoded path of the request
// (it starts with "/").
ResolvedFile ResolveStaticFile(const std::filesystem::path& root, const std::string& requestPath);
