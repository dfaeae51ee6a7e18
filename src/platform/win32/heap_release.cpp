#include "platform/heap_release.h"

namespace os {

// The system's heap does this by itself.
void ReleaseLargeFreedBlocks() {}

}  // namespace os
