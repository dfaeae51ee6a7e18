// A recursive lock, as a Win32 critical section is: the owning thread may
// enter it again.
#pragma once
#include <mutex>

#include "common/my_lock.h"

class CriticalSection : public IMyLock {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
  ~CriticalSection() override = default;

  void Lock() override { m_mutex.lock(); }
  void Unlock() override { m_mutex.unlock(); }

 private:
  std::recursive_mutex m_mutex;
};
