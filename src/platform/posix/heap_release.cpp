#include "platform/heap_release.h"

#include <malloc.h>

namespace os {

namespace {

// The Windows heap's limit for blocks it asks the system for on their own.
constexpr int kLargeBlockBytes = 512 * 1024;

}  // namespace

void ReleaseLargeFreedBlocks() {
  // A fixed threshold also stops glibc from raising it as blocks are freed.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kLargeBlockBytes);
}

}  // namespace os
