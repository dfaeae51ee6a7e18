// The Windows headers as every file of this backend includes them: no
// min/max macros, and the Windows 7 declarations (layered windows, mouse
// tracking, the browser control's interfaces) available.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>
