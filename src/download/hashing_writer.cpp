/*
 * Writes downloaded bytes to a target file in fixed-size blocks while a second thread computes
 * their SHA-256, so hashing overlaps the transfer. Write fills a block, writes it to the file and
 * queues it. The hashing thread takes queued blocks in order, updates the hash and returns them to
 * the free list. TakeFreeBlock waits on that list when every block is in use. Begin comes before
 * writing. Finish drains the queue and gives the digest, while Abandon and AbandonKeepingBytes
 * stop the thread without one. With no thread, each block is hashed on the caller's thread as it
 * is queued.
 */
#include "download/hashing_writer.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "config/log.h"
#include "platform/fault_injection.h"

void CHashingWriter::Begin(CTargetFile& file) {
  // Abandon first ends any earlier run's thread, so a reused writer never has two hashing threads
  // or leftover queued blocks.
  Abandon();
  m_file = &file;
  m_hash.Reset();
  m_filling = nullptr;
  m_failed = false;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_queuedFirst = 0;
    m_queuedCount = 0;
    m_freeCount = 0;
    // Blocks made by earlier runs are all put back on the free list. New ones are made only as
    // TakeFreeBlock needs them.
    for (size_t i = 0; i < m_madeCount; ++i) m_free[m_freeCount++] = &m_blocks[i];
    m_draining = false;
    m_abandoned = false;
  }
  try {
    m_thread = std::thread([this] { HashQueuedBlocks(); });
  } catch (const std::system_error& failure) {
    // Slower, but the digest is the same.
    WriteLogF(L"CreateThread failed: %d (hashing on the transfer's thread)", failure.code().value());
  }
}

bool CHashingWriter::Write(const void* data, size_t size) {
  if (m_failed || m_file == nullptr) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size != 0) {
    if (m_filling == nullptr) m_filling = TakeFreeBlock();
    // Suppose 100 bytes of room are left and 300 bytes arrive. The first 100 complete the block,
    // which is written, and the remaining 200 go into a fresh block.
    const size_t piece = std::min(size, kBlockBytes - m_filling->size);
    std::memcpy(m_filling->bytes + m_filling->size, bytes, piece);
    m_filling->size += piece;
    bytes += piece;
    size -= piece;
    if (m_filling->size == kBlockBytes) {
      if (!WriteFilledBlock()) return false;
      os::FaultPoint(os::kFaultDownloadBlock);
    }
  }
  return true;
}

// These pieces are queued directly, ahead of any half-filled block. The digest sees them in call
// order only if nothing is pending in m_filling.
void CHashingWriter::HashWritten(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size != 0) {
    Block* block = TakeFreeBlock();
    const size_t piece = std::min(size, kBlockBytes);
    std::memcpy(block->bytes, bytes, piece);
    block->size = piece;
    QueueForHashing(block);
    bytes += piece;
    size -= piece;
  }
}

bool CHashingWriter::AbandonKeepingBytes() {
  bool written = !m_failed && m_file != nullptr;
  // A partly filled block is written so the received bytes reach the file, even though no digest
  // will be made.
  if (written && m_filling != nullptr && m_filling->size != 0) written = WriteFilledBlock();
  Abandon();
  return written;
}

bool CHashingWriter::Finish(os::Sha256Digest& digest) {
  bool written = !m_failed && m_file != nullptr;
  // The last partial block is written before draining, so the digest covers every written byte. If
  // writing failed, the thread is abandoned instead.
  if (written && m_filling != nullptr && m_filling->size != 0) written = WriteFilledBlock();
  EndThread(written);
  m_file = nullptr;
  if (!written) return false;
  digest = m_hash.Final();
  return true;
}

void CHashingWriter::Abandon() {
  EndThread(false);
  m_file = nullptr;
}

void CHashingWriter::HashQueuedBlocks() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_blockQueued.wait(lock, [this] { return m_abandoned || m_draining || m_queuedCount != 0; });
    // Abandoning ends the loop even with blocks still queued. Draining ends it only once the queue
    // is empty.
    if (m_abandoned || m_queuedCount == 0) return;
    Block* block = m_queued[m_queuedFirst];
    // m_queued is a ring of kBlockCount slots, read from m_queuedFirst.
    m_queuedFirst = (m_queuedFirst + 1) % kBlockCount;
    --m_queuedCount;
    // The lock is released while hashing so the writer can queue blocks and take free ones at the
    // same time. Only this thread touches m_hash while it runs.
    lock.unlock();
    m_hash.Update(block->bytes, block->size);
    lock.lock();
    m_free[m_freeCount++] = block;
    m_blockFreed.notify_one();
  }
}

size_t CHashingWriter::BlocksMade() {
  std::lock_guard<std::mutex> hold(m_mutex);
  return m_madeCount;
}

CHashingWriter::Block* CHashingWriter::TakeFreeBlock() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A block is allocated only when none is free, and never more than kBlockCount in all.
  if (m_freeCount == 0 && m_madeCount < kBlockCount) {
    // Not zeroed: a block is written before it is read.
    m_storage[m_madeCount].reset(new uint8_t[kBlockBytes]);
    m_blocks[m_madeCount] = Block{m_storage[m_madeCount].get(), 0};
    m_free[m_freeCount++] = &m_blocks[m_madeCount++];
  }
  // Without a thread every block is hashed when queued and comes straight back.
  m_blockFreed.wait(lock, [this] { return m_freeCount != 0; });
  Block* block = m_free[--m_freeCount];
  block->size = 0;
  return block;
}

bool CHashingWriter::WriteFilledBlock() {
  Block* block = std::exchange(m_filling, nullptr);
  // On a failed write the block goes back to the free list, and m_failed makes every later Write
  // return false.
  if (!m_file->Write(block->bytes, block->size)) {
    m_failed = true;
    std::lock_guard<std::mutex> hold(m_mutex);
    m_free[m_freeCount++] = block;
    return false;
  }
  QueueForHashing(block);
  return true;
}

void CHashingWriter::QueueForHashing(Block* block) {
  // No hashing thread is running, so the block is hashed here and freed at once. TakeFreeBlock
  // therefore never waits.
  if (!m_thread.joinable()) {
    m_hash.Update(block->bytes, block->size);
    std::lock_guard<std::mutex> hold(m_mutex);
    m_free[m_freeCount++] = block;
    return;
  }
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_queued[(m_queuedFirst + m_queuedCount) % kBlockCount] = block;
    ++m_queuedCount;
  }
  m_blockQueued.notify_one();
}

void CHashingWriter::EndThread(bool drain) {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (drain) {
      // Draining lets the thread finish the queue, while abandoning stops it at its next wake-up.
      // In both cases join waits for it to end.
      m_draining = true;
    } else {
      m_abandoned = true;
    }
  }
  m_blockQueued.notify_one();
  m_thread.join();
}
