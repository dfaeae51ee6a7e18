// Base for the process-wide objects reached by type: the constructor records
// the object's address, the destructor clears it.
#pragma once

template <typename T>
class Singleton {
 public:
  Singleton() { instance_ = static_cast<T*>(this); }
  ~Singleton() { instance_ = nullptr; }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  static T& getSingleton() { return *instance_; }
  static T* getSingletonPtr() { return instance_; }

 private:
  static inline T* instance_ = nullptr;
};
