#include "archive/zip_reader.h"

#include <unzip.h>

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

struct ArchiveHandle {
  unzFile reader = nullptr;
  int entryCount = 0;
  // The entry the reader is positioned on.
  int position = 0;
  // The entry whose data stream is open (-1 if none) and whether any of its
  // data has been read yet.
  int openIndex = -1;
  bool streamUsed = false;
  // The last entry record produced (index -1 if none).
  ArchiveEntry lastEntry;
};

namespace {

constexpr size_t kCopyBufferSize = 16384;
constexpr uint16_t kUtf8NameFlag = 0x800;

int g_lastError = kArchiveOk;

int Report(int code) {
  g_lastError = code;
  return code;
}

void CloseStream(ArchiveHandle& handle) {
  if (handle.openIndex < 0) return;
  unzCloseCurrentFile(handle.reader);
  handle.openIndex = -1;
}

bool PositionOn(ArchiveHandle& handle, int index) {
  if (index != handle.position) {
    if (index < handle.position) {
      if (unzGoToFirstFile(handle.reader) != UNZ_OK) return false;
      handle.position = 0;
    }
    while (handle.position < index) {
      if (unzGoToNextFile(handle.reader) != UNZ_OK) return false;
      ++handle.position;
    }
  }
  return true;
}

// Opens the data stream of the entry the reader is positioned on.
int OpenStream(ArchiveHandle& handle, int index) {
  CloseStream(handle);
  if (unzOpenCurrentFile(handle.reader) != UNZ_OK) return kArchiveHeaderMismatch;
  handle.openIndex = index;
  handle.streamUsed = false;
  return kArchiveOk;
}

int ReadLocalExtraField(ArchiveHandle& handle, std::string& extra) {
  const int size = unzGetLocalExtrafield(handle.reader, nullptr, 0);
  if (size < 0) return kArchiveExtraFieldUnreadable;
  extra.resize(static_cast<size_t>(size));
  if (size > 0 &&
      unzGetLocalExtrafield(handle.reader, extra.data(), static_cast<unsigned>(size)) != size) {
    return kArchiveExtraFieldUnreadable;
  }
  return kArchiveOk;
}

int ProduceEntry(ArchiveHandle& handle, int index, ArchiveEntry& entry) {
  if (handle.lastEntry.index == index) {
    entry = handle.lastEntry;
    return kArchiveOk;
  }
  CloseStream(handle);
  if (!PositionOn(handle, index)) return kArchiveBadArguments;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(handle.reader, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return kArchiveHeaderMismatch;
  }
  std::string name(info.size_filename, '\0');
  unzGetCurrentFileInfo64(handle.reader, &info, name.data(), static_cast<uLong>(name.size() + 1),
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
  handle.lastEntry = entry;
  return kArchiveOk;
}

// Copies the open stream into `file`; false on a damaged stream or a failed write.
bool CopyStream(ArchiveHandle& handle, std::FILE* file) {
  std::vector<char> buffer(kCopyBufferSize);
  handle.streamUsed = true;
  for (;;) {
    const int read = unzReadCurrentFile(handle.reader, buffer.data(),
                                        static_cast<unsigned>(buffer.size()));
    if (read < 0) return false;
    if (read == 0) return true;
    if (std::fwrite(buffer.data(), 1, static_cast<size_t>(read), file) !=
        static_cast<size_t>(read)) {
      return false;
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
  if (handle.openIndex != index || handle.streamUsed) {
    if (!PositionOn(handle, index)) return kArchiveBadArguments;
    if (const int opened = OpenStream(handle, index); opened != kArchiveOk) return opened;
  }
  std::FILE* file = os::WFOpen(target, L"wb");
  if (file == nullptr) {
    CloseStream(handle);
    return kArchiveCannotOpen;
  }
  bool intact = CopyStream(handle, file);
  if (std::fclose(file) != 0) intact = false;
  // The checksum is verified when the stream is closed.
  if (unzCloseCurrentFile(handle.reader) != UNZ_OK) intact = false;
  handle.openIndex = -1;
  if (intact) {
    os::SetFileTime(target, {entry.creationTime, entry.accessTime, entry.modificationTime});
  }
  os::SetFileAttributesW(target, entry.attributes);
  return intact ? kArchiveOk : kArchiveReadFailed;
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
  handle->reader = reader;
  handle->entryCount = static_cast<int>(global.number_entry);
  Report(kArchiveOk);
  return handle;
}

int GetArchiveEntry(ArchiveHandle* handle, int index, ArchiveEntry& entry) {
  if (handle == nullptr) return Report(kArchiveBadArguments);
  if (index == -1) {
    entry = ArchiveEntry{};
    entry.index = handle->entryCount;
    return Report(kArchiveOk);
  }
  if (index < 0 || index >= handle->entryCount) return Report(kArchiveBadArguments);
  return Report(ProduceEntry(*handle, index, entry));
}

int ExtractEntry(ArchiveHandle* handle, int index, const std::wstring& target, ExtractMode mode) {
  if (mode == ExtractMode::CreateFolder) {
    os::CreateDirectoryW(target);
    return Report(kArchiveOk);
  }
  if (handle == nullptr) return Report(kArchiveBadArguments);
  if (index < 0 || index >= handle->entryCount) {
    CloseStream(*handle);
    return Report(kArchiveBadArguments);
  }
  return Report(ExtractToFile(*handle, index, target));
}

int CloseArchive(ArchiveHandle* handle) {
  if (handle == nullptr) return Report(kArchiveBadArguments);
  CloseStream(*handle);
  if (handle->reader != nullptr) unzClose(handle->reader);
  delete handle;
  return Report(kArchiveOk);
}

int GetArchiveLastError() { return g_lastError; }
