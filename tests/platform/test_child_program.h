// The stand-in program (helpers/zn_test_child.cpp) as the platform tests use
// it: copied into the test's drive root under a Windows name, started through
// the os:: API, and observed through the files it writes beside itself.
#pragma once
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/code_pages.h"
#include "support/temp_drive_root.h"

namespace test_child {

inline std::filesystem::path Binary() {
  return std::filesystem::path(ZN_BIN_DIR) / "zn-test-child.exe";
}

// Copies the program to `windowsPath` and returns its native path.
inline std::filesystem::path Install(const TempDriveRoot& drives, const std::wstring& windowsPath) {
  const std::filesystem::path target = drives.Native(windowsPath);
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::copy_file(Binary(), target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

// Polls until `done` holds or `timeout` passes; returns the last answer.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The arguments the program at `program` recorded after its own name.
inline std::optional<std::vector<std::string>> RecordedArguments(
    const std::filesystem::path& program) {
  const std::filesystem::path record = program.string() + ".args";
  if (!WaitUntil([&] { return std::filesystem::exists(record); })) return std::nullopt;
  std::ifstream in(record, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> arguments;
  size_t start = 0;
  for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    arguments.push_back(bytes.substr(start, end - start));
  }
  return arguments;
}

// The parameter text the program found in its command line
// (os::GetCommandLineParametersW), written before its arguments.
inline std::wstring RecordedParameters(const std::filesystem::path& program) {
  if (!RecordedArguments(program)) return L"(the program did not run)";
  std::ifstream in(program.string() + ".parameters", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return os::MultiByteToWideChar(os::kCodePageUtf8, bytes);
}

inline bool WaitForReady(const std::filesystem::path& program) {
  return WaitUntil([&] { return std::filesystem::exists(program.string() + ".ready"); });
}

}  // namespace test_child
