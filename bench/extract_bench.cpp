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
//                                          latest a timer pass came after its due
//                                          time (ms)
//   extract_bench --check ARCHIVE          times the install's check of the archive
//   extract_bench --write-archive PATH     writes the archive only (for profiling)
//
// The archive is written once beside this program and reused by later runs
// (its name carries the generator's version).
#include <zip.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive/extract_archive.h"
#include "child_process.h"
#include "game_like_files.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "platform/files.h"
#include "platform/heap_release.h"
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
// loop turning, timer 1 (100 ms) polls the job and shows its progress, timer
// 2 (1 s) logs the unpacked bytes, as the main window does; the first pass of
// timer 1 starts the install, as the engine does when the download has ended.
// Every pass is timed against its due time (the previous pass of the same
// timer plus its period): the longest lateness is how long the UI thread was
// kept from its timers, which is what the player would feel.
class TimedWindow : public ui::Window {
 public:
  TimedWindow(std::wstring archive, std::wstring install) : m_archive(std::move(archive)), m_install(std::move(install)) {}
  void Start() {
    for (const Timer& timer : m_timers) ui::SetTimer(*this, timer.id, timer.periodMs);
  }
  void OnTimer(uint32_t id) override {
    const auto now = std::chrono::steady_clock::now();
    for (auto& timer : m_timers) {
      if (timer.id != id) continue;
      if (timer.seen) {
        const auto due = timer.last + std::chrono::milliseconds(timer.periodMs);
        if (now > due) m_latest = std::max(m_latest, now - due);
      }
      timer.seen = true;
      timer.last = now;
    }
    if (id == 1 && !m_job) {
      m_job = std::make_unique<CGameInstallJob>(m_archive, m_install, L"zn.exe", m_install + L"znTemo.ini");
    } else if (id == 1 && m_job->IsFinished()) {
      ui::EndModalLoop(*this, 0);
    } else if (id == 1) {
      m_shownFraction = m_job->Fraction();
    } else if (id == 2 && m_job) {
      WriteLogF(L"Unpacked %llu of %llu bytes", static_cast<unsigned long long>(m_job->BytesDone()),
                static_cast<unsigned long long>(m_job->TotalBytes()));
    }
  }
  double LatestMs() const { return std::chrono::duration<double, std::milli>(m_latest).count(); }
  bool Installed() const { return m_job && m_job->Result().outcome == GameInstallResult::Outcome::Installed; }

 private:
  struct Timer {
    uint32_t id;
    uint32_t periodMs;
    bool seen = false;
    std::chrono::steady_clock::time_point last;
  };
  const std::wstring m_archive;
  const std::wstring m_install;
  std::unique_ptr<CGameInstallJob> m_job;
  Timer m_timers[3] = {{1, 100}, {2, 1000}, {3, 10}};
  std::chrono::steady_clock::duration m_latest{};
  float m_shownFraction = 0;  // what the progress bar would show
};

int Install(const std::string& archive, const std::string& folder) {
  setenv("ZN_HEADLESS", "1", 1);
  std::wstring install = os::posix::FromNativePath(folder);
  if (install.back() != L'\\') install += L'\\';
  SetInstallFolder(install);
  os::CreateDirectoryW(install);
  PrepareLogFile();
  TimedWindow window(os::posix::FromNativePath(archive), install);
  window.Start();
  ui::RunModalLoop(window);
  std::printf("%.1f\n", window.LatestMs());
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
  // The install as the window runs it, for the lateness of its timers;
  // meanwhile a plain thread of this process sleeps 10 ms at a time and
  // notes how late it wakes: what the machine itself does to any sleeper
  // (other loads, a virtual machine's pauses), beside the launcher's figure.
  std::vector<double> lateness, sleeperLateness;
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::remove_all(install);
    std::filesystem::create_directories(install);
    const std::string latenessFile = folder + "/lateness.txt";
    std::string command = "'";
    for (const std::string& part : {SelfPath(), std::string("' --install '"), archive, std::string("' '"), install,
                                    std::string("' > '"), latenessFile}) {
      command += part;
    }
    command += "'";
    std::atomic<bool> installing{true};
    double sleeperWorst = 0;
    std::thread sleeper([&] {
      while (installing.load()) {
        const auto before = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto late = std::chrono::steady_clock::now() - before - std::chrono::milliseconds(10);
        sleeperWorst = std::max(sleeperWorst, std::chrono::duration<double, std::milli>(late).count());
      }
    });
    failed |= std::system(command.c_str()) != 0;
    installing = false;
    sleeper.join();
    double late = -1;
    if (std::FILE* file = std::fopen(latenessFile.c_str(), "r")) {
      failed |= std::fscanf(file, "%lf", &late) != 1;
      std::fclose(file);
    }
    lateness.push_back(late);
    sleeperLateness.push_back(sleeperWorst);
  }

  const double archiveMB = std::filesystem::file_size(archive) / 1e6;
  std::filesystem::remove_all(folder);
  std::vector<double> ratios;
  for (size_t i = 0; i < extractSeconds.size(); ++i) ratios.push_back(extractSeconds[i] / unzipSeconds[i]);

  std::printf("extract %.0f MB archive of %d files (%.0f MB unpacked), %d rounds (median, range)\n", archiveMB,
              kFileCount, unpackedBytes / 1e6, rounds);
  std::printf("  unzip -o -q         : %s, peak %.1f MiB\n", Range(unzipSeconds, "%.3f s (%.3f-%.3f)").c_str(),
              unzipPeak / 1024.0);
  std::printf("  ExtractArchive      : %s, peak %.1f MiB\n", Range(extractSeconds, "%.3f s (%.3f-%.3f)").c_str(),
              extractPeak / 1024.0);
  std::printf("  time ratio ours/unzip: %s (target <= 0.5, stretch 0.4)\n",
              Range(ratios, "%.3f (%.3f-%.3f)").c_str());
  std::printf("  peak memory         : %.1f MiB (target <= 16 MiB)\n", extractPeak / 1024.0);
  std::printf("  UI timer lateness   : %s ms, the latest pass of each install (target < 100 ms)\n",
              Range(lateness, "%.1f (%.1f-%.1f)").c_str());
  std::printf("  a plain 10 ms sleeper meanwhile: %s ms late at most (the machine's own share)\n",
              Range(sleeperLateness, "%.1f (%.1f-%.1f)").c_str());
  if (failed) std::printf("  AN EXTRACTION FAILED OR CAME OUT INCOMPLETE\n");
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  os::ReleaseLargeFreedBlocks();  // as the launcher's process does
  if (argc == 4 && std::string(argv[1]) == "--extract") return Extract(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--install") return Install(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "--check") {
    const auto started = std::chrono::steady_clock::now();
    const ArchiveCheck check = CheckGameArchive(os::posix::FromNativePath(argv[2]), L"zn.exe");
    std::printf("%d entries checked in %.3f s\n", check.m_entryCount,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--write-archive") {
    WriteArchive(argv[2]);
    return 0;
  }
  return Compare(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
}
