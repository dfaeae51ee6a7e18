#include "publish_layout.h"

#include <fstream>
#include <ostream>
#include <string_view>
#include <system_error>

#include "demo_login_page.h"
#include "game_archive.h"
#include "publish_error.h"
#include "staged_files.h"
#include "version_file.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw PublishError("cannot write " + file.string());
}

}  // namespace

void PublishLayout(const PublishOptions& options, std::ostream& report) {
  const fs::path mini = options.out / "mini";
  const fs::path launcherFolder = mini / "newlaunch" / options.agentKey;
  StagedFiles staged(options.out);

  const fs::path archive = mini / options.archiveName;
  const ArchiveSummary summary = WriteGameArchive(options.game, staged.Stage(archive));
  report << archive.string() << ": " << summary.entries << " entries, " << summary.bytes
         << " bytes\n";

  const fs::path launcher = launcherFolder / options.launcherName;
  std::error_code error;
  fs::copy_file(options.launcher, staged.Stage(launcher), error);
  if (error) {
    throw PublishError("cannot copy " + options.launcher.string() + ": " + error.message());
  }
  report << launcher.string() << ": " << fs::file_size(options.launcher, error) << " bytes\n";

  if (options.withLoginPage) {
    const fs::path page = options.siteRoot / "login" / (options.agentKey + ".html");
    WriteBytes(staged.Stage(page), DemoLoginPage());
    report << page.string() << ": demo login page\n";
  }

  const fs::path launcherVersionFile = launcherFolder / "launch.ini";
  WriteBytes(staged.Stage(launcherVersionFile),
             VersionFileBytes({{"LaunchVersion", options.launcherVersion},
                               {"FileName", options.launcherName}}));
  report << launcherVersionFile.string() << ": LaunchVersion=" << options.launcherVersion << "\n";

  const fs::path gameVersionFile = mini / "zn.ini";
  WriteBytes(staged.Stage(gameVersionFile),
             VersionFileBytes({{"GameVersion", options.gameVersion},
                               {"FileName", options.archiveName},
                               {"Text", options.text}}));
  report << gameVersionFile.string() << ": GameVersion=" << options.gameVersion << "\n";

  staged.Commit();
}
