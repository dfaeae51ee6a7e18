// A stand-in for the game client "zn.exe". It appends the parameter text it
// was started with (the command line after the program, as a Windows program
// gets it: the text the launcher passed) as one line to the file named by
// ZN_DEMO_GAME_RECORD, or else to "zn-command-line.txt" beside its own
// executable, prints it, and exits.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/code_pages.h"
#include "platform/command_line.h"

namespace fs = std::filesystem;

namespace {

fs::path OwnExecutable(const char* argv0) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::absolute(argv0) : self;
}

fs::path RecordFile(const char* argv0) {
  if (const char* named = std::getenv("ZN_DEMO_GAME_RECORD"); named != nullptr && *named != '\0') {
    return named;
  }
  return OwnExecutable(argv0).parent_path() / "zn-command-line.txt";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string line = os::WideCharToMultiByte(os::kCodePageUtf8, os::GetCommandLineParametersW());
  const fs::path record = RecordFile(argc > 0 ? argv[0] : "zn.exe");
  std::ofstream out(record, std::ios::binary | std::ios::app);
  out << line << '\n';
  if (!out.flush()) {
    std::cerr << "Kordrath demo game: cannot record the command line in " << record.string()
              << '\n';
    return 1;
  }
  std::cout << "Kordrath demo game started with: " << line << std::endl;
  return 0;
}
