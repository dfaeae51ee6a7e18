#include "platform/last_error.h"

namespace os {

namespace {
thread_local uint32_t g_lastError = kErrorSuccess;
}

uint32_t GetLastError() { return g_lastError; }
void SetLastError(uint32_t code) { g_lastError = code; }

}  // namespace os
