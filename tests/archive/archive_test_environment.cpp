/*
 * Implements the archive-test fixture. It sets and creates the install folder inside the test's
 * drive root, prepares the log there, writes zip fixtures to a fixed path and reads the log back
 * as lines. The log is decoded as little-endian UTF-16 after its two-byte mark, split at line
 * feeds and stripped of its time stamps.
 */
#include "archive/archive_test_environment.h"

#include <algorithm>
#include <filesystem>

#include "config/install_folder.h"
#include "config/log.h"

ArchiveTest::ArchiveTest() {
  SetInstallFolder(kInstall);
  std::filesystem::create_directories(m_drives.Native(kInstall));
  PrepareLogFile();
}

std::wstring ArchiveTest::MakeArchive(const std::vector<ZipFixtureEntry>& entries) {
  WriteZip(m_drives.Native(kArchive), entries);
  return kArchive;
}

std::vector<std::wstring> ArchiveTest::LogLines() const {
  const std::string bytes = ReadFileBytes(m_drives.Native(L"C:\\Zarnoth\\launchlog.txt"));
  std::vector<std::wstring> lines(1);
  // Only complete two-byte units are read; an odd trailing byte is ignored.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {  // after the byte order mark
    const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
    if (unit == L'\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(unit);
    }
  }
  // Drops the piece after the last line feed: empty for a log that ends with a newline, and for an
  // empty log it leaves no lines.
  lines.pop_back();
  for (std::wstring& line : lines) {
    // "[YYYY-MM-DD hh:mm:ss]" is 21 characters.
    if (line.size() >= 21 && line[0] == L'[') line.erase(0, 21);
  }
  return lines;
}

bool ArchiveTest::LogHas(const std::wstring& line) const {
  const auto lines = LogLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
