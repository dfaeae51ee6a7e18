// Archive tests run in their own drive root with the install folder present
// (the log lives there) and read the archive and the extracted files back.
#pragma once
#include <string>
#include <vector>

#include "support/zip_fixture.h"
#include "support/temp_drive_root.h"

class ArchiveTest : public DriveRootTest {
 protected:
  ArchiveTest();

  // Writes the archive as C:\Zarnoth\zn.zip and returns that path.
  std::wstring MakeArchive(const std::vector<ZipFixtureEntry>& entries);
  // The log's lines without their time stamps.
  std::vector<std::wstring> LogLines() const;
  bool LogHas(const std::wstring& line) const;

  static constexpr const wchar_t* kInstall = L"C:\\Zarnoth\\";
  static constexpr const wchar_t* kArchive = L"C:\\Zarnoth\\zn.zip";
};
