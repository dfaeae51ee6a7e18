// zn-serve --root DIR [--port N] [--host 127.0.0.1] [--port-file FILE]
//
// Serves the files of DIR over HTTP until SIGTERM or SIGINT. Port 0 (the
// default) takes any free port; the chosen port is printed and, with
// --port-file, written to that file so scripts and tests can find it.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "option_parser.h"
#include "static_file_server.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: zn-serve --root DIR [--port N] [--host 127.0.0.1] [--port-file FILE]";

int Fail(const std::string& message) {
  std::fprintf(stderr, "zn-serve: %s\n", message.c_str());
  return 2;
}

bool ParsePort(const std::string& text, int& port) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  port = std::stoi(text);
  return port <= 65535;
}

// Written under a temporary name and renamed, so a reader that sees the file
// always sees the whole number.
bool WritePortFile(const fs::path& file, int port) {
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << port << "\n";
    if (!out.flush()) return false;
  }
  std::error_code error;
  fs::rename(temporary, file, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc),
                                    {{"root"}, {"port"}, {"host"}, {"port-file"}}, error);
  if (!options) return Fail(error + "\n" + kUsage);
  if (!options->Has("root")) return Fail(std::string("--root is required\n") + kUsage);
  const fs::path root = options->Value("root");
  if (!fs::is_directory(root)) return Fail("not a folder: " + root.string());
  int port = 0;
  if (!ParsePort(options->Value("port", "0"), port)) {
    return Fail("not a port number: " + options->Value("port"));
  }
  const std::string host = options->Value("host", "127.0.0.1");

  // The signals are taken by a waiting thread instead of a handler, so
  // stopping the server happens in ordinary code. Threads started later
  // (the server's workers) inherit the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  StaticFileServer server(root);
  const int bound = server.Bind(host, port);
  if (bound < 0) return Fail("cannot listen on " + host + ":" + std::to_string(port));
  if (options->Has("port-file") && !WritePortFile(options->Value("port-file"), bound)) {
    return Fail("cannot write the port file " + options->Value("port-file"));
  }
  std::printf("zn-serve: serving %s on http://%s:%d/\n", root.string().c_str(), host.c_str(),
              bound);
  std::fflush(stdout);

  std::atomic<bool> runEnded{false};
  std::thread waiter([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    // A stop request before the server has started running would be lost.
    while (!runEnded && !server.IsRunning()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server.Stop();
  });
  const bool served = server.Run();
  runEnded = true;
  // Run() also ends when the listening socket fails; the waiter must then be
  // released by a signal of our own before it can be joined.
  if (!served) pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  std::fprintf(stderr, "zn-serve: stopped\n");
  return served ? 0 : 1;
}
