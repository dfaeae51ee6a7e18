// minizip's file functions over the platform layer, so the zip reader opens
// the archive by its Windows path like every other file of the launcher.
#pragma once
#include <ioapi.h>

#include <cstddef>

// File functions whose "file name" is a wide path (const wchar_t*), read
// through a buffer of `bufferSize` bytes per open file.
zlib_filefunc64_def PlatformZipFileFunctions(size_t bufferSize);
