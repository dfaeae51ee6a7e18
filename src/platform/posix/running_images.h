// Windows keeps the image file of a running program open: it cannot be
// deleted or overwritten. Linux allows both, so the backend asks whether any
// process runs the file before it deletes or overwrites one.
#pragma once
#include <sys/stat.h>

namespace os::posix {

// True when some process's executable is the file described by `info`
// (only regular files are looked up).
bool IsRunningImage(const struct stat& info);

}  // namespace os::posix
