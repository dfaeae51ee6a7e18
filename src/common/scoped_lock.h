// Holds an IMyLock for the lifetime of a stack object.
#pragma once
#include "common/my_lock.h"

class ScopedLock {
 public:
  explicit ScopedLock(IMyLock* lock) : lock_(lock) { lock_->Lock(); }
  ~ScopedLock() { lock_->Unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  IMyLock* lock_;
};
