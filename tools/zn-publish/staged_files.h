// Files written first into a private folder beside their destination and moved
// into place only once all of them are complete, so a failure part-way leaves
// the published layout as it was. The moves go in the order the files were
// staged: stage what the version files point at before the version files.
#pragma once
#include <filesystem>
#include <utility>
#include <vector>

class StagedFiles {
 public:
  // The private folder is made in the nearest existing folder at or above
  // `destinationFolder`, so the final moves stay on one file system.
  explicit StagedFiles(const std::filesystem::path& destinationFolder);
  ~StagedFiles();
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // Where to write the file that will end up at `destination`.
  std::filesystem::path Stage(const std::filesystem::path& destination);
  // Moves every staged file into place, creating missing folders.
  void Commit();

 private:
  std::filesystem::path m_folder;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> m_files;
};
