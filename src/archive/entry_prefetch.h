// Inflating the entries of an archive ahead of its unpacking, on helper
// threads, so that the unpacking thread mostly writes files while the other
// cores inflate. Each helper reads the archive through a reader of its own
// and takes the next entries in central-directory order that are small
// enough to hold in memory; the inflated data waits (within a memory
// budget) until the unpacking reaches its entry. Nothing is written to disk
// here: files are still made one by one, in order, by the unpacking thread.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/zip_reader.h"

class EntryPrefetch {
 public:
  // Starts `helpers` threads (none when 0) on `archive`, which has
  // `entryCount` entries.
  EntryPrefetch(const std::wstring& archive, int entryCount, int helpers);
  // Stops the helpers and waits for them.
  ~EntryPrefetch();
  EntryPrefetch(const EntryPrefetch&) = delete;
  EntryPrefetch& operator=(const EntryPrefetch&) = delete;

  // The unpacking has reached entry `index` and is done with every earlier
  // one. Returns the entry's inflated data when a helper took the entry
  // (inflating later entries itself until it is ready); nothing when the
  // caller must read it itself, and from then on no helper will.
  std::optional<InflatedEntry> Take(int index);

  // How many helpers a machine with this many processors gets: one core is
  // the unpacking thread's.
  static int HelpersFor(unsigned processors);

  // Entries up to this size are inflated ahead; larger ones are streamed by
  // the unpacking thread itself.
  static constexpr size_t kLargestEntry = 2 * 1024 * 1024;
  // At most this much inflated data waits at once (one entry may exceed it
  // when nothing else waits).
  static constexpr size_t kBudget = 4 * 1024 * 1024;

 private:
  struct Slot {
    bool m_ready = false;
    size_t m_bytes = 0;
    InflatedEntry m_entry;
  };

  struct Reader;
  enum class Step { Inflated, Passed, NothingNow, Finished };
  // Takes the next entry nobody has taken and inflates it into a slot.
  // A helper waits for room (`mayWait`); the unpacking thread, helping while
  // it waits for its entry, does not.
  Step InflateNext(Reader& reader, bool mayWait);

  const std::wstring m_archive;
  const int m_entryCount;
  std::mutex m_lock;
  std::condition_variable m_changed;
  // Guarded by m_lock.
  bool m_stopping = false;
  int m_unpackingAt = -1;
  int m_nextEntry = 0;
  size_t m_waitingBytes = 0;
  std::map<int, Slot> m_slots;
  // The unpacking thread's own reader for the entries it inflates while it
  // waits; only that thread uses it.
  std::unique_ptr<Reader> m_assistant;
  // Started last, joined first.
  std::vector<std::thread> m_helpers;
};
