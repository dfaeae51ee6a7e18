#include "archive/zip_file_io.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"

namespace {

// The reader asks for small header pieces and 16 KiB data blocks.
constexpr size_t kReadBufferSize = 64 * 1024;

voidpf ZCALLBACK OpenFile(voidpf, const void* fileName, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  std::FILE* file = os::WFOpen(static_cast<const wchar_t*>(fileName), L"rb");
  if (file != nullptr) std::setvbuf(file, nullptr, _IOFBF, kReadBufferSize);
  return file;
}

uLong ZCALLBACK ReadFile(voidpf, voidpf stream, void* buffer, uLong size) {
  return static_cast<uLong>(std::fread(buffer, 1, size, static_cast<std::FILE*>(stream)));
}

uLong ZCALLBACK WriteFile(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellFile(voidpf, voidpf stream) {
  const int64_t position = os::FTellI64(static_cast<std::FILE*>(stream));
  return position < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(position);
}

long ZCALLBACK SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  int whence = SEEK_SET;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: whence = SEEK_CUR; break;
    case ZLIB_FILEFUNC_SEEK_END: whence = SEEK_END; break;
    case ZLIB_FILEFUNC_SEEK_SET: whence = SEEK_SET; break;
    default: return -1;
  }
  // Offsets relative to the current position or the end arrive as the
  // unsigned image of a negative number; the cast gives the number back.
  return os::FSeekI64(static_cast<std::FILE*>(stream), static_cast<int64_t>(offset), whence) == 0 ? 0 : -1;
}

int ZCALLBACK CloseFile(voidpf, voidpf stream) {
  return std::fclose(static_cast<std::FILE*>(stream));
}

int ZCALLBACK TestError(voidpf, voidpf stream) {
  return std::ferror(static_cast<std::FILE*>(stream));
}

}  // namespace

zlib_filefunc64_def PlatformZipFileFunctions() {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenFile;
  functions.zread_file = ReadFile;
  functions.zwrite_file = WriteFile;
  functions.ztell64_file = TellFile;
  functions.zseek64_file = SeekFile;
  functions.zclose_file = CloseFile;
  functions.zerror_file = TestError;
  functions.opaque = nullptr;
  return functions;
}
