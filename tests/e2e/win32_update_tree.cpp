/*
 * Builds an update tree like zn-publish's: the game folder zipped in name order, the launcher
 * under its published name, and two version files whose Sha256 and Size keys describe those exact
 * bytes, each signed for its role. The tree is served over HTTP from the test process, and each
 * request is appended as one line to a log file under a mutex that all logger calls share.
 */
#include "e2e/win32_update_tree.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/hashing.h"
#include "support/launcher_test.h"
#include "support/signed_version_file.h"
#include "support/temp_drive_root.h"
#include "support/zip_fixture.h"

namespace fs = std::filesystem;

namespace {

using VersionKeys = std::vector<std::pair<std::string, std::string>>;

std::string Sha256Hex(const std::string& bytes) {
  os::Sha256Hash hash;
  hash.Update(bytes.data(), bytes.size());
  // Lowercase hex of the SHA-256 digest, made narrow with Utf8 for the version file.
  return Utf8(os::ToLowerHex(hash.Final()));
}

std::string VersionText(const VersionKeys& keys) {
  std::string text = "[VERSION]\r\n";
  // Keys keep the given order and each line ends in CRLF; an empty list gives only the section
  // header.
  for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
  return text;
}

// The game folder's files, by name below it with "/" between the parts, in
// name order so the same folder gives the same archive.
std::vector<ZipFixtureEntry> GameEntries(const fs::path& game) {
  std::vector<ZipFixtureEntry> entries;
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    // Folders and other non-regular entries are skipped, so only files become archive entries.
    if (!entry.is_regular_file()) continue;
    ZipFixtureEntry file;
    file.name = fs::relative(entry.path(), game).generic_string();
    file.data = ReadFileBytes(entry.path());
    entries.push_back(std::move(file));
  }
  std::ranges::sort(entries, {}, &ZipFixtureEntry::name);
  return entries;
}

}  // namespace

void LayOutUpdateTree(const PublishOptions& options, const fs::path& game, const fs::path& launcher,
                      const fs::path& out) {
  // What the version files name comes first, so they never point at a missing file.
  const fs::path archive = out / "mini" / options.archiveName;
  fs::create_directories(archive.parent_path());
  WriteZip(archive, GameEntries(game));
  // Read back from disk so the hash and size in zn.ini are those of the served archive.
  const std::string archiveBytes = ReadFileBytes(archive);
  const fs::path launcherFolder = out / "mini" / "newlaunch" / options.agentKey;
  const std::string launcherBytes = ReadFileBytes(launcher);
  // Placed under newlaunch/<agentKey>/ by the same name that launch.ini gives as FileName.
  WriteFileBytes(launcherFolder / options.launcherName, launcherBytes);

  WriteFileBytes(launcherFolder / "launch.ini",
                 SignedVersionFile(VersionText({{"LaunchVersion", options.launcherVersion},
                                                {"FileName", options.launcherName},
                                                {"Sha256", Sha256Hex(launcherBytes)},
                                                {"Size", std::to_string(launcherBytes.size())}}),
                                   VersionFileRole::Launcher));
  // The Text key repeats the game version.
  WriteFileBytes(out / "mini" / "zn.ini",
                 SignedVersionFile(VersionText({{"GameVersion", options.gameVersion},
                                                {"FileName", options.archiveName},
                                                {"Text", options.gameVersion},
                                                {"Sha256", Sha256Hex(archiveBytes)},
                                                {"Size", std::to_string(archiveBytes.size())}}),
                                   VersionFileRole::Game));
}

std::unique_ptr<LocalHttpServer> ServeUpdateTree(const fs::path& root, const fs::path& requestLog) {
  auto server = std::make_unique<LocalHttpServer>();
  // A failed mount throws rather than start a server with nothing mounted.
  if (!server->server().set_mount_point("/", root.string())) throw std::runtime_error("cannot serve " + root.string());
  // The logger can run on several server threads; the shared mutex keeps appended lines whole, and
  // the shared_ptr keeps it alive as long as the logger's copy.
  auto logLock = std::make_shared<std::mutex>();
  server->server().set_logger([logLock, requestLog](const httplib::Request& request, const httplib::Response& response) {
    std::lock_guard<std::mutex> lock(*logLock);
    // Opened for append on each request, so the log file need not exist beforehand and earlier
    // lines stay.
    std::ofstream(requestLog, std::ios::binary | std::ios::app)
        << request.method << " " << request.path << " " << response.status << "\n";
  });
  server->Start();
  return server;
}
