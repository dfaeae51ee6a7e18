// A stand-in program for the tests, started through os::ShellExecute*.
// It writes its parameter text (os::GetCommandLineParametersW, UTF-8) to
// "<argv[0]>.parameters", its current folder and a newline to "<argv[0]>.cwd",
// then its arguments, each followed by a NUL byte, to "<argv[0]>.args" (all
// three complete once that file exists), then acts on its first argument:
//   --hold-mutex=NAME  creates the named mutex, writes "<argv[0]>.ready",
//                      and sleeps until killed (at most a minute);
//   --sleep            sleeps until killed (at most a minute);
//   --fault-steps=A,B  reaches the fault points A, B, ... (os::FaultPoint) in
//                      order and appends each name and a newline to
//                      "<argv[0]>.passed" once past it; meanwhile it keeps
//                      "unflushed" in the stdio buffer of "<argv[0]>.buffered"
//                      and an object whose destructor writes
//                      "<argv[0]>.destructed", so a test sees whether the
//                      process ended as a kill would;
//   anything else      exits at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "platform/code_pages.h"
#include "platform/command_line.h"
#include "platform/fault_injection.h"
#include "platform/named_mutex.h"

namespace {

constexpr auto kLongestStay = std::chrono::seconds(60);

using Path = std::filesystem::path;

// The file beside the program: its own name with a suffix.
Path Beside(const Path& self, const char* suffix) { return Path(self.native() + Path(suffix).native()); }

// Written under a temporary name and renamed, so a reader never sees half.
void WriteWhole(const Path& path, const std::string& bytes) {
  const Path partial = Beside(path, ".partial");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::rename(partial, path);
}

// Writes its file when destroyed, which a killed process never does.
class DestructorTrace {
 public:
  explicit DestructorTrace(Path path) : m_path(std::move(path)) {}
  ~DestructorTrace() { std::ofstream(m_path) << "destructed"; }
  DestructorTrace(const DestructorTrace&) = delete;
  DestructorTrace& operator=(const DestructorTrace&) = delete;

 private:
  Path m_path;
};

void PassFaultSteps(const Path& self, const std::string& steps) {
  static DestructorTrace trace(Beside(self, ".destructed"));
  std::FILE* buffered = std::fopen(Beside(self, ".buffered").string().c_str(), "wb");
  if (buffered != nullptr) {
    std::setvbuf(buffered, nullptr, _IOFBF, 4096);
    std::fputs("unflushed", buffered);
  }
  size_t start = 0;
  while (start <= steps.size()) {
    const size_t end = std::min(steps.find(',', start), steps.size());
    const std::string step = steps.substr(start, end - start);
    os::FaultPoint(std::wstring(step.begin(), step.end()).c_str());
    std::ofstream(Beside(self, ".passed"), std::ios::binary | std::ios::app) << step << '\n';
    start = end + 1;
  }
  if (buffered != nullptr) std::fclose(buffered);
}

}  // namespace

// The arguments as the C runtime splits them: wide on Windows (a narrow main
// would see them in the ANSI code page), UTF-8 bytes on posix.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  const auto narrow = [](const wchar_t* text) { return os::WideCharToMultiByte(os::kCodePageUtf8, text); };
#else
int main(int argc, char** argv) {
  const auto narrow = [](const char* text) { return std::string(text); };
#endif
  const Path self = argv[0];
  std::string recorded;
  for (int i = 1; i < argc; ++i) {
    recorded += narrow(argv[i]);
    recorded += '\0';
  }
  WriteWhole(Beside(self, ".parameters"),
             os::WideCharToMultiByte(os::kCodePageUtf8, os::GetCommandLineParametersW()));
  WriteWhole(Beside(self, ".cwd"), std::filesystem::current_path().string() + "\n");
  WriteWhole(Beside(self, ".args"), recorded);

  const std::string action = argc > 1 ? narrow(argv[1]) : "";
  const std::string holdMutex = "--hold-mutex=";
  if (action.rfind(holdMutex, 0) == 0) {
    const std::string name = action.substr(holdMutex.size());
    auto mutex = os::CreateMutexW(std::wstring(name.begin(), name.end()), true);
    if (!mutex) return 1;
    WriteWhole(Beside(self, ".ready"), "");
    std::this_thread::sleep_for(kLongestStay);
  } else if (action.rfind("--fault-steps=", 0) == 0) {
    PassFaultSteps(self, action.substr(std::string("--fault-steps=").size()));
  } else if (action == "--sleep") {
    std::this_thread::sleep_for(kLongestStay);
  }
  return 0;
}
