// Holds an IMyLock for the lifetime of a stack object.
#pragma once
#include "common/my_lock.h"

class ScopedLock {
 public:
  explicit ScopedLock(IMyLock* lock) : m_lock(lock) { m_lock->Lock(); }
  ~ScopedLock() { m_lock->Unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  IMyLock* m_lock;
};
