// ExtractArchive of a 256 MiB archive of 5,000 files of mixed sizes and
// compressibility into an empty folder, against `unzip -o -q` in the same
// run, alternating, with the peak memory of the extracting process.
//
//   extract_bench [rounds]                 the comparison (default 5 rounds)
//   extract_bench --extract ARCHIVE FOLDER one ExtractArchive, as the launcher runs it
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
constexpr uint64_t kTargetArchiveBytes = 256ull * 1024 * 1024;

int Extract(const std::string& archive, const std::string& folder) {
  std::wstring destination = os::posix::FromNativePath(folder);
  if (destination.back() != L'\\') destination += L'\\';
  // The log lives in the install folder and gets a line per entry, as in use.
  SetInstallFolder(destination);
  os::CreateDirectoryW(destination);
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

void WriteArchive(const std::string& path) {
  std::mt19937_64 random(20261212);
  // Log-uniform sizes from 256 bytes to 1 MiB, scaled so that the archive
  // comes to about 256 MiB (random data stays its size, text shrinks ~4x,
  // half-and-half ~2x).
  std::vector<double> sizes(kFileCount);
  std::uniform_real_distribution<double> exponent(8, 20);
  double estimated = 0;
  for (int i = 0; i < kFileCount; ++i) {
    sizes[i] = std::pow(2.0, exponent(random));
    estimated += sizes[i] * (i % 3 == 0 ? 1.0 : i % 3 == 1 ? 0.25 : 0.55);
  }
  const double scale = kTargetArchiveBytes / estimated;
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  for (int i = 0; i < kFileCount; ++i) {
    const int kind = i % 3;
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
}

int Compare(int rounds) {
  const std::string folder = MakeTempFolder("zn-extract-bench");
  setenv("ZN_DRIVE_ROOT", (folder + "/drives").c_str(), 1);
  const std::string archive = folder + "/zn.zip";
  std::printf("writing the archive...\n");
  std::fflush(stdout);
  WriteArchive(archive);
  const std::string target = folder + "/out";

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
    std::filesystem::remove_all(target);
    const ChildRun run = RunChild({"unzip", "-o", "-q", archive, "-d", target});
    failed |= run.exitCode != 0 || countFiles() != kFileCount;
    unzipSeconds.push_back(run.seconds);
    unzipPeak = std::max(unzipPeak, run.peakKiB);
  };
  const auto runExtract = [&] {
    std::filesystem::remove_all(target);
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
  const double archiveMiB = std::filesystem::file_size(archive) / 1048576.0;
  std::filesystem::remove_all(folder);

  std::printf("extract %.0f MiB archive of %d files, %d rounds (medians)\n", archiveMiB,
              kFileCount, rounds);
  std::printf("  unzip -o -q         : %.3f s, peak %.1f MiB\n", Median(unzipSeconds),
              unzipPeak / 1024.0);
  std::printf("  ExtractArchive      : %.3f s, peak %.1f MiB\n", Median(extractSeconds),
              extractPeak / 1024.0);
  std::printf("  time ratio ours/unzip: %.3f (target <= 1.0)\n",
              Median(extractSeconds) / Median(unzipSeconds));
  std::printf("  peak memory         : %.1f MiB (target <= 32 MiB)\n", extractPeak / 1024.0);
  if (failed) std::printf("  AN EXTRACTION FAILED OR CAME OUT INCOMPLETE\n");
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--extract") return Extract(argv[2], argv[3]);
  return Compare(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
}
