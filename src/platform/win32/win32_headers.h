// The Windows headers as every file of this backend includes them: no
// min/max macros, and the Vista-era declarations (CNG, ShellExecuteEx's
// process id) available.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>
