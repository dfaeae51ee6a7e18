// Processes on posix. A program is started with a double fork: the
// intermediate child exits at once and is reaped here, so the started program
// is nobody's child (no zombie is left with the starter) and it runs on after
// the starter ends, as programs started by the shell do on Windows.
#include "platform/processes.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/last_error.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/text_coding.h"

namespace os {

namespace {

// ShellExecute returns an instance value above 32 on success.
constexpr intptr_t kShellStarted = 42;
// ShellExecute's own failure values (SE_ERR_*, ERROR_BAD_FORMAT).
constexpr intptr_t kShellFileNotFound = 2;
constexpr intptr_t kShellPathNotFound = 3;
constexpr intptr_t kShellAccessDenied = 5;
constexpr intptr_t kShellOutOfMemory = 0;
constexpr intptr_t kShellBadFormat = 11;

intptr_t ShellResultFor(uint32_t error) {
  switch (error) {
    case kErrorFileNotFound:
      return kShellFileNotFound;
    case kErrorPathNotFound:
      return kShellPathNotFound;
    case kErrorBadExeFormat:
      return kShellBadFormat;
    case kErrorNotEnoughMemory:
      return kShellOutOfMemory;
    default:
      return kShellAccessDenied;
  }
}

uint32_t WindowsErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kErrorPathNotFound;
    case ENOEXEC:
    case ELIBBAD:
      return kErrorBadExeFormat;
    case ENOMEM:
    case EAGAIN:
      return kErrorNotEnoughMemory;
    case ETXTBSY:
      return kErrorSharingViolation;
    case E2BIG:
      return kErrorInvalidParameter;
    default:
      return kErrorAccessDenied;
  }
}

bool IsFolder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What Windows would answer for a file it cannot find: a missing folder on
// the way is "path not found", a missing last component "file not found".
uint32_t MissingFileError(const std::string& nativePath) {
  return IsFolder(std::filesystem::path(nativePath).parent_path()) ? kErrorFileNotFound
                                                                  : kErrorPathNotFound;
}

// An ELF image or a "#!" script; anything else is not a program here.
uint32_t CheckStartable(const std::string& nativePath) {
  struct stat info {};
  if (::stat(nativePath.c_str(), &info) != 0) {
    return errno == ENOENT ? MissingFileError(nativePath) : WindowsErrorFromErrno(errno);
  }
  if (!S_ISREG(info.st_mode)) return kErrorAccessDenied;
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return WindowsErrorFromErrno(errno);
  char head[4] = {};
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  const bool elf = got == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0;
  const bool script = got >= 2 && head[0] == '#' && head[1] == '!';
  if (!elf && !script) return kErrorBadExeFormat;
  // Every *.exe can be run on Windows; files that arrived here without an
  // execute bit (unpacked from an archive, say) get one where they can be read.
  if (::access(nativePath.c_str(), X_OK) != 0) {
    mode_t mode = info.st_mode & 07777;
    mode |= S_IXUSR | ((mode & S_IRGRP) ? S_IXGRP : 0) | ((mode & S_IROTH) ? S_IXOTH : 0);
    if (::chmod(nativePath.c_str(), mode) != 0) return kErrorAccessDenied;
  }
  return kErrorSuccess;
}

// What the starting children tell the caller through the pipe.
struct StartReport {
  enum Kind : int32_t { kStartedId = 1, kExecFailed = 2, kForkFailed = 3, kFolderFailed = 4 };
  int32_t kind;
  int32_t value;
};

// Only async-signal-safe calls from here on: the caller may have threads.
void WriteReport(int fd, StartReport::Kind kind, int32_t value) {
  const StartReport report{kind, value};
  ssize_t written;
  do {
    written = ::write(fd, &report, sizeof report);
  } while (written < 0 && errno == EINTR);
}

// `folder` is the started program's current folder, or null to keep ours.
[[noreturn]] void RunStarterChild(int reportFd, const char* path, char* const argv[],
                                  const char* folder) {
  const pid_t program = ::fork();
  if (program == 0) {
    if (folder != nullptr && ::chdir(folder) != 0) {
      WriteReport(reportFd, StartReport::kFolderFailed, errno);
      ::_exit(127);
    }
    // The started program begins with no blocked signals and default SIGPIPE,
    // whatever this thread had.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &defaultAction, nullptr);
    ::execv(path, argv);
    WriteReport(reportFd, StartReport::kExecFailed, errno);
    ::_exit(127);
  }
  if (program < 0) {
    WriteReport(reportFd, StartReport::kForkFailed, errno);
  } else {
    WriteReport(reportFd, StartReport::kStartedId, program);
  }
  ::_exit(0);
}

// Starts the program detached; returns its id, or 0 with the last error set.
uint32_t StartDetached(const std::string& nativePath, const std::wstring& parameters,
                       const std::string& nativeFolder) {
  // The program receives the arguments a Windows C program would find in
  // the same parameter text.
  std::vector<std::string> arguments{nativePath};
  for (const std::wstring& argument : SplitCommandLineArguments(parameters)) {
    arguments.push_back(posix::Utf8FromWide(argument));
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int reportPipe[2];
  if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
    SetLastError(WindowsErrorFromErrno(errno));
    return 0;
  }
  const pid_t starter = ::fork();
  if (starter == 0) {
    ::close(reportPipe[0]);
    RunStarterChild(reportPipe[1], nativePath.c_str(), argv.data(),
                    nativeFolder.empty() ? nullptr : nativeFolder.c_str());
  }
  const int forkError = errno;
  ::close(reportPipe[1]);
  if (starter < 0) {
    ::close(reportPipe[0]);
    SetLastError(WindowsErrorFromErrno(forkError));
    return 0;
  }

  // The pipe ends at EOF once the starter has exited and the program has
  // either exec'd (closing its CLOEXEC copy) or reported why it could not.
  uint32_t programId = 0;
  int failure = 0;
  bool folderFailed = false;
  StartReport report{};
  for (;;) {
    const ssize_t got = ::read(reportPipe[0], &report, sizeof report);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof report)) break;
    if (report.kind == StartReport::kStartedId) {
      programId = static_cast<uint32_t>(report.value);
    } else {
      failure = report.value;
      folderFailed = report.kind == StartReport::kFolderFailed;
    }
  }
  ::close(reportPipe[0]);
  while (::waitpid(starter, nullptr, 0) < 0 && errno == EINTR) {
  }

  if (folderFailed) {
    SetLastError(kErrorDirectory);
    return 0;
  }
  if (failure != 0 || programId == 0) {
    SetLastError(failure != 0 ? WindowsErrorFromErrno(failure) : kErrorAccessDenied);
    return 0;
  }
  return programId;
}

uint32_t StartProgram(const std::wstring& file, const std::wstring& parameters,
                      const std::wstring& workingFolder) {
  if (file.empty()) {
    SetLastError(kErrorFileNotFound);
    return 0;
  }
  const std::string nativePath = posix::ToNativePath(file);
  if (const uint32_t error = CheckStartable(nativePath); error != kErrorSuccess) {
    SetLastError(error);
    return 0;
  }
  const std::string nativeFolder = workingFolder.empty() ? std::string() : posix::ToNativePath(workingFolder);
  return StartDetached(nativePath, parameters, nativeFolder);
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The image of a process. For a "#!" program the kernel's image is the
// interpreter, while the task name (comm, cut to 15 bytes) is the script's
// file name; then the script is taken from the command line, so a script
// named *.exe is listed under that name as its Windows image would be.
std::string ImagePath(const std::string& procFolder, const std::string& exePath) {
  constexpr size_t kTaskNameBytes = 15;
  std::string comm = ReadSmallFile(procFolder + "/comm");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  if (comm.empty() || BaseName(exePath).compare(0, kTaskNameBytes, comm) == 0) return exePath;
  std::istringstream cmdline(ReadSmallFile(procFolder + "/cmdline"));
  std::string argument;
  while (std::getline(cmdline, argument, '\0')) {
    const std::string base = BaseName(argument);
    if (base.empty() || base.compare(0, kTaskNameBytes, comm) != 0) continue;
    // As the script was named to the interpreter: resolved here the way the
    // kernel resolves /proc/<pid>/exe, so both compare with the drive root.
    const std::string named = argument.front() == '/' ? argument : procFolder + "/cwd/" + argument;
    char resolved[PATH_MAX];
    return ::realpath(named.c_str(), resolved) != nullptr ? std::string(resolved) : argument;
  }
  return exePath;
}

bool ToProcessId(uint32_t processId, pid_t& pid) {
  // 0 and values beyond pid_t would address process groups in kill().
  if (processId == 0 || processId > static_cast<uint32_t>(INT_MAX)) return false;
  pid = static_cast<pid_t>(processId);
  return true;
}

uint32_t KillError(int error) {
  return error == EPERM ? kErrorAccessDenied : kErrorInvalidParameter;
}

}  // namespace

intptr_t ShellExecuteOpen(const std::wstring& file, const std::wstring& parameters) {
  if (StartProgram(file, parameters, std::wstring()) == 0) return ShellResultFor(GetLastError());
  return kShellStarted;
}

uint32_t ShellExecuteOpenWithId(const std::wstring& file, const std::wstring& parameters,
                                const std::wstring& workingFolder) {
  return StartProgram(file, parameters, workingFolder);
}

namespace {

// Each drive root is a machine of its own, as for named kernel objects: a
// snapshot lists the programs whose image lies under this drive root (and the
// calling process, wherever its image lies). Two
// launchers on two drive roots (players on one Linux machine, tests run side
// by side) then never see, ask about or end each other's games.
std::string MachineFolder() {
  const std::string root = posix::DriveRoot();
  char resolved[PATH_MAX];
  const std::string folder = ::realpath(root.c_str(), resolved) != nullptr ? std::string(resolved) : root;
  return folder == "/" ? folder : folder + "/";
}

bool OnThisMachine(const std::string& image, const std::string& machineFolder) {
  return image.compare(0, machineFolder.size(), machineFolder) == 0;
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> entries;
  const std::string machineFolder = MachineFolder();
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return entries;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || id == 0 || id > UINT32_MAX) continue;
    const std::string folder = std::string("/proc/") + entry->d_name;
    char link[PATH_MAX];
    // Fails for kernel threads, zombies and other users' processes.
    const ssize_t length = ::readlink((folder + "/exe").c_str(), link, sizeof link - 1);
    if (length <= 0) continue;
    std::string exePath(link, static_cast<size_t>(length));
    static const std::string kDeleted = " (deleted)";
    if (exePath.size() > kDeleted.size() &&
        exePath.compare(exePath.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
      exePath.resize(exePath.size() - kDeleted.size());
    }
    const std::string image = ImagePath(folder, exePath);
    if (id != static_cast<unsigned long>(::getpid()) && !OnThisMachine(image, machineFolder)) continue;
    entries.push_back({static_cast<uint32_t>(id), posix::WideFromUtf8(BaseName(image))});
  }
  ::closedir(proc);
  return entries;
}

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

bool CanTerminateProcess(uint32_t processId) {
  pid_t pid = 0;
  if (!ToProcessId(processId, pid)) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  if (::kill(pid, 0) != 0) {
    SetLastError(KillError(errno));
    return false;
  }
  return true;
}

// SIGKILL cannot carry an exit code: the process ends as killed by a signal
// whatever `exitCode` says. Nothing in the launcher reads a killed process's code.
bool TerminateProcess(uint32_t processId, uint32_t /*exitCode*/) {
  pid_t pid = 0;
  if (!ToProcessId(processId, pid)) {
    SetLastError(kErrorInvalidParameter);
    return false;
  }
  if (::kill(pid, SIGKILL) != 0) {
    SetLastError(KillError(errno));
    return false;
  }
  return true;
}

bool IsNtFamily() { return true; }

bool EnableProcessPrivilege(const std::wstring& /*privilegeName*/) { return true; }

}  // namespace os
