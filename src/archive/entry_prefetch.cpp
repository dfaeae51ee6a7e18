/*
 * Runs the helper threads behind EntryPrefetch and hands their results to the unpacking thread.
 * All shared state is guarded by m_lock and announced through m_changed. A helper claims an index
 * under the lock, inflates it unlocked, then publishes it into its slot. Take either collects a
 * ready slot, helps by inflating later entries, or reports that nobody took the entry.
 */
#include "archive/entry_prefetch.h"

#include <unzip.h>

#include <algorithm>
#include <system_error>

#include "archive/whole_entry_inflater.h"
#include "archive/zip_file_io.h"

namespace {

// Helpers jump between entries, so a small buffer wastes least.
constexpr size_t kReadBufferSize = 32 * 1024;

}  // namespace

// One reader of the archive, positioned on entry `m_position`, with the
// inflater of the thread that uses it.
struct EntryPrefetch::Reader {
  unzFile m_file = nullptr;
  int m_position = 0;
  bool m_positioned = false;
  WholeEntryInflater m_inflater;

  // A reader that fails to open, or has no first entry, is unpositioned. Its first InflateNext
  // then returns Finished, and that helper ends.
  explicit Reader(const std::wstring& archive) {
    zlib_filefunc64_def functions = PlatformZipFileFunctions(kReadBufferSize);
    m_file = unzOpen2_64(archive.c_str(), &functions);
    m_positioned = m_file != nullptr && unzGoToFirstFile(m_file) == UNZ_OK;
  }
  ~Reader() {
    if (m_file != nullptr) unzClose(m_file);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Readers only move forward. This holds because m_nextEntry never decreases, so each reader is
  // asked for ascending indices.
  bool MoveTo(int index) {
    while (m_positioned && m_position < index) {
      m_positioned = unzGoToNextFile(m_file) == UNZ_OK;
      ++m_position;
    }
    return m_positioned && m_position == index;
  }
};

EntryPrefetch::EntryPrefetch(const std::wstring& archive, int entryCount, int helpers)
    : m_archive(archive), m_entryCount(entryCount) {
  for (int i = 0; i < helpers; ++i) {
    try {
      m_helpers.emplace_back([this] {
        Reader reader(m_archive);
        while (InflateNext(reader, true) != Step::Finished) {
        }
      });
    } catch (const std::system_error&) {
      break;  // fewer helpers; the unpacking reads what none takes
    }
  }
}

EntryPrefetch::~EntryPrefetch() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stopping = true;
  }
  m_changed.notify_all();
  for (std::thread& helper : m_helpers) helper.join();
}

// std::thread::hardware_concurrency may give 0, which clamps to 2 and so gives one helper. 8
// processors clamp to 4 and give 3 helpers.
int EntryPrefetch::HelpersFor(unsigned processors) {
  return static_cast<int>(std::clamp(processors, 2u, 4u)) - 1;
}

std::optional<InflatedEntry> EntryPrefetch::Take(int index) {
  std::unique_lock<std::mutex> hold(m_lock);
  m_unpackingAt = index;
  // Entries passed over (refused names) free their room.
  for (auto it = m_slots.begin(); it != m_slots.end() && it->first < index;) {
    // A slot still being inflated is left here. Its helper removes it once it finds its index
    // behind m_unpackingAt.
    if (!it->second.m_ready) {
      ++it;
      continue;
    }
    m_waitingBytes -= it->second.m_bytes;
    it = m_slots.erase(it);
  }
  m_changed.notify_all();
  const auto found = m_slots.find(index);
  // With m_unpackingAt now at index, InflateNext no longer claims this entry, so returning nothing
  // here is final.
  if (found == m_slots.end()) return std::nullopt;
  while (!found->second.m_ready) {
    // Rather than wait, inflate a later entry as a helper would.
    hold.unlock();
    if (!m_assistant) m_assistant = std::make_unique<Reader>(m_archive);
    const Step step = InflateNext(*m_assistant, false);
    hold.lock();
    // Only when there is nothing to help with does this thread sleep until a helper marks the slot
    // ready.
    if (step == Step::NothingNow || step == Step::Finished) {
      m_changed.wait(hold, [&] { return found->second.m_ready; });
    }
  }
  InflatedEntry entry = std::move(found->second.m_entry);
  m_waitingBytes -= found->second.m_bytes;
  m_slots.erase(found);
  m_changed.notify_all();
  return entry;
}

EntryPrefetch::Step EntryPrefetch::InflateNext(Reader& reader, bool mayWait) {
  int index = 0;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Entries the unpacking has already reached are skipped. With m_nextEntry 5 and m_unpackingAt
    // 7, the next claim is 8.
    index = std::max(m_nextEntry, m_unpackingAt + 1);
    if (m_stopping || index >= m_entryCount || !reader.m_positioned) return Step::Finished;
    if (!mayWait && m_waitingBytes >= kBudget) return Step::NothingNow;
    m_nextEntry = index + 1;
  }
  unz_file_info64 info{};
  if (!reader.MoveTo(index) ||
      unzGetCurrentFileInfo64(reader.m_file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    reader.m_positioned = false;
    return Step::Finished;
  }
  const uint64_t declared = info.uncompressed_size;
  // Folders and empty files have nothing to inflate; large files stream.
  if (declared == 0 || declared > kLargestEntry) return Step::Passed;
  const size_t size = static_cast<size_t>(declared);
  {
    std::unique_lock<std::mutex> hold(m_lock);
    const auto roomOrNoNeed = [&] {
      // With 3 MiB waiting, a 2 MiB entry waits, since 5 MiB exceeds 4 MiB. It waits until Take
      // frees room, or until nothing else waits.
      return m_stopping || index <= m_unpackingAt || m_waitingBytes == 0 || m_waitingBytes + size <= kBudget;
    };
    if (mayWait) m_changed.wait(hold, roomOrNoNeed);
    if (m_stopping) return Step::Finished;
    // The unpacking got there first, or there is no room: it reads the entry itself.
    if (index <= m_unpackingAt || !roomOrNoNeed()) return Step::Passed;
    m_slots[index].m_bytes = size;
    m_waitingBytes += size;
  }
  InflatedEntry entry = reader.m_inflater.Inflate(reader.m_file, info);
  {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto slot = m_slots.find(index);
    // An index equal to m_unpackingAt means Take is waiting for this slot, so only a strictly
    // earlier index is dropped.
    if (index < m_unpackingAt) {
      m_waitingBytes -= slot->second.m_bytes;  // passed over meanwhile
      m_slots.erase(slot);
    } else {
      slot->second.m_entry = std::move(entry);
      slot->second.m_ready = true;
    }
  }
  m_changed.notify_all();
  return Step::Inflated;
}
