/*
 * Checks that CriticalSection lets the thread that holds it enter again and serializes the
 * increments of four threads. It also checks that a Singleton subclass reports the live object
 * only while that object exists.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/critical_section.h"
#include "common/scoped_lock.h"
#include "common/singleton.h"

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CriticalSection lock;
  {
    ScopedLock outer(&lock);
    ScopedLock inner(&lock);  // the owner may enter again
  }
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        ScopedLock hold(&lock);
        ++counter;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Four threads each add 10000 under the lock, so any lost update would leave the counter below
  // 40000.
  EXPECT_EQ(counter, 40000);
}

namespace {
class Widget : public Singleton<Widget> {};
}  // namespace

TEST(Singleton, RecordsTheLiveObjectAndForgetsItWhenDestroyed) {
  EXPECT_EQ(Widget::getSingletonPtr(), nullptr);
  {
    Widget widget;
    EXPECT_EQ(Widget::getSingletonPtr(), &widget);
    EXPECT_EQ(&Widget::getSingleton(), &widget);
  }
  EXPECT_EQ(Widget::getSingletonPtr(), nullptr);
}
