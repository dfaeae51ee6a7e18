// Named mutexes (CreateMutexW, OpenMutexW, ReleaseMutex, CloseHandle). A name
// exists while any process holds a handle to it and disappears when the last
// holder closes it or exits, even by a crash. The launcher never waits on one.
#pragma once
#include <memory>
#include <string>

namespace os {

class NamedMutex;
// CloseHandle on a mutex handle.
void CloseMutexHandle(NamedMutex* mutex);
using MutexHandle = std::unique_ptr<NamedMutex, void (*)(NamedMutex*)>;

// CreateMutexW(NULL, initialOwner, name): a handle; the last error is 183 when
// the name already existed (the handle then refers to the existing mutex and
// the caller does not own it), 0 otherwise.
MutexHandle CreateMutexW(const std::wstring& name, bool initialOwner);
// OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name): null with last error 2 when no
// mutex of that name exists.
MutexHandle OpenMutexW(const std::wstring& name);
// ReleaseMutex: false with last error 288 when the caller does not own it.
bool ReleaseMutex(NamedMutex& mutex);

}  // namespace os
