// What the version files say about a published file so the launcher can check
// the copy it downloaded: its size and its SHA-256.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

struct FileDigest {
  std::string sha256;  // 64 lower-case hexadecimal digits
  uintmax_t size = 0;  // bytes
};

// Throws PublishError when the file cannot be read.
FileDigest DigestOfFile(const std::filesystem::path& file);
