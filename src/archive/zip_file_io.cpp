#include "archive/zip_file_io.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/files.h"

namespace {

// A read-only archive file with buffers of its own: the reader asks for
// header fields a few bytes at a time and seeks often, so seeks only move a
// position and the file is read (and positioned) only to refill a buffer.
// There are two buffers, the one used longest ago refilled, because an
// unpacking reader goes back and forth between the central directory and
// each entry's local header: one buffer stays on the directory while the
// other serves the headers. Reads of at least a buffer's size go straight to
// the caller.
struct BufferedFile {
  struct Window {
    std::unique_ptr<char[]> m_buffer;
    int64_t m_start = 0;  // file offset of m_buffer[0]
    size_t m_length = 0;
    uint64_t m_lastUse = 0;
  };

  std::FILE* m_file = nullptr;
  size_t m_capacity = 0;
  Window m_windows[2];
  uint64_t m_uses = 0;
  int64_t m_position = 0;      // where the reader is
  int64_t m_filePosition = 0;  // where the file is
  bool m_failed = false;

  bool Reposition(int64_t offset) {
    if (offset == m_filePosition) return true;
    if (os::FSeekI64(m_file, offset, SEEK_SET) != 0) return false;
    m_filePosition = offset;
    return true;
  }

  size_t ReadFile(char* into, size_t size) {
    if (!Reposition(m_position)) {
      m_failed = true;
      return 0;
    }
    const size_t read = std::fread(into, 1, size, m_file);
    m_filePosition += static_cast<int64_t>(read);
    if (read < size && std::ferror(m_file)) m_failed = true;
    return read;
  }

  // The window holding the reader's position, if any.
  Window* Holding() {
    for (Window& window : m_windows) {
      const int64_t inBuffer = m_position - window.m_start;
      if (inBuffer >= 0 && static_cast<size_t>(inBuffer) < window.m_length) return &window;
    }
    return nullptr;
  }

  size_t Read(char* into, size_t size) {
    size_t done = 0;
    while (done < size) {
      if (Window* window = Holding()) {
        const size_t inBuffer = static_cast<size_t>(m_position - window->m_start);
        const size_t piece = std::min(size - done, window->m_length - inBuffer);
        std::memcpy(into + done, window->m_buffer.get() + inBuffer, piece);
        window->m_lastUse = ++m_uses;
        done += piece;
        m_position += static_cast<int64_t>(piece);
        continue;
      }
      if (size - done >= m_capacity) {
        const size_t read = ReadFile(into + done, size - done);
        done += read;
        m_position += static_cast<int64_t>(read);
        break;
      }
      Window& refilled = m_windows[0].m_lastUse <= m_windows[1].m_lastUse ? m_windows[0] : m_windows[1];
      if (!refilled.m_buffer) refilled.m_buffer = std::make_unique<char[]>(m_capacity);
      refilled.m_start = m_position;
      refilled.m_length = ReadFile(refilled.m_buffer.get(), m_capacity);
      refilled.m_lastUse = ++m_uses;
      if (refilled.m_length == 0) break;
    }
    return done;
  }
};

voidpf ZCALLBACK OpenFile(voidpf opaque, const void* fileName, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  std::FILE* file = os::WFOpen(static_cast<const wchar_t*>(fileName), L"rb");
  if (file == nullptr) return nullptr;
  std::setvbuf(file, nullptr, _IONBF, 0);
  auto* buffered = new BufferedFile;
  buffered->m_file = file;
  buffered->m_capacity = reinterpret_cast<uintptr_t>(opaque);
  return buffered;
}

BufferedFile& Of(voidpf stream) { return *static_cast<BufferedFile*>(stream); }

uLong ZCALLBACK ReadFile(voidpf, voidpf stream, void* buffer, uLong size) {
  return static_cast<uLong>(Of(stream).Read(static_cast<char*>(buffer), size));
}

uLong ZCALLBACK WriteFile(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellFile(voidpf, voidpf stream) { return static_cast<ZPOS64_T>(Of(stream).m_position); }

long ZCALLBACK SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  BufferedFile& file = Of(stream);
  // Offsets relative to the current position or the end arrive as the
  // unsigned image of a negative number; the cast gives the number back.
  const auto distance = static_cast<int64_t>(offset);
  int64_t target = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: target = file.m_position + distance; break;
    case ZLIB_FILEFUNC_SEEK_SET: target = distance; break;
    case ZLIB_FILEFUNC_SEEK_END: {
      if (os::FSeekI64(file.m_file, 0, SEEK_END) != 0) return -1;
      file.m_filePosition = os::FTellI64(file.m_file);
      if (file.m_filePosition < 0) return -1;
      target = file.m_filePosition + distance;
      break;
    }
    default: return -1;
  }
  if (target < 0) return -1;
  file.m_position = target;
  return 0;
}

int ZCALLBACK CloseFile(voidpf, voidpf stream) {
  BufferedFile* file = static_cast<BufferedFile*>(stream);
  const int result = std::fclose(file->m_file);
  delete file;
  return result;
}

int ZCALLBACK TestError(voidpf, voidpf stream) { return Of(stream).m_failed ? 1 : 0; }

}  // namespace

zlib_filefunc64_def PlatformZipFileFunctions(size_t bufferSize) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenFile;
  functions.zread_file = ReadFile;
  functions.zwrite_file = WriteFile;
  functions.ztell64_file = TellFile;
  functions.zseek64_file = SeekFile;
  functions.zclose_file = CloseFile;
  functions.zerror_file = TestError;
  functions.opaque = reinterpret_cast<voidpf>(static_cast<uintptr_t>(std::max<size_t>(bufferSize, 512)));
  return functions;
}
