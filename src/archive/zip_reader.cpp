#include "archive/zip_reader.h"

#include <unzip.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "archive/archive_result.h"
#include "archive/zip_attributes.h"
#include "archive/zip_file_io.h"
#include "archive/zip_times.h"
#include "platform/clock.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/tree_writer.h"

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
  // The streaming buffer, made on first use.
  std::unique_ptr<char[]> m_buffer;
};

namespace {

// Pieces of an entry streamed from the archive into its file.
constexpr size_t kCopyBufferSize = 256 * 1024;
constexpr uint16_t kUtf8NameFlag = 0x800;
// The reader's own buffer serves the directory and the local headers; data
// is read in larger pieces that bypass it.
constexpr size_t kHeaderBufferSize = 8 * 1024;

// Per thread, like the system's last error: a thread that unpacks never
// disturbs another's result.
thread_local int g_lastError = kArchiveOk;
thread_local uint32_t g_systemError = os::kErrorSuccess;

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

// The Windows error of a failed write or close; a write that failed
// without one is a write fault.
uint32_t WriteError() {
  const uint32_t error = os::GetLastError();
  return error != os::kErrorSuccess ? error : os::kErrorWriteFault;
}

// Copies the entry's open data stream into the file. The reader checks the
// CRC itself when the whole declared size has come out (at its close), so
// what is left to check here is that the stream ended exactly there.
// Returns the Windows error of a failed write (0 if none); `exact` tells
// whether the data was the entry's.
uint32_t CopyStream(ArchiveHandle& handle, os::TreeFile& file, uint64_t declaredSize, bool& exact) {
  if (!handle.m_buffer) handle.m_buffer = std::make_unique<char[]>(kCopyBufferSize);
  handle.m_streamUsed = true;
  exact = false;
  uint64_t size = 0;
  for (;;) {
    const int read = unzReadCurrentFile(handle.m_reader, handle.m_buffer.get(), static_cast<unsigned>(kCopyBufferSize));
    if (read < 0) return os::kErrorSuccess;
    if (read == 0) break;
    size += static_cast<uint64_t>(read);
    os::SetLastError(os::kErrorSuccess);
    if (!file.Write(handle.m_buffer.get(), static_cast<size_t>(read))) return WriteError();
  }
  exact = size == declaredSize;
  return os::kErrorSuccess;
}

int ExtractToFile(ArchiveHandle& handle, int index, os::TreeWriter& tree, const std::wstring& relative,
                  std::optional<uint32_t> attributes, InflatedEntry* inflated) {
  ArchiveEntry entry;
  if (const int produced = ProduceEntry(handle, index, entry); produced != kArchiveOk) {
    CloseStream(handle);
    return produced;
  }
  if (entry.attributes & os::kFileAttributeDirectory) {
    CloseStream(handle);
    tree.CreateDirectoryW(relative);
    return kArchiveOk;
  }
  if (inflated != nullptr) {
    CloseStream(handle);
  } else if (handle.m_openIndex != index || handle.m_streamUsed) {
    if (!PositionOn(handle, index)) return kArchiveBadArguments;
    if (const int opened = OpenStream(handle, index); opened != kArchiveOk) return opened;
  }
  std::unique_ptr<os::TreeFile> file = tree.CreateFileW(relative, attributes.value_or(entry.attributes));
  if (!file) {
    g_systemError = os::GetLastError();
    CloseStream(handle);
    return kArchiveCannotOpen;
  }
  bool exact = false;
  uint32_t writeError = os::kErrorSuccess;
  if (inflated != nullptr) {
    exact = inflated->m_exact;
    os::SetLastError(os::kErrorSuccess);
    if (exact && !file->Write(inflated->m_data.get(), inflated->m_size)) writeError = WriteError();
  } else {
    writeError = CopyStream(handle, *file, entry.uncompressedSize, exact);
    exact = unzCloseCurrentFile(handle.m_reader) == UNZ_OK && exact;
    handle.m_openIndex = -1;
  }
  if (exact && writeError == os::kErrorSuccess) {
    file->SetTimes({entry.creationTime, entry.accessTime, entry.modificationTime});
  }
  os::SetLastError(os::kErrorSuccess);
  if (!file->Close() && writeError == os::kErrorSuccess) writeError = WriteError();
  if (!exact || writeError != os::kErrorSuccess) {
    // What was written is not the entry; nothing may take it for one.
    tree.DeleteFileW(relative);
    g_systemError = writeError;
    return kArchiveReadFailed;
  }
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
    // The caller reads why from the thread's last error, which the
    // thread-local bookkeeping may reset (on Windows the runtime reaches
    // thread-local data through TlsGetValue, which clears it).
    const uint32_t error = os::GetLastError();
    Report(kArchiveCannotOpen);
    os::SetLastError(error);
    return nullptr;
  }
  const bool empty = IsEmptyArchive(probe);
  std::fclose(probe);
  if (empty) {
    Report(kArchiveOk);
    return new ArchiveHandle;  // no reader: there is nothing to read
  }
  zlib_filefunc64_def functions = PlatformZipFileFunctions(kHeaderBufferSize);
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
  const size_t separator = target.find_last_of(L"\\/");
  const std::wstring folder = separator == std::wstring::npos ? std::wstring(L".\\") : target.substr(0, separator + 1);
  std::unique_ptr<os::TreeWriter> tree = os::TreeWriter::Open(folder);
  return ExtractEntryInto(handle, index, *tree, target.substr(separator + 1), std::nullopt, nullptr);
}

int ExtractEntryInto(ArchiveHandle* handle, int index, os::TreeWriter& tree, const std::wstring& relative,
                     std::optional<uint32_t> attributes, InflatedEntry* inflated) {
  g_systemError = os::kErrorSuccess;
  if (handle == nullptr) return Report(kArchiveBadArguments);
  if (index < 0 || index >= handle->m_entryCount) {
    CloseStream(*handle);
    return Report(kArchiveBadArguments);
  }
  return Report(ExtractToFile(*handle, index, tree, relative, attributes, inflated));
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
