/*
 * Builds the publish fixture's game folder and launcher file below the drive root, then runs
 * zn-publish against them. SetUp fills every path member and gives each game entry the same
 * permissions and modification time, so Publish and the read-back helpers need it to have run
 * first. Publish puts the fixture's three path options in front of any extra arguments. The static
 * helpers read results back through the launcher's own INI reader and libsodium's SHA-256.
 */
#include "tools/publish_fixture.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "platform/posix/native_paths.h"
#include "platform/private_profile.h"

namespace fs = std::filesystem;

namespace {

void SetModificationTime(const fs::path& path, int64_t unixSeconds) {
  // Slot 0 is the access time and slot 1 the modification time; both get the same whole second.
  const timespec times[2] = {{static_cast<time_t>(unixSeconds), 0},
                             {static_cast<time_t>(unixSeconds), 0}};
  // Flags of 0 follow symbolic links; the result is not checked.
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

void PublishTest::SetUp() {
  LauncherTest::SetUp();
  m_scratch = m_drives.root() / "work";
  m_game = m_scratch / "game";
  m_launcher = m_scratch / "launcher.bin";
  m_out = m_scratch / "server" / "vexa" / "zarnoth";

  WriteFileBytes(m_game / "zn.exe", "#!/bin/sh\necho Kordrath\n");
  WriteFileBytes(m_game / "zn_Data" / "level0", std::string(5000, 'L') + "end of level");
  WriteFileBytes(m_game / "zn_Data" / "sub" / "readonly.txt", "read only");
  WriteFileBytes(m_game / "zn_Data" / "名字.txt", "named in Chinese");
  fs::create_directories(m_game / "zn_Data" / "empty");
  fs::permissions(m_game / "zn.exe", fs::perms(0755));
  fs::permissions(m_game / "zn_Data" / "sub" / "readonly.txt", fs::perms(0444));
  // Every folder gets 0755 whatever the umask, which is the 040755 mode the archive test expects
  // for folders.
  for (const auto& entry : fs::recursive_directory_iterator(m_game)) {
    if (entry.is_directory()) fs::permissions(entry.path(), fs::perms(0755));
  }
  // Folders last: writing into a folder changes its time.
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(m_game)) entries.push_back(entry.path());
  // Sorting in reverse puts every path after everything below it, because a child path sorts after
  // its parent. Each folder's time is therefore set after its contents.
  std::sort(entries.rbegin(), entries.rend());
  for (const fs::path& entry : entries) SetModificationTime(entry, kGameFileTime);

  // The explicit length of 22 keeps the embedded zero byte and the bytes after it, which a plain C
  // string would cut off. It also gives the Size=22 in the launcher's version file.
  WriteFileBytes(m_launcher, std::string("launcher build 2055\0\x01\xFF", 22));
}

ToolResult PublishTest::Publish(const std::vector<std::string>& extra) {
  std::vector<std::string> arguments{"--game", m_game.string(), "--launcher", m_launcher.string(),
                                     "--out", m_out.string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return PublishWith(arguments);
}

ToolResult PublishTest::PublishWith(const std::vector<std::string>& arguments) {
  // zn-publish runs with the drive root as its working folder.
  return RunTool(ToolPath("zn-publish"), arguments, m_drives.root());
}

std::vector<std::string> PublishTest::Tree(const fs::path& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string name = entry.path().lexically_relative(folder).generic_string();
    // is_directory follows links, so a link to a folder also gets a trailing "/".
    if (entry.is_directory()) name += "/";
    entries.push_back(name);
  }
  // Sorting makes the list independent of the order the directory iterator returns entries in.
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::wstring PublishTest::ReadVersionKey(const fs::path& file, const std::wstring& key) {
  std::wstring value;
  // A missing key or file gives the empty default.
  os::GetPrivateProfileStringW(L"VERSION", key, L"", value, 260, WindowsPath(file));
  return value;
}

std::wstring PublishTest::WindowsPath(const fs::path& file) {
  return os::posix::FromNativePath(file.string());
}

std::string PublishTest::Sha256Hex(const std::string& bytes) {
  // sodium_init returns 0 the first time and 1 when already initialised; only a negative value is
  // a failure, so repeated calls are fine.
  EXPECT_GE(sodium_init(), 0);
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::string hex;
  for (const unsigned char byte : hash) {
    // The high nibble comes first, so the byte 0x1f gives "1f".
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 0xF];
  }
  return hex;
}
