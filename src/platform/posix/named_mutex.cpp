// Named mutexes: existence across processes comes from mutex_name_lock; which
// thread owns the mutex is kept per mutex object inside this process, shared
// by every handle this process has to the same name (as handles share one
// kernel object on Windows). No thread of another process can own one here,
// because the launcher never waits on a mutex.
#include "platform/named_mutex.h"

#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/last_error.h"
#include "platform/paths.h"
#include "platform/posix/mutex_name_lock.h"
#include "platform/posix/text_coding.h"

namespace os {

namespace {

struct MutexObject {
  std::mutex guard;
  std::thread::id owner;
  uint32_t recursion = 0;
};

// This process's mutex objects by lock file; an entry lives while a handle does.
class MutexObjectTable {
 public:
  std::shared_ptr<MutexObject> Find(const std::string& key, bool fresh) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_objects.begin(); it != m_objects.end();) {
      it = it->second.expired() ? m_objects.erase(it) : std::next(it);
    }
    if (!fresh) {
      if (auto found = m_objects[key].lock()) return found;
    }
    // A name that nobody held is a new object even if a closing handle of
    // this process has not dropped the old one yet.
    auto created = std::make_shared<MutexObject>();
    m_objects[key] = created;
    return created;
  }

 private:
  std::mutex m_mutex;
  std::map<std::string, std::weak_ptr<MutexObject>> m_objects;
};

MutexObjectTable& Objects() {
  static MutexObjectTable table;
  return table;
}

MutexHandle NullHandle() { return MutexHandle(nullptr, &CloseMutexHandle); }

// The name in the session's namespace: "Local\\" names that namespace
// explicitly, so "Local\\zn" and "zn" are one mutex, as on Windows.
std::string SessionName(const std::wstring& name) {
  static constexpr std::wstring_view kLocalPrefix = L"Local\\";
  const std::wstring_view view(name);
  return posix::Utf8FromWide(std::wstring(view.starts_with(kLocalPrefix) ? view.substr(kLocalPrefix.size()) : view));
}

}  // namespace

class NamedMutex {
 public:
  NamedMutex(std::shared_ptr<MutexObject> object, posix::MutexNameLock lock)
      : m_object(std::move(object)), m_lock(std::move(lock)) {}
  ~NamedMutex() { posix::ReleaseMutexNameLock(m_lock); }
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  MutexObject& object() { return *m_object; }

 private:
  std::shared_ptr<MutexObject> m_object;
  posix::MutexNameLock m_lock;
};

void CloseMutexHandle(NamedMutex* mutex) { delete mutex; }

MutexHandle CreateMutexW(const std::wstring& name, bool initialOwner) {
  if (name.size() > kMaxPath) {
    SetLastError(kErrorFilenameExcedRange);
    return NullHandle();
  }
  std::shared_ptr<MutexObject> object;
  posix::MutexNameLock lock;
  bool existed = false;
  if (name.empty()) {
    object = std::make_shared<MutexObject>();  // unnamed: private to this handle
  } else {
    lock = posix::AcquireMutexNameLock(SessionName(name),
                                       posix::MutexNameOpen::kCreateOrJoin, existed);
    if (lock.fd < 0) return NullHandle();
    object = Objects().Find(lock.path, !existed);
  }
  // Windows ignores initialOwner when the mutex already existed.
  if (initialOwner && !existed) {
    std::lock_guard<std::mutex> ownership(object->guard);
    object->owner = std::this_thread::get_id();
    object->recursion = 1;
  }
  auto handle = MutexHandle(new NamedMutex(std::move(object), std::move(lock)), &CloseMutexHandle);
  SetLastError(existed ? kErrorAlreadyExists : kErrorSuccess);
  return handle;
}

MutexHandle OpenMutexW(const std::wstring& name) {
  if (name.size() > kMaxPath) {
    SetLastError(kErrorFilenameExcedRange);
    return NullHandle();
  }
  if (name.empty()) {
    SetLastError(kErrorFileNotFound);  // unnamed mutexes cannot be opened
    return NullHandle();
  }
  bool existed = false;
  auto lock = posix::AcquireMutexNameLock(SessionName(name),
                                          posix::MutexNameOpen::kJoinExisting, existed);
  if (lock.fd < 0) return NullHandle();
  auto object = Objects().Find(lock.path, false);
  auto handle = MutexHandle(new NamedMutex(std::move(object), std::move(lock)), &CloseMutexHandle);
  SetLastError(kErrorSuccess);
  return handle;
}

bool ReleaseMutex(NamedMutex& mutex) {
  MutexObject& object = mutex.object();
  std::lock_guard<std::mutex> ownership(object.guard);
  if (object.recursion == 0 || object.owner != std::this_thread::get_id()) {
    SetLastError(kErrorNotOwner);
    return false;
  }
  if (--object.recursion == 0) object.owner = std::thread::id();
  return true;
}

}  // namespace os
