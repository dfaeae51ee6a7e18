// Named mutexes are the kernel's: a name lives while any handle to it does.
#include "platform/named_mutex.h"

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"

namespace os {

class NamedMutex : public win32::OwnedHandle<HANDLE, ::CloseHandle> {
 public:
  using OwnedHandle::OwnedHandle;
};

namespace {

// Wraps a handle, keeping the last error the call that made it set (183 for
// a name that already existed).
MutexHandle Wrap(HANDLE handle) {
  if (handle == nullptr) return MutexHandle(nullptr, CloseMutexHandle);
  const DWORD error = ::GetLastError();
  MutexHandle wrapped(new NamedMutex(handle), CloseMutexHandle);
  ::SetLastError(error);
  return wrapped;
}

}  // namespace

void CloseMutexHandle(NamedMutex* mutex) { delete mutex; }

MutexHandle CreateMutexW(const std::wstring& name, bool initialOwner) {
  return Wrap(::CreateMutexW(nullptr, initialOwner ? TRUE : FALSE, name.c_str()));
}

MutexHandle OpenMutexW(const std::wstring& name) {
  return Wrap(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name.c_str()));
}

bool ReleaseMutex(NamedMutex& mutex) { return ::ReleaseMutex(mutex.handle()) != FALSE; }

}  // namespace os
