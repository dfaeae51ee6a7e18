// Download of a 256 MiB file from a loopback server into a file: the
// launcher's download task against `curl -s -o FILE URL`, in the same run,
// alternating, with the peak memory and the processor time (user + system)
// of the downloading process. The task hashes the bytes as they arrive
// (SHA-256, on a thread beside the transfer), as the launcher always does;
// each run's digest is checked against the source file's.
//
//   download_bench [rounds]                 the comparison (default 5 rounds)
//   download_bench --fetch URL PATH SHA256  one download task, as the launcher runs it
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "child_process.h"
#include "download/download_list.h"
#include "download/request_queue.h"
#include "platform/clock.h"
#include "platform/hashing.h"
#include "platform/posix/native_paths.h"

namespace {

constexpr uint64_t kFileSize = 256ull * 1024 * 1024;

// Processor seconds of every child waited for so far; the difference around
// one RunChild is that child's own.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One measured child: wall time and processor time.
ChildRun RunMeasured(const std::vector<std::string>& arguments, double& cpuSeconds) {
  const double before = ChildrenCpuSeconds();
  const ChildRun run = RunChild(arguments);
  cpuSeconds = ChildrenCpuSeconds() - before;
  return run;
}

int Fetch(const std::string& url, const std::string& nativePath, const std::string& sha256) {
  CRequestQueue queue;  // initialises libcurl, as start-up does
  CDownloadList list;
  CHttpDownload* task = list.AddDownload(std::wstring(url.begin(), url.end()),
                                         os::posix::FromNativePath(nativePath));
  while (!task->IsFinished() || task->IsRunning()) os::Sleep(1);
  int error = task->GetError();
  if (error == 0 && task->GetSha256() != std::wstring(sha256.begin(), sha256.end())) error = 100;
  list.RemoveDownload(task);
  return error;
}

// Writes the file and returns its SHA-256 (lower-case hexadecimal).
std::string WriteSourceFile(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  os::Sha256Hash hash;
  std::string block(1 << 20, '\0');
  uint64_t state = 88172645463325252ull;
  for (uint64_t written = 0; written < kFileSize; written += block.size()) {
    for (size_t i = 0; i < block.size(); i += 8) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      std::memcpy(&block[i], &state, 8);
    }
    hash.Update(block.data(), block.size());
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  const std::wstring hex = os::ToLowerHex(hash.Final());
  return std::string(hex.begin(), hex.end());
}

// Serves the file from a child process; returns its pid and port.
pid_t StartServer(const std::string& sourcePath, int& port) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    httplib::Server server;
    server.Get("/big.bin", [&](const httplib::Request&, httplib::Response& response) {
      auto file = std::make_shared<std::ifstream>(sourcePath, std::ios::binary);
      response.set_content_provider(
          kFileSize, "application/octet-stream",
          [file](size_t offset, size_t length, httplib::DataSink& sink) {
            static thread_local std::string buffer(1 << 20, '\0');
            const size_t piece = std::min(length, buffer.size());
            file->seekg(static_cast<std::streamoff>(offset));
            file->read(buffer.data(), static_cast<std::streamsize>(piece));
            return sink.write(buffer.data(), piece);
          });
    });
    const int bound = server.bind_to_any_port("127.0.0.1");
    if (write(pipeEnds[1], &bound, sizeof bound) != sizeof bound) _exit(1);
    close(pipeEnds[1]);
    server.listen_after_bind();
    _exit(0);
  }
  close(pipeEnds[1]);
  if (read(pipeEnds[0], &port, sizeof port) != sizeof port) std::abort();
  close(pipeEnds[0]);
  return child;
}

int Compare(int rounds) {
  const std::string folder = MakeTempFolder("zn-download-bench");
  setenv("ZN_DRIVE_ROOT", (folder + "/drives").c_str(), 1);
  const std::string source = folder + "/source.bin";
  const std::string target = folder + "/target.bin";
  const std::string sha256 = WriteSourceFile(source);
  int port = 0;
  const pid_t server = StartServer(source, port);
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/big.bin";

  std::vector<double> curlSeconds, taskSeconds, curlCpu, taskCpu;
  long curlPeak = 0, taskPeak = 0;
  bool failed = false;
  const auto runCurl = [&] {
    std::filesystem::remove(target);
    double cpu = 0;
    const ChildRun run = RunMeasured({"curl", "-s", "-o", target, url}, cpu);
    curlCpu.push_back(cpu);
    failed |= run.exitCode != 0 || std::filesystem::file_size(target) != kFileSize;
    curlSeconds.push_back(run.seconds);
    curlPeak = std::max(curlPeak, run.peakKiB);
  };
  const auto runTask = [&] {
    std::filesystem::remove(target);
    double cpu = 0;
    const ChildRun run = RunMeasured({SelfPath(), "--fetch", url, target, sha256}, cpu);
    taskCpu.push_back(cpu);
    failed |= run.exitCode != 0 || std::filesystem::file_size(target) != kFileSize;
    taskSeconds.push_back(run.seconds);
    taskPeak = std::max(taskPeak, run.peakKiB);
  };
  runCurl();  // warm-up: file cache and server
  curlSeconds.clear();
  curlCpu.clear();
  for (int round = 0; round < rounds; ++round) {
    if (round % 2) {
      runCurl();
      runTask();
    } else {
      runTask();
      runCurl();
    }
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  std::filesystem::remove_all(folder);

  const double ratio = Median(taskSeconds) / Median(curlSeconds);
  std::printf("download 256 MiB over loopback, %d rounds (medians)\n", rounds);
  std::printf("  curl -s -o FILE URL : %.3f s, cpu %.3f s, peak %.1f MiB\n", Median(curlSeconds),
              Median(curlCpu), curlPeak / 1024.0);
  std::printf("  CLibCurlDownload    : %.3f s, cpu %.3f s, peak %.1f MiB (SHA-256 on)\n",
              Median(taskSeconds), Median(taskCpu), taskPeak / 1024.0);
  std::printf("  time ratio task/curl: %.3f (target <= 1.10)\n", ratio);
  std::printf("  peak memory         : %.1f MiB (target <= 32 MiB)\n", taskPeak / 1024.0);
  if (failed) std::printf("  A DOWNLOAD FAILED, CAME OUT SHORT OR HASHED WRONG\n");
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--fetch") return Fetch(argv[2], argv[3], argv[4]);
  return Compare(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
}
