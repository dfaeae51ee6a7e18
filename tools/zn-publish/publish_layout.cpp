/*
 * Produces the update-server files for one agent in dependency order. The archive and the launcher
 * copy are written first and their digests taken; only then are the two version files that quote
 * those digests staged. Every file is written to the path StagedFiles::Stage returns for its final
 * location, and Commit runs once, after all of them.
 */
#include "publish_layout.h"

#include <fstream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "demo_login_page.h"
#include "file_digest.h"
#include "game_archive.h"
#include "publish_error.h"
#include "staged_files.h"
#include "version_file.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open also fails to flush, so this one check covers both opening and
  // writing.
  if (!out.flush()) throw PublishError("cannot write " + file.string());
}

// Stages a version file, signed when there is a secret key, and reports it
// with its first key (the version).
void StageVersionFile(StagedFiles& staged, const fs::path& file, VersionFileRole role, VersionKeys keys,
                      const std::optional<std::string>& secretKey, std::ostream& report) {
  // keys is a copy, so adding the signature here changes only what this one file writes.
  if (secretKey) AppendSignature(keys, role, *secretKey);
  WriteBytes(staged.Stage(file), VersionFileBytes(keys));
  // The report reads like "OUT/mini/zn.ini: GameVersion=1.0.0, signed", where front() is the first
  // key the caller listed.
  report << file.string() << ": " << keys.front().first << "=" << keys.front().second
         << (secretKey ? ", signed" : "") << "\n";
}

}  // namespace

void PublishLayout(const PublishOptions& options, std::ostream& report) {
  const fs::path mini = options.out / "mini";
  // OUT/mini/newlaunch/<agent key>, for example OUT/mini/newlaunch/vexa with the default key.
  const fs::path launcherFolder = mini / "newlaunch" / options.agentKey;
  StagedFiles staged(options.out);

  const fs::path archive = mini / options.archiveName;
  const fs::path stagedArchive = staged.Stage(archive);
  const ArchiveSummary summary = WriteGameArchive(options.game, stagedArchive);
  report << archive.string() << ": " << summary.entries << " entries, " << summary.bytes
         << " bytes\n";

  const fs::path launcher = launcherFolder / options.launcherName;
  const fs::path stagedLauncher = staged.Stage(launcher);
  std::error_code error;
  fs::copy_file(options.launcher, stagedLauncher, error);
  if (error) {
    throw PublishError("cannot copy " + options.launcher.string() + ": " + error.message());
  }
  // Both digests are of the very bytes that will be served.
  const FileDigest launcherDigest = DigestOfFile(stagedLauncher);
  const FileDigest archiveDigest = DigestOfFile(stagedArchive);
  report << launcher.string() << ": " << launcherDigest.size << " bytes\n";

  if (options.withLoginPage) {
    const fs::path page = options.siteRoot / "login" / (options.agentKey + ".html");
    WriteBytes(staged.Stage(page), DemoLoginPage());
    report << page.string() << ": demo login page\n";
  }

  // This needs launcherDigest, so it cannot be staged before the launcher copy above.
  StageVersionFile(staged, launcherFolder / "launch.ini", VersionFileRole::Launcher,
                   {{"LaunchVersion", options.launcherVersion},
                    {"FileName", options.launcherName},
                    {"Sha256", launcherDigest.sha256},
                    {"Size", std::to_string(launcherDigest.size)}},
                   options.secretKey, report);
  StageVersionFile(staged, mini / "zn.ini", VersionFileRole::Game,
                   {{"GameVersion", options.gameVersion},
                    {"FileName", options.archiveName},
                    {"Text", options.text},
                    {"Sha256", archiveDigest.sha256},
                    {"Size", std::to_string(archiveDigest.size)}},
                   options.secretKey, report);

  // Reached only when every step above succeeded; any PublishError skips it.
  staged.Commit();
}
