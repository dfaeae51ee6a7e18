#include "platform/posix/running_images.h"

#include <dirent.h>

#include <cctype>
#include <string>

namespace os::posix {

bool IsRunningImage(const struct stat& info) {
  // execve needs an execute bit, even for the superuser: other files cannot
  // be running, and the scan of every process is skipped for them.
  if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0) return false;
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return false;
  bool running = false;
  while (const dirent* entry = ::readdir(processes)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    // /proc/<pid>/exe leads to the image itself, even after a rename.
    const std::string exe = std::string("/proc/") + entry->d_name + "/exe";
    struct stat image {};
    if (::stat(exe.c_str(), &image) == 0 && image.st_dev == info.st_dev && image.st_ino == info.st_ino) {
      running = true;
      break;
    }
  }
  ::closedir(processes);
  return running;
}

}  // namespace os::posix
