// The bytes of one download attempt on their way into its file: gathered
// into blocks of kBlockBytes, each block written to the file on the caller's
// thread and then hashed (SHA-256) on a thread of the writer's own while the
// next block fills, so hashing runs beside receiving and writing instead of
// after them. The bytes are hashed as they are written, in one pass: the file
// is never read back.
//
// A fixed set of reusable blocks bounds the memory; the caller waits for a
// free one only when hashing falls kBlockCount blocks behind. The hashing
// thread starts in Begin and is joined in Finish, in Abandon and at the
// latest in the destructor, so it never outlives the attempt (or the file) it
// serves. When the system refuses a thread, the caller's thread hashes each
// block itself.
#pragma once
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "download/target_file.h"
#include "platform/hashing.h"

class CHashingWriter {
 public:
  // Blocks of the transfer's receive size. Some megabytes in hand (a few
  // milliseconds of a loopback transfer) let the transfer run on while the
  // system gives the hashing thread no processor for a time slice or two, as
  // on a machine with two cores shared with the server. A block is made
  // only when no free one is left, and the most recently hashed block is
  // filled next, so a hash that keeps up needs only a few of them (a small
  // file one), and the writer's memory stays within kBlockCount blocks.
  static constexpr size_t kBlockBytes = 256 * 1024;
  static constexpr size_t kBlockCount = 16;

  CHashingWriter() = default;
  ~CHashingWriter() { Abandon(); }
  CHashingWriter(const CHashingWriter&) = delete;
  CHashingWriter& operator=(const CHashingWriter&) = delete;

  // Starts a new message of bytes for `file` (open, empty) and the thread
  // that hashes them. An earlier message that was not finished is dropped.
  void Begin(CTargetFile& file);
  // Takes `size` bytes and writes each block they fill. False when a write
  // failed (the file tells whether for lack of space); every later Write and
  // Finish of the message fails too.
  bool Write(const void* data, size_t size);
  // Takes `size` bytes that the file holds already (the kept start of a
  // continued download): hashed, not written. Only before the first Write.
  void HashWritten(const void* data, size_t size);
  // Writes the last, partly filled block, waits until every block is hashed
  // and gives the digest of all bytes taken since Begin. False when a write
  // failed. The hashing thread has ended when it returns, either way.
  bool Finish(os::Sha256Digest& digest);
  // Ends the hashing thread after the block in its hands, without the blocks
  // still queued: for an attempt that failed or was cancelled.
  void Abandon();
  // Writes the last, partly filled block without waiting for the hash, then
  // abandons: a failed attempt whose file is kept to be continued keeps every
  // byte it took. False when that write failed.
  bool AbandonKeepingBytes();
  // Whether the blocks are hashed on a thread of their own (false when the
  // system refused one; the caller's thread hashes them then).
  bool HashesOnItsOwnThread() const { return m_thread.joinable(); }
  // How many blocks the writer has made so far (they stay for later messages).
  size_t BlocksMade();

 private:
  struct Block {
    uint8_t* bytes = nullptr;
    size_t size = 0;
  };

  void HashQueuedBlocks();
  Block* TakeFreeBlock();
  bool WriteFilledBlock();
  void QueueForHashing(Block* block);
  // Ends the hashing thread: after the last queued block when `drain`, else
  // after the block it holds.
  void EndThread(bool drain);

  CTargetFile* m_file = nullptr;
  // The blocks made so far (kept for the next message); m_blocks[i].bytes
  // is m_storage[i].
  std::array<std::unique_ptr<uint8_t[]>, kBlockCount> m_storage;
  std::array<Block, kBlockCount> m_blocks;
  // Worker side: the block being filled, and whether a write failed.
  Block* m_filling = nullptr;
  bool m_failed = false;
  // Fed by the hashing thread while it runs, by the caller's thread otherwise.
  os::Sha256Hash m_hash;
  std::thread m_thread;

  std::mutex m_mutex;
  std::condition_variable m_blockQueued;
  std::condition_variable m_blockFreed;
  // Guarded by m_mutex: blocks waiting for the hash, oldest first (a ring),
  // blocks free to fill, how many blocks exist, and how the thread is to end.
  std::array<Block*, kBlockCount> m_queued{};
  size_t m_queuedFirst = 0;
  size_t m_queuedCount = 0;
  std::array<Block*, kBlockCount> m_free{};
  size_t m_freeCount = 0;
  size_t m_madeCount = 0;
  bool m_draining = false;
  bool m_abandoned = false;
};
