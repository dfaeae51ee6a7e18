// The launcher's whole job on a player's first start, against what a player
// could do by hand, measured in the same run:
//
//   install_bench install [rounds]  the first install of the reference game
//       (the extraction benchmark's 5,000 files, about 590 MB unpacked, with
//       the demo game as zn.exe, published by zn-publish): the launcher
//       started with a login until the game has started (two version files,
//       the archive, the unpack, the game's start), against `curl -o` of the
//       archive followed by `unzip -o -q`, served by zn-serve and by nginx.
//   install_bench update [rounds]   an update to a generated game of about
//       2.3 GB unpacked (a 1 GiB archive): time and the peak memory of the
//       launcher processes (wait4's peak resident size of the launcher and of
//       every process it waited for).
//
// The published trees are written once beside this program and reused.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "game_like_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTreesFolder = "install_bench_trees_v1";
constexpr double kUpdateUnpackedBytes = 2.35e9;
const char kLoginQuery[] = "?ip=127.0.0.1&port=7000&userid=player1&fatigue=0&signature=5f3a";

fs::path BinFolder() { return fs::path(SelfPath()).parent_path(); }
std::string Bin(const char* name) { return (BinFolder() / name).string(); }

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A started background child (a server); ended by StopBackground.
pid_t StartBackground(const std::vector<std::string>& arguments, const fs::path& output) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    FILE* out = std::fopen(output.c_str(), "w");
    if (out != nullptr) {
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

void StopBackground(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

bool Answers(int port) {
  const std::string probe = "curl -s -o /dev/null -m 1 http://127.0.0.1:" + std::to_string(port) + "/";
  return std::system(probe.c_str()) == 0;
}

// A loopback server for `root`: zn-serve, or nginx with a publisher's
// configuration (ranges, ETag, no compression) written into `work`.
class Server {
 public:
  Server(const std::string& kind, const fs::path& root, const fs::path& work) {
    if (kind == "zn-serve") {
      const fs::path portFile = work / "port";
      fs::remove(portFile);  // a file of an earlier server names its port
      m_pid = StartBackground({Bin("zn-serve"), "--root", root.string(), "--port", "0", "--port-file",
                               portFile.string()},
                              work / "zn-serve.log");
      for (int i = 0; i < 500 && m_port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(portFile);
        in >> m_port;
      }
      return;
    }
    m_port = 20000 + static_cast<int>(getpid() % 20000);
    const std::string w = work.string();
    WriteFile(work / "nginx.conf",
              "worker_processes 1;\npid " + w + "/nginx.pid;\nerror_log " + w + "/error.log;\n"
              "events { worker_connections 64; }\nhttp {\n  access_log off;\n"
              "  client_body_temp_path " + w + "/cb;\n  proxy_temp_path " + w + "/px;\n"
              "  fastcgi_temp_path " + w + "/fc;\n  uwsgi_temp_path " + w + "/uw;\n  scgi_temp_path " + w + "/sc;\n"
              "  types { text/plain ini; application/zip zip; }\n  default_type application/octet-stream;\n"
              "  gzip off;\n  sendfile on;\n  server {\n    listen 127.0.0.1:" + std::to_string(m_port) + ";\n"
              "    root " + root.string() + ";\n    location ~ \\.ini$ { add_header Cache-Control \"no-cache\"; }\n"
              "  }\n}\n");
    m_pid = StartBackground({"nginx", "-p", w, "-c", w + "/nginx.conf", "-g", "daemon off; master_process off;"},
                            work / "nginx.out");
    for (int i = 0; i < 500 && !Answers(m_port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Server() { StopBackground(m_pid); }
  int port() const { return m_port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path; }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
};

// Publishes the game folder as the update server's tree below `root`.
bool Publish(const fs::path& game, const fs::path& root, const std::string& version) {
  const ChildRun run = RunChild({Bin("zn-publish"), "--game", game.string(), "--launcher", Bin("zn-demo-game"),
                                 "--out", (root / "vexa/zarnoth").string(), "--agent-key", "vexa",
                                 "--launcher-version", "2054", "--launcher-name", "launch.exe", "--game-version",
                                 version, "--text", version, "--archive-name", "zn.zip", "--signing-key",
                                 ZN_TEST_SIGNING_KEY});
  return run.exitCode == 0;
}

// A published tree, made once: a game-like game of `unpackedBytes` (or the
// demo game alone when 0) with the demo game as its program.
fs::path Tree(const std::string& name, double unpackedBytes, uint64_t seed, const std::string& version) {
  const fs::path root = BinFolder() / kTreesFolder / name;
  if (fs::exists(root / "vexa/zarnoth/mini/zn.ini")) return root;
  std::printf("publishing %s (once)...\n", name.c_str());
  std::fflush(stdout);
  const fs::path game = BinFolder() / kTreesFolder / (name + ".game");
  fs::remove_all(game);
  fs::remove_all(root);
  if (unpackedBytes > 0) {
    game_like::ForEachFile(unpackedBytes, seed, [&](const std::string& file, int, const std::string& bytes) {
      if (file != "zn.exe") WriteFile(game / file, bytes);
    });
  }
  fs::create_directories(game);
  fs::copy_file(Bin("zn-demo-game"), game / "zn.exe");
  const bool published = Publish(game, root, version);
  fs::remove_all(game);
  if (!published) {
    std::fprintf(stderr, "zn-publish failed for %s\n", name.c_str());
    std::exit(1);
  }
  return root;
}

// A fresh drive root with the installed window copy of the launcher, as a
// player's machine holds it before the first start.
fs::path FreshDrives(const fs::path& work) {
  const fs::path drives = work / "drives";
  fs::remove_all(drives);
  fs::create_directories(drives / "c/vexazarnoth");
  fs::copy_file(Bin("launch.exe"), drives / "c/vexazarnoth/launchBin.exe");
  return drives;
}

struct LauncherRun {
  double seconds = 0;
  // The largest peak resident size of any launcher process of the run: the
  // started one and every copy it handed over to.
  long peakKiB = 0;
  int launcherProcesses = 0;
  bool gameStarted = false;
};

// The processes a run left behind (a launcher copy it handed over to, the
// game) come to this program, a subreaper, when their parent ends: waits
// until none is left (the servers aside) and notes the peak resident size
// of each launcher process among them. `run` holds the started launcher.
void ReapDescendants(LauncherRun& run) {
  const auto alive = [] {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string pid, comm, state;
      long parent = 0;
      if (!(stat >> pid >> comm >> state >> parent) || parent != getpid()) continue;
      if (comm != "(zn-serve)" && comm != "(nginx)") return true;
    }
    return false;
  };
  for (int i = 0; i < 6000; ++i) {
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0) {
      std::string comm;
      std::ifstream(fs::path("/proc") / std::to_string(info.si_pid) / "comm") >> comm;
      if (comm == "zn-serve" || comm == "nginx") return;  // a server ended: nothing else to wait for
      rusage usage{};
      int status = 0;
      wait4(info.si_pid, &status, 0, &usage);
      if (comm.rfind("launch", 0) == 0) {
        run.peakKiB = std::max(run.peakKiB, usage.ru_maxrss);
        ++run.launcherProcesses;
      }
      continue;
    }
    if (!alive()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The launcher started with a login until it has started the game and ended.
LauncherRun RunLauncher(const fs::path& drives, const Server& server, const fs::path& record) {
  fs::remove(record);
  setenv("ZN_DRIVE_ROOT", drives.c_str(), 1);
  setenv("ZN_DEMO_GAME_RECORD", record.c_str(), 1);
  const auto started = std::chrono::steady_clock::now();
  const ChildRun run = RunChild({(drives / "c/vexazarnoth/launchBin.exe").string(),
                                 "GameUrl=" + server.Url("vexa/zarnoth/") + kLoginQuery});
  // The game is started detached: wait until it has written its command line.
  for (int i = 0; i < 2000 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  LauncherRun result;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  result.peakKiB = run.peakKiB;
  result.launcherProcesses = 1;
  result.gameStarted = run.exitCode == 0 && fs::exists(record);
  ReapDescendants(result);
  return result;
}

int CompareInstall(int rounds) {
  const fs::path tree = Tree("reference", game_like::kReferenceUnpackedBytes, 20261212, "1.0.0");
  const fs::path archive = tree / "vexa/zarnoth/mini/zn.zip";
  const fs::path work = MakeTempFolder("zn-install-bench");
  bool failed = false;
  for (const std::string kind : {"zn-serve", "nginx"}) {
    fs::create_directories(work / kind);
    Server server(kind, tree, work / kind);
    if (server.port() == 0 || !Answers(server.port())) {
      std::printf("first install via %s: the server did not start (skipped)\n", kind.c_str());
      continue;
    }
    std::vector<double> manual, launcher, ratios;
    long peak = 0;
    const std::string byHand = "curl -s -o '" + (work / "zn.zip").string() + "' '" +
                               server.Url("vexa/zarnoth/mini/zn.zip") + "' && unzip -o -q '" +
                               (work / "zn.zip").string() + "' -d '" + (work / "unzipped").string() + "'";
    const auto runByHand = [&] {
      fs::remove_all(work / "unzipped");
      fs::remove(work / "zn.zip");
      const ChildRun run = RunChild({"sh", "-c", byHand});
      failed |= run.exitCode != 0;
      return run.seconds;
    };
    const auto runLauncher = [&] {
      const LauncherRun run = RunLauncher(FreshDrives(work), server, work / "game-record.txt");
      failed |= !run.gameStarted;
      peak = std::max(peak, run.peakKiB);
      return run.seconds;
    };
    runByHand();  // warm-up: the archive in the file cache
    for (int round = 0; round < rounds; ++round) {
      double hand = 0, ours = 0;
      if (round % 2) {
        hand = runByHand();
        ours = runLauncher();
      } else {
        ours = runLauncher();
        hand = runByHand();
      }
      manual.push_back(hand);
      launcher.push_back(ours);
      ratios.push_back(ours / hand);
    }
    std::printf("first install of the reference game via %s (%.0f MB archive, %d files), %d rounds\n",
                kind.c_str(), fs::file_size(archive) / 1e6, game_like::kFileCount, rounds);
    std::printf("  curl -o + unzip -o -q        : %s\n", Range(manual, "%.2f s (%.2f-%.2f)").c_str());
    std::printf("  launcher, login to game start: %s, peak %.1f MiB\n",
                Range(launcher, "%.2f s (%.2f-%.2f)").c_str(), peak / 1024.0);
    std::printf("  time ratio launcher/by hand  : %s (target <= 0.7)\n", Range(ratios, "%.2f (%.2f-%.2f)").c_str());
    fs::remove_all(work / "drives");
    fs::remove_all(work / "unzipped");
  }
  fs::remove_all(work);
  if (failed) std::printf("  A RUN FAILED (the game did not start or curl/unzip failed)\n");
  return failed ? 1 : 0;
}

int CompareUpdate(int rounds) {
  const fs::path small = Tree("small", 0, 0, "1.0.0");
  const fs::path large = Tree("large", kUpdateUnpackedBytes, 77, "2.0.0");
  const fs::path work = MakeTempFolder("zn-update-bench");
  std::vector<double> seconds, peaks, idlePeaks, gtkIdlePeaks;
  int launcherProcesses = 0;
  bool failed = false;
  // A launcher built with the GTK window (the test build's), for its cost
  // beside the headless one's: information only.
  const fs::path gtkLauncher = BinFolder() / "../../build/bin/launch.exe";
  for (int round = 0; round < rounds; ++round) {
    const fs::path drives = FreshDrives(work);
    {
      fs::create_directories(work / "small");
      Server server("zn-serve", small, work / "small");
      failed |= !RunLauncher(drives, server, work / "game-record.txt").gameStarted;
    }
    // The same port is not needed: the login names the server.
    fs::create_directories(work / "large");
    Server server("zn-serve", large, work / "large");
    const LauncherRun run = RunLauncher(drives, server, work / "game-record.txt");
    failed |= !run.gameStarted;
    seconds.push_back(run.seconds);
    peaks.push_back(run.peakKiB / 1024.0);
    launcherProcesses = std::max(launcherProcesses, run.launcherProcesses);
    // The same launcher with nothing to update: what the program, its
    // libraries, the window and the rest of a start cost without any
    // download or unpack.
    const LauncherRun idle = RunLauncher(drives, server, work / "game-record.txt");
    failed |= !idle.gameStarted;
    idlePeaks.push_back(idle.peakKiB / 1024.0);
    if (fs::exists(gtkLauncher)) {
      // In the started copy's place, as a player's machine would hold it.
      fs::copy_file(gtkLauncher, drives / "c/vexazarnoth/launchBin.exe", fs::copy_options::overwrite_existing);
      const LauncherRun gtk = RunLauncher(drives, server, work / "game-record.txt");
      if (gtk.gameStarted) gtkIdlePeaks.push_back(gtk.peakKiB / 1024.0);
    }
    fs::remove_all(drives);
  }
  std::printf("update to a generated game (%.0f MB archive, %.0f MB unpacked, %d files) via zn-serve, %d rounds\n",
              fs::file_size(large / "vexa/zarnoth/mini/zn.zip") / 1e6, kUpdateUnpackedBytes / 1e6,
              game_like::kFileCount, rounds);
  std::printf("  launcher, login to game start: %s\n", Range(seconds, "%.2f s (%.2f-%.2f)").c_str());
  std::printf("  peak memory of every launcher process (%d per update): %s (target <= 16 MiB)\n", launcherProcesses,
              Range(peaks, "%.1f MiB (%.1f-%.1f)").c_str());
  std::printf("  the same start with nothing to update: %s\n", Range(idlePeaks, "%.1f MiB (%.1f-%.1f)").c_str());
  std::vector<double> ownShare;
  for (size_t i = 0; i < peaks.size(); ++i) ownShare.push_back(peaks[i] - idlePeaks[i]);
  std::printf("  the update's own share (peak above that start): %s\n",
              Range(ownShare, "%.1f MiB (%.1f-%.1f)").c_str());
  if (!gtkIdlePeaks.empty()) {
    std::printf("  information: that start with the GTK-linked launcher (build/): %s\n",
                Range(gtkIdlePeaks, "%.1f MiB (%.1f-%.1f)").c_str());
  }
  fs::remove_all(work);
  if (failed) std::printf("  A RUN FAILED (the game did not start)\n");
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "install";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  setenv("ZN_HEADLESS", "1", 1);
  // Launcher copies started detached come back to this program when their
  // parent ends, so that their peak memory can be read too.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (mode == "install") return CompareInstall(rounds);
  if (mode == "update") return CompareUpdate(rounds);
  std::fprintf(stderr, "usage: install_bench install|update [rounds]\n");
  return 2;
}
