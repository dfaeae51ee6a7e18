/*
 * Maps a file's lowercased extension to a Content-Type from a fixed table, falling back to
 * application/octet-stream.
 */
#include "content_types.h"

#include <algorithm>
#include <cctype>
#include <map>

std::string ContentTypeFor(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".ini", "text/plain"},
      {".txt", "text/plain"},
      {".zip", "application/zip"},
  };
  std::string extension = file.extension().string();
  // Lowercasing makes "INDEX.HTML" match ".html". extension() gives only the last suffix, so
  // "a.tar.zip" yields ".zip", and a name without a suffix yields "", which falls back.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto found = kTypes.find(extension);
  // Launchers, archives under other names and anything unknown are bytes.
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}
