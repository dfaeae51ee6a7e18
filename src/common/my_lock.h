// The lock interface shared by the log and the download tasks.
#pragma once

class IMyLock {
 public:
  virtual ~IMyLock() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};
