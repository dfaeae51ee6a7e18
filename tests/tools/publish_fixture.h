// A drive root holding a small game folder and a launcher file, and zn-publish
// run against them. The game has what the archive must carry faithfully: an
// executable, a read-only file, an empty folder, nested folders and a
// non-ASCII name, all with one fixed modification time.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "support/launcher_test.h"
#include "tools/tool_process.h"

class PublishTest : public LauncherTest {
 protected:
  void SetUp() override;

  // zn-publish with --game, --launcher and --out for this fixture, then `extra`.
  ToolResult Publish(const std::vector<std::string>& extra = {});
  // zn-publish with exactly these arguments.
  ToolResult PublishWith(const std::vector<std::string>& arguments);

  // Every entry below `folder`, relative, "/"-separated, folders ending with
  // "/", sorted.
  static std::vector<std::string> Tree(const std::filesystem::path& folder);
  // [VERSION] `key` of an INI file, read by the launcher's own reader.
  static std::wstring ReadVersionKey(const std::filesystem::path& file, const std::wstring& key);
  // The Windows path of a file, for the launcher's readers.
  static std::wstring WindowsPath(const std::filesystem::path& file);
  // SHA-256 of `bytes` in lower-case hex.
  static std::string Sha256Hex(const std::string& bytes);

  static constexpr int64_t kGameFileTime = 1300000000;  // 2011-03-13, UTC seconds

  std::filesystem::path m_scratch;
  std::filesystem::path m_game;
  std::filesystem::path m_launcher;
  std::filesystem::path m_out;  // not yet there: zn-publish creates it
};
