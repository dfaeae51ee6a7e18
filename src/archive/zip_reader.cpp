#include "archive/zip_reader.h"

#include <unzip.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "archive/archive_result.h"
#include "archive/zip_attributes.h"
#include "archive/zip_file_io.h"
#include "archive/zip_times.h"
#include "platform/clock.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/last_error.h"

struct ArchiveHandle {
  unzFile m_reader = nullptr;
  int m_entryCount = 0;
  // The entry the reader is positioned on.
  int m_position = 0;
  // The entry whose data stream is open (-1 if none) and whether any of its
  // data has been read yet.
  int m_openIndex = -1;
  bool m_streamUsed = false;
  // The last entry record produced (index -1 if none) and the CRC-32 its
  // central directory record declares.
  ArchiveEntry m_lastEntry;
  uint32_t m_lastCrc = 0;
};

namespace {

constexpr size_t kCopyBufferSize = 16384;
constexpr uint16_t kUtf8NameFlag = 0x800;

int g_lastError = kArchiveOk;
uint32_t g_systemError = os::kErrorSuccess;

int Report(int code) {
  g_lastError = code;
  return code;
}

void CloseStream(ArchiveHandle& handle) {
  if (handle.m_openIndex < 0) return;
  unzCloseCurrentFile(handle.m_reader);
  handle.m_openIndex = -1;
}

bool PositionOn(ArchiveHandle& handle, int index) {
  if (index != handle.m_position) {
    if (index < handle.m_position) {
      if (unzGoToFirstFile(handle.m_reader) != UNZ_OK) return false;
      handle.m_position = 0;
    }
    while (handle.m_position < index) {
      if (unzGoToNextFile(handle.m_reader) != UNZ_OK) return false;
      ++handle.m_position;
    }
  }
  return true;
}

// Opens the data stream of the entry the reader is positioned on.
int OpenStream(ArchiveHandle& handle, int index) {
  CloseStream(handle);
  if (unzOpenCurrentFile(handle.m_reader) != UNZ_OK) return kArchiveHeaderMismatch;
  handle.m_openIndex = index;
  handle.m_streamUsed = false;
  return kArchiveOk;
}

int ReadLocalExtraField(ArchiveHandle& handle, std::string& extra) {
  const int size = unzGetLocalExtrafield(handle.m_reader, nullptr, 0);
  if (size < 0) return kArchiveExtraFieldUnreadable;
  extra.resize(static_cast<size_t>(size));
  if (size > 0 &&
      unzGetLocalExtrafield(handle.m_reader, extra.data(), static_cast<unsigned>(size)) != size) {
    return kArchiveExtraFieldUnreadable;
  }
  return kArchiveOk;
}

int ProduceEntry(ArchiveHandle& handle, int index, ArchiveEntry& entry) {
  if (handle.m_lastEntry.index == index) {
    entry = handle.m_lastEntry;
    return kArchiveOk;
  }
  CloseStream(handle);
  if (!PositionOn(handle, index)) return kArchiveBadArguments;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(handle.m_reader, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return kArchiveHeaderMismatch;
  }
  std::string name(info.size_filename, '\0');
  unzGetCurrentFileInfo64(handle.m_reader, &info, name.data(), static_cast<uLong>(name.size() + 1),
                          nullptr, 0, nullptr, 0);
  entry = ArchiveEntry{};
  entry.index = index;
  // Names flagged as UTF-8 are UTF-8 whatever the system's code page.
  entry.name = os::MultiByteToWideChar(
      (info.flag & kUtf8NameFlag) ? os::kCodePageUtf8 : os::kCodePageAnsi, name);
  entry.attributes = ZipEntryAttributes(static_cast<uint32_t>(info.external_fa));
  entry.compressedSize = info.compressed_size;
  entry.uncompressedSize = info.uncompressed_size;

  // The DOS time is the local time of the machine that made the archive.
  const uint64_t dosTime = DosDateTimeToFileTime(static_cast<uint32_t>(info.dosDate));
  EntryTimes times;
  times.access = times.creation = times.modification =
      dosTime != 0 ? os::LocalFileTimeToFileTime(dosTime) : 0;

  // The extended timestamp sits in the local header's extra field, which the
  // reader reads when it opens the entry's data.
  if (const int opened = OpenStream(handle, index); opened != kArchiveOk) return opened;
  std::string extra;
  if (const int read = ReadLocalExtraField(handle, extra); read != kArchiveOk) return read;
  ApplyExtendedTimestamp(extra, times);
  entry.accessTime = times.access;
  entry.creationTime = times.creation;
  entry.modificationTime = times.modification;
  handle.m_lastEntry = entry;
  handle.m_lastCrc = static_cast<uint32_t>(info.crc);
  return kArchiveOk;
}

// What copying an entry's data stream into its file gave.
struct StreamCopy {
  bool m_streamEnded = false;  // the reader reported the end, not a damaged stream
  uint32_t m_writeError = 0;   // the Windows error of a failed write, 0 if none
  uint64_t m_size = 0;
  uint32_t m_crc = 0;
};

// The Windows error of a failed write to a C stream. The C runtime reports a
// full disk as ENOSPC on every platform; a quota that is used up is the same
// lack of space to the player.
uint32_t WriteError() {
  if (errno == ENOSPC) return os::kErrorDiskFull;
#ifdef EDQUOT
  if (errno == EDQUOT) return os::kErrorDiskFull;
#endif
  if (os::GetLastError() != os::kErrorSuccess) return os::GetLastError();
  return os::kErrorWriteFault;
}

StreamCopy CopyStream(ArchiveHandle& handle, std::FILE* file) {
  StreamCopy copy;
  std::vector<char> buffer(kCopyBufferSize);
  handle.m_streamUsed = true;
  copy.m_crc = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
  for (;;) {
    const int read = unzReadCurrentFile(handle.m_reader, buffer.data(),
                                        static_cast<unsigned>(buffer.size()));
    if (read < 0) return copy;
    if (read == 0) {
      copy.m_streamEnded = true;
      return copy;
    }
    copy.m_size += static_cast<uint64_t>(read);
    copy.m_crc = static_cast<uint32_t>(
        crc32(copy.m_crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(read)));
    errno = 0;
    os::SetLastError(os::kErrorSuccess);
    if (std::fwrite(buffer.data(), 1, static_cast<size_t>(read), file) !=
        static_cast<size_t>(read)) {
      copy.m_writeError = WriteError();
      return copy;
    }
  }
}

int ExtractToFile(ArchiveHandle& handle, int index, const std::wstring& target) {
  ArchiveEntry entry;
  if (const int produced = ProduceEntry(handle, index, entry); produced != kArchiveOk) {
    CloseStream(handle);
    return produced;
  }
  if (entry.attributes & os::kFileAttributeDirectory) {
    CloseStream(handle);
    os::CreateDirectoryW(target);
    return kArchiveOk;
  }
  const uint32_t declaredCrc = handle.m_lastCrc;
  if (handle.m_openIndex != index || handle.m_streamUsed) {
    if (!PositionOn(handle, index)) return kArchiveBadArguments;
    if (const int opened = OpenStream(handle, index); opened != kArchiveOk) return opened;
  }
  std::FILE* file = os::WFOpen(target, L"wb");
  if (file == nullptr) {
    g_systemError = os::GetLastError();
    CloseStream(handle);
    return kArchiveCannotOpen;
  }
  StreamCopy copy = CopyStream(handle, file);
  errno = 0;
  os::SetLastError(os::kErrorSuccess);
  if (std::fclose(file) != 0 && copy.m_writeError == os::kErrorSuccess) copy.m_writeError = WriteError();
  // The reader checks the CRC itself only when the whole declared size came
  // out; a stream that ends early passes its close, so the size and the CRC
  // of what was written are checked here.
  const bool closed = unzCloseCurrentFile(handle.m_reader) == UNZ_OK;
  handle.m_openIndex = -1;
  const bool exact = copy.m_streamEnded && closed && copy.m_size == entry.uncompressedSize &&
                     copy.m_crc == declaredCrc;
  if (!exact || copy.m_writeError != os::kErrorSuccess) {
    // What was written is not the entry; nothing may take it for one.
    os::DeleteFileW(target);
    g_systemError = copy.m_writeError;
    return kArchiveReadFailed;
  }
  os::SetFileTime(target, {entry.creationTime, entry.accessTime, entry.modificationTime});
  os::SetFileAttributesW(target, entry.attributes);
  return kArchiveOk;
}

// An archive without entries is only its end-of-central-directory record,
// which the zip reader does not find at the very start of a file.
bool IsEmptyArchive(std::FILE* file) {
  constexpr size_t kRecordSize = 22;
  unsigned char record[kRecordSize];
  if (std::fread(record, 1, kRecordSize, file) != kRecordSize) return false;
  if (record[0] != 'P' || record[1] != 'K' || record[2] != 5 || record[3] != 6) return false;
  for (size_t i = 4; i < 20; ++i) {
    if (record[i] != 0) return false;  // disks, entry counts, directory size and offset
  }
  const int64_t commentLength = record[20] | record[21] << 8;
  if (os::FSeekI64(file, 0, SEEK_END) != 0) return false;
  return os::FTellI64(file) == static_cast<int64_t>(kRecordSize) + commentLength;
}

}  // namespace

ArchiveHandle* OpenArchive(const std::wstring& path) {
  std::FILE* probe = os::WFOpen(path, L"rb");
  if (probe == nullptr) {
    Report(kArchiveCannotOpen);
    return nullptr;
  }
  const bool empty = IsEmptyArchive(probe);
  std::fclose(probe);
  if (empty) {
    Report(kArchiveOk);
    return new ArchiveHandle;  // no reader: there is nothing to read
  }
  zlib_filefunc64_def functions = PlatformZipFileFunctions();
  unzFile reader = unzOpen2_64(path.c_str(), &functions);
  if (reader == nullptr) {
    Report(UNZ_BADZIPFILE);
    return nullptr;
  }
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(reader, &global) != UNZ_OK) {
    unzClose(reader);
    Report(UNZ_BADZIPFILE);
    return nullptr;
  }
  auto* handle = new ArchiveHandle;
  handle->m_reader = reader;
  handle->m_entryCount = static_cast<int>(global.number_entry);
  Report(kArchiveOk);
  return handle;
}

int GetArchiveEntry(ArchiveHandle* handle, int index, ArchiveEntry& entry) {
  if (handle == nullptr) return Report(kArchiveBadArguments);
  if (index == -1) {
    entry = ArchiveEntry{};
    entry.index = handle->m_entryCount;
    return Report(kArchiveOk);
  }
  if (index < 0 || index >= handle->m_entryCount) return Report(kArchiveBadArguments);
  return Report(ProduceEntry(*handle, index, entry));
}

int ExtractEntry(ArchiveHandle* handle, int index, const std::wstring& target, ExtractMode mode) {
  g_systemError = os::kErrorSuccess;
  if (mode == ExtractMode::CreateFolder) {
    os::CreateDirectoryW(target);
    return Report(kArchiveOk);
  }
  if (handle == nullptr) return Report(kArchiveBadArguments);
  if (index < 0 || index >= handle->m_entryCount) {
    CloseStream(*handle);
    return Report(kArchiveBadArguments);
  }
  return Report(ExtractToFile(*handle, index, target));
}

int CloseArchive(ArchiveHandle* handle) {
  if (handle == nullptr) return Report(kArchiveBadArguments);
  CloseStream(*handle);
  if (handle->m_reader != nullptr) unzClose(handle->m_reader);
  delete handle;
  return Report(kArchiveOk);
}

int GetArchiveLastError() { return g_lastError; }

uint32_t GetArchiveSystemError() { return g_systemError; }
