// The cross-process half of a named mutex. Each name is a lock file in
// <drive root>/.kernel-objects/mutex/, so every drive root is a machine of its
// own. A handle is one open file description holding a shared flock on that
// file; the name exists while any description holds the lock, and the kernel
// drops the lock when the last holder closes it or dies, even by SIGKILL.
// Opening and closing run under an exclusive flock on ".guard" in the same
// folder, which makes "test whether it exists, then join it" one step for
// every thread of every process.
#pragma once
#include <cstdint>
#include <string>

namespace os::posix {

struct MutexNameLock {
  int fd = -1;           // holds LOCK_SH while the handle lives (O_CLOEXEC)
  std::string path;      // the lock file, removed by the last holder
  std::string guardPath; // the folder's guard file at the time of opening
};

enum class MutexNameOpen { kCreateOrJoin, kJoinExisting };

// Joins the name `utf8Name` (creating it with kCreateOrJoin). On success
// `existed` tells whether another handle, in any process, held it already.
// On failure returns a lock with fd -1 and sets the last error (2 when
// kJoinExisting finds no holder).
MutexNameLock AcquireMutexNameLock(const std::string& utf8Name, MutexNameOpen mode,
                                   bool& existed);

// Drops the handle's lock; the last holder also removes the lock file so
// that names do not pile up in the folder.
void ReleaseMutexNameLock(MutexNameLock& lock);

// The file name (relative to the mutex folder) of a mutex name: every byte
// outside [A-Za-z0-9_-] of its UTF-8 form becomes %XX, and long names are
// split into folders of at most 240 bytes whose names end in "+" (which no
// escaped name contains): the escaped text can be read back from the path,
// so no two names share a file, and a file never meets a folder of that name.
std::string MutexLockFileName(const std::string& utf8Name);

}  // namespace os::posix
