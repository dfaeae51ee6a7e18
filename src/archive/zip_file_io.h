// minizip's file functions over the platform layer, so the zip reader opens
// the archive by its Windows path like every other file of the launcher.
#pragma once
#include <ioapi.h>

// File functions whose "file name" is a wide path (const wchar_t*).
zlib_filefunc64_def PlatformZipFileFunctions();
