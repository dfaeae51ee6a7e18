// Base for the process-wide objects reached by type: the constructor records
// the object's address, the destructor clears it.
#pragma once

template <typename T>
class Singleton {
 public:
  // The address is kept as the base's: while T's other bases are still being
  // built the object is not yet a T, so the cast to T waits until it is asked for.
  Singleton() { m_instance = this; }
  ~Singleton() { m_instance = nullptr; }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  static T& getSingleton() { return *static_cast<T*>(m_instance); }
  static T* getSingletonPtr() { return static_cast<T*>(m_instance); }

 private:
  static inline Singleton* m_instance = nullptr;
};
