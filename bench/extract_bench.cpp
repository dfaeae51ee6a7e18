// ExtractArchive of an archive shaped like the game's (5,000 files of mixed
// sizes and compressibility, about 590 MB unpacked and 260 MB packed) into an
// empty folder, against `unzip -o -q` in the same run, alternating, with the
// peak memory of the extracting process.
//
//   extract_bench [rounds]                 the comparison (default 5 rounds)
//   extract_bench --extract ARCHIVE FOLDER one ExtractArchive, as the launcher runs it
//   extract_bench --install ARCHIVE FOLDER the game's install as the window runs
//                                          it: on its worker, while this thread
//                                          runs the window's timers; prints the
//                                          longest time between two timer passes
//   extract_bench --write-archive PATH     writes the archive only (for profiling)
//
// The archive is written once beside this program and reused by later runs
// (its name carries the generator's version).
#include <zip.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "archive/extract_archive.h"
#include "child_process.h"
#include "game_like_files.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "platform/files.h"
#include "platform/posix/native_paths.h"
#include "ui/toolkit.h"
#include "ui/window.h"
#include "update/game_install_job.h"

namespace {

constexpr int kFileCount = game_like::kFileCount;
constexpr double kTargetUnpackedBytes = game_like::kReferenceUnpackedBytes;
constexpr const char* kCachedArchiveName = "extract_bench_archive_v3.zip";

// As the launcher unpacks a game: into the staging folder inside the install
// folder, whose log gets a line per entry.
int Extract(const std::string& archive, const std::string& folder) {
  std::wstring destination = os::posix::FromNativePath(folder);
  if (destination.back() != L'\\') destination += L'\\';
  const std::wstring install = destination.substr(0, destination.rfind(L'\\', destination.size() - 2) + 1);
  SetInstallFolder(install);
  os::CreateDirectoryW(install);
  PrepareLogFile();
  return ExtractArchive(os::posix::FromNativePath(archive), destination) == 0 ? 0 : 1;
}

// The window's part while the game is installed: timer 3 (10 ms) keeps the
// loop turning, timer 1 (100 ms) polls; its first pass starts the install, as
// the engine does when the download has ended. Every timer pass is timed; the
// longest gap is what the player would feel.
class TimedWindow : public ui::Window {
 public:
  TimedWindow(std::wstring archive, std::wstring install) : m_archive(std::move(archive)), m_install(std::move(install)) {}
  void OnTimer(uint32_t id) override {
    const auto now = std::chrono::steady_clock::now();
    if (m_seen) m_longestGap = std::max(m_longestGap, now - m_last);
    m_seen = true;
    m_last = now;
    if (id == 1 && !m_job) {
      m_job = std::make_unique<CGameInstallJob>(m_archive, m_install, L"zn.exe", m_install + L"znTemo.ini");
    } else if (id == 1 && m_job->IsFinished()) {
      ui::EndModalLoop(*this, 0);
    }
  }
  double LongestGapMs() const { return std::chrono::duration<double, std::milli>(m_longestGap).count(); }
  bool Installed() const { return m_job && m_job->Result().outcome == GameInstallResult::Outcome::Installed; }

 private:
  const std::wstring m_archive;
  const std::wstring m_install;
  std::unique_ptr<CGameInstallJob> m_job;
  std::chrono::steady_clock::time_point m_last;
  std::chrono::steady_clock::duration m_longestGap{};
  bool m_seen = false;
};

int Install(const std::string& archive, const std::string& folder) {
  setenv("ZN_HEADLESS", "1", 1);
  std::wstring install = os::posix::FromNativePath(folder);
  if (install.back() != L'\\') install += L'\\';
  SetInstallFolder(install);
  os::CreateDirectoryW(install);
  PrepareLogFile();
  TimedWindow window(os::posix::FromNativePath(archive), install);
  ui::SetTimer(window, 1, 100);
  ui::SetTimer(window, 3, 10);
  ui::RunModalLoop(window);
  std::printf("%.1f\n", window.LongestGapMs());
  return window.Installed() ? 0 : 1;
}

void WriteArchive(const std::string& path) {
  const std::string partial = path + ".partial";
  zipFile zip = zipOpen64(partial.c_str(), APPEND_STATUS_CREATE);
  game_like::ForEachFile(kTargetUnpackedBytes, 20261212, [&](const std::string& name, int kind,
                                                             const std::string& data) {
    zip_fileinfo info{};
    info.dosDate = ((2024u - 1980) << 25) | (3 << 21) | (7 << 16) | (12 << 11);
    info.external_fa = 0x81A40000;
    zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                          kind == 0 ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zip);
  });
  zipClose(zip, nullptr);
  std::filesystem::rename(partial, path);
}

std::string CachedArchive() {
  const std::string path = std::filesystem::path(SelfPath()).parent_path() / kCachedArchiveName;
  if (!std::filesystem::exists(path)) {
    std::printf("writing the archive (once)...\n");
    std::fflush(stdout);
    WriteArchive(path);
  }
  return path;
}

int Compare(int rounds) {
  const std::string folder = MakeTempFolder("zn-extract-bench");
  setenv("ZN_DRIVE_ROOT", (folder + "/drives").c_str(), 1);
  const std::string archive = CachedArchive();
  // C:\\vexazarnoth\\znStaging\\ on the benchmark's drives.
  const std::string install = folder + "/drives/c/vexazarnoth";
  const std::string target = install + "/znStaging";

  std::vector<double> unzipSeconds, extractSeconds;
  long unzipPeak = 0, extractPeak = 0;
  bool failed = false;
  const auto countFiles = [&] {
    size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(target)) {
      files += item.is_regular_file() && item.path().filename() != "launchlog.txt";
    }
    return files;
  };
  const auto runUnzip = [&] {
    std::filesystem::remove_all(install);
    std::filesystem::create_directories(install);
    const ChildRun run = RunChild({"unzip", "-o", "-q", archive, "-d", target});
    failed |= run.exitCode != 0 || countFiles() != kFileCount;
    unzipSeconds.push_back(run.seconds);
    unzipPeak = std::max(unzipPeak, run.peakKiB);
  };
  const auto runExtract = [&] {
    std::filesystem::remove_all(install);
    std::filesystem::create_directories(install);
    const ChildRun run = RunChild({SelfPath(), "--extract", archive, target});
    failed |= run.exitCode != 0 || countFiles() != kFileCount;
    extractSeconds.push_back(run.seconds);
    extractPeak = std::max(extractPeak, run.peakKiB);
  };
  runUnzip();  // warm-up: the archive in the file cache
  unzipSeconds.clear();
  for (int round = 0; round < rounds; ++round) {
    if (round % 2) {
      runUnzip();
      runExtract();
    } else {
      runExtract();
      runUnzip();
    }
  }
  uint64_t unpackedBytes = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(target)) {
    if (item.is_regular_file() && item.path().filename() != "launchlog.txt") unpackedBytes += item.file_size();
  }
  // The install as the window runs it, for the longest pause of its timers.
  std::filesystem::remove_all(install);
  std::filesystem::create_directories(install);
  const std::string gapFile = folder + "/gap.txt";
  const std::string command = "'" + SelfPath() + "' --install '" + archive + "' '" + install + "' > '" + gapFile + "'";
  const bool installed = std::system(command.c_str()) == 0;
  failed |= !installed;
  std::string gap = "?";
  if (std::FILE* file = std::fopen(gapFile.c_str(), "r")) {
    char line[64] = {};
    if (std::fgets(line, sizeof line, file) != nullptr) gap = std::string(line, std::strcspn(line, "\n"));
    std::fclose(file);
  }

  const double archiveMB = std::filesystem::file_size(archive) / 1e6;
  std::filesystem::remove_all(folder);

  std::printf("extract %.0f MB archive of %d files (%.0f MB unpacked), %d rounds (medians)\n", archiveMB,
              kFileCount, unpackedBytes / 1e6, rounds);
  std::printf("  unzip -o -q         : %.3f s, peak %.1f MiB\n", Median(unzipSeconds),
              unzipPeak / 1024.0);
  std::printf("  ExtractArchive      : %.3f s, peak %.1f MiB\n", Median(extractSeconds),
              extractPeak / 1024.0);
  std::printf("  time ratio ours/unzip: %.3f (target <= 0.5, stretch 0.4)\n",
              Median(extractSeconds) / Median(unzipSeconds));
  std::printf("  peak memory         : %.1f MiB (target <= 16 MiB)\n", extractPeak / 1024.0);
  std::printf("  UI timer gap        : %s ms at most while the game is installed (target < 100 ms)\n", gap.c_str());
  if (failed) std::printf("  AN EXTRACTION FAILED OR CAME OUT INCOMPLETE\n");
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--extract") return Extract(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--install") return Install(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "--write-archive") {
    WriteArchive(argv[2]);
    return 0;
  }
  return Compare(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
}
