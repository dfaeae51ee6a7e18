/*
 * Gives out numbered paths inside a private folder that mkdtemp creates next to the destination,
 * and Commit renames them into place in staging order. Commit checks every destination before the
 * first move, so a non-file in the way is found early. The destructor removes the folder and
 * anything still in it.
 */
#include "staged_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "publish_error.h"

namespace fs = std::filesystem;

namespace {

fs::path NearestExistingFolder(fs::path path) {
  std::error_code ignored;
  while (!fs::is_directory(path, ignored) && path.has_relative_path()) path = path.parent_path();
  return path;
}

}  // namespace

StagedFiles::StagedFiles(const fs::path& destinationFolder) {
  std::string pattern = (NearestExistingFolder(destinationFolder) / ".zn-publish-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why `pattern` is a writable string.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw PublishError("cannot create a working folder beside " + destinationFolder.string() +
                       ": " + std::strerror(errno));
  }
  m_folder = pattern;
}

StagedFiles::~StagedFiles() {
  std::error_code ignored;
  fs::remove_all(m_folder, ignored);
}

fs::path StagedFiles::Stage(const fs::path& destination) {
  // Names are indexes into m_files, so each is unique until Commit clears the list. Example: the
  // third file staged is named "2".
  const fs::path staged = m_folder / std::to_string(m_files.size());
  m_files.emplace_back(staged, destination);
  return staged;
}

void StagedFiles::Commit() {
  // A folder or anything else in a file's place would stop the moves half
  // way; find it before the first move.
  for (const auto& [staged, destination] : m_files) {
    std::error_code error;
    // symlink_status makes a symbolic link count as not a file, even a link to a file. A missing
    // destination reports no existence and passes the check.
    const fs::file_status status = fs::symlink_status(destination, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      throw PublishError("cannot put " + destination.string() + " in place: not a file");
    }
  }
  for (const auto& [staged, destination] : m_files) {
    std::error_code error;
    // An existing parent folder is not an error. rename replaces an existing regular file at the
    // destination.
    fs::create_directories(destination.parent_path(), error);
    if (!error) fs::rename(staged, destination, error);
    if (error) {
      throw PublishError("cannot put " + destination.string() + " in place: " + error.message());
    }
  }
  // Once cleared, a second Commit moves nothing, and the destructor removes only the emptied
  // folder.
  m_files.clear();
}
