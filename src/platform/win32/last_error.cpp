// The thread's last error is the system's own.
#include "platform/last_error.h"

#include "platform/win32/win32_headers.h"

namespace os {

uint32_t GetLastError() { return ::GetLastError(); }
void SetLastError(uint32_t code) { ::SetLastError(code); }

}  // namespace os
