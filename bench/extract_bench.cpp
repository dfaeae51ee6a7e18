// ExtractArchive of an archive shaped like the game's (5,000 files of mixed
// sizes and compressibility, about 590 MB unpacked and 260 MB packed) into an
// empty folder, against `unzip -o -q` in the same run, alternating, with the
// peak memory of the extracting process.
//
//   extract_bench [rounds]                 the comparison (default 5 rounds)
//   extract_bench --extract ARCHIVE FOLDER one ExtractArchive, as the launcher runs it
//   extract_bench --write-archive PATH     writes the archive only (for profiling)
//
// The archive is written once beside this program and reused by later runs
// (its name carries the generator's version).
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "archive/extract_archive.h"
#include "child_process.h"
#include "config/install_folder.h"
#include "config/log.h"
#include "platform/files.h"
#include "platform/posix/native_paths.h"

namespace {

constexpr int kFileCount = 5000;
constexpr double kTargetUnpackedBytes = 590e6;
constexpr const char* kCachedArchiveName = "extract_bench_archive_v2.zip";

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

// Entry contents of three kinds: random (stored, as zip tools do with data
// that does not shrink), text-like (deflates well) and half of each.
std::string MakeContent(std::mt19937_64& random, size_t size, int kind) {
  static const char* const kWords[] = {"zarnoth", "level", "texture", "monster", "quest",
                                       "shader", "player", "dungeon", "sword", "map",
                                       "0.125", "true", "\n", "=", "[section]", "    "};
  std::string data;
  data.reserve(size + 16);
  while (data.size() < size) {
    const bool randomBlock = kind == 0 || (kind == 2 && (data.size() / 4096) % 2 == 0);
    if (randomBlock) {
      const uint64_t value = random();
      data.append(reinterpret_cast<const char*>(&value), 8);
    } else {
      data += kWords[random() % 16];
      data += ' ';
    }
  }
  data.resize(size);
  return data;
}

// Of every ten entries two are random, five text-like and three half of each,
// which packs the whole to about 44 % as the game's archive does.
int KindOf(int index) {
  const int tenth = index % 10;
  return tenth < 2 ? 0 : tenth < 7 ? 1 : 2;
}

void WriteArchive(const std::string& path) {
  std::mt19937_64 random(20261212);
  // Log-uniform sizes from 256 bytes to 1 MiB, scaled so that the files come
  // to about 590 MB.
  std::vector<double> sizes(kFileCount);
  std::uniform_real_distribution<double> exponent(8, 20);
  double estimated = 0;
  for (int i = 0; i < kFileCount; ++i) {
    sizes[i] = std::pow(2.0, exponent(random));
    estimated += sizes[i];
  }
  const double scale = kTargetUnpackedBytes / estimated;
  const std::string partial = path + ".partial";
  zipFile zip = zipOpen64(partial.c_str(), APPEND_STATUS_CREATE);
  for (int i = 0; i < kFileCount; ++i) {
    const int kind = KindOf(i);
    const std::string data = MakeContent(random, static_cast<size_t>(sizes[i] * scale), kind);
    const std::string name = "zn_Data/pack" + std::to_string(i % 40) + "/file" +
                             std::to_string(i) + (kind == 0 ? ".bin" : ".txt");
    zip_fileinfo info{};
    info.dosDate = ((2024u - 1980) << 25) | (3 << 21) | (7 << 16) | (12 << 11);
    info.external_fa = 0x81A40000;
    zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                          kind == 0 ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
    zipCloseFileInZip(zip);
  }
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
  if (failed) std::printf("  AN EXTRACTION FAILED OR CAME OUT INCOMPLETE\n");
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--extract") return Extract(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "--write-archive") {
    WriteArchive(argv[2]);
    return 0;
  }
  return Compare(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
}
