// A fresh, empty drive root for one test: ZN_DRIVE_ROOT points at a new
// temporary folder (with drives C: and D: present) while the fixture lives, and the
// folder is removed afterwards. On Windows the drives are the machine's own,
// and what a test adds to them is removed afterwards (temp_drive_root_win32.cpp).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class TempDriveRoot {
 public:
  TempDriveRoot();
  ~TempDriveRoot();
  TempDriveRoot(const TempDriveRoot&) = delete;
  TempDriveRoot& operator=(const TempDriveRoot&) = delete;

  const std::filesystem::path& root() const { return m_root; }
  // The Linux path of a Windows path under this root ("C:\a\b" -> <root>/c/a/b);
  // on Windows the path itself.
  std::filesystem::path Native(const std::wstring& windowsPath) const;
  // Every file on the test's drives outside the system's own folders, as
  // Windows paths ("C:\Zarnoth\zn.zip"), sorted.
  std::vector<std::wstring> Files() const;

 private:
  std::filesystem::path m_root;
  std::string m_previous;
  bool m_hadPrevious = false;
  std::vector<std::filesystem::path> m_kept;  // Windows: the entries there before the test
};

// A test fixture that gives every test its own drive root.
class DriveRootTest : public ::testing::Test {
 protected:
  TempDriveRoot m_drives;
};

// Whether a name at the top of drive C: is one of the system's own folders
// ("windows", "users", ...): never on posix, where a drive root starts empty.
bool IsSystemFolderName(const std::wstring& name);

// Whole-file helpers for assertions.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// A path in the temporary folder that no other call, in this process or in
// another test program running beside it, is given: scratch files of fixtures
// must not share a fixed name, since ctest runs many test processes at once.
std::filesystem::path UniqueTempPath(const std::string& stem, const std::string& extension);
