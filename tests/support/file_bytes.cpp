// Whole-file helpers for assertions (declared in temp_drive_root.h).
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

#include "support/temp_drive_root.h"

// Copies the stream buffer into a string. A missing or empty file gives an empty string.
std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Missing parent folders are created first. The truncate flag replaces any earlier contents.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The random part keeps names apart across processes, and the atomic counter keeps them apart
// between calls in one process. For example, "x" and ".txt" give x-<random>-0.txt in the temp
// folder.
std::filesystem::path UniqueTempPath(const std::string& stem, const std::string& extension) {
  static std::atomic<unsigned> s_count{0};
  return std::filesystem::temp_directory_path() /
         (stem + "-" + std::to_string(std::random_device{}()) + "-" + std::to_string(s_count++) + extension);
}
