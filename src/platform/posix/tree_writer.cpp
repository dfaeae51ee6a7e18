// The posix TreeWriter: each folder below the root is listed at most once
// (a folder this object created is known to be empty) and its names are kept
// by their upper-case form, so finding an existing spelling costs no search;
// files are created, written, stamped and given their attributes through
// their descriptor, without resolving their path again.
#include "platform/tree_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <unordered_map>

#include "platform/last_error.h"
#include "platform/posix/case_fold.h"
#include "platform/posix/emulated_attributes.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_times.h"
#include "platform/posix/native_paths.h"
#include "platform/posix/running_images.h"
#include "platform/posix/text_coding.h"
#include "platform/posix/windows_errors.h"

namespace os {

namespace {

using posix::Fail;
using posix::FailWithErrno;

// Names of one folder: the upper-case name gives the spelling on disk, or an
// empty text when several spellings exist (then only the exact one is used).
struct FolderNames {
  std::string native;
  std::unordered_map<std::wstring, std::string> byUpperCase;
};

class PosixTreeFile final : public TreeFile {
 public:
  // A file made or replaced by CreateFileW carries the archive attribute
  // besides those asked for, as on Windows.
  PosixTreeFile(int fd, std::string native, uint32_t attributes, bool createdNow)
      : m_fd(fd),
        m_native(std::move(native)),
        m_attributes(attributes | kFileAttributeArchive),
        m_createdNow(createdNow) {}

  bool Write(const void* data, size_t size) override {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t written = ::write(m_fd.get(), next, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        return FailWithErrno(errno, m_native, kErrorFileExists);
      }
      next += written;
      size -= static_cast<size_t>(written);
    }
    return true;
  }

  bool SetTimes(const FileTimes& times) override {
    timespec stamps[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (times.lastAccess != 0) stamps[0] = posix::TimespecFromFileTime(times.lastAccess);
    if (times.lastWrite != 0) stamps[1] = posix::TimespecFromFileTime(times.lastWrite);
    if ((times.lastAccess != 0 || times.lastWrite != 0) && ::futimens(m_fd.get(), stamps) != 0) {
      return FailWithErrno(errno, m_native, kErrorAlreadyExists);
    }
    if (times.creation != 0) {
      if (const int error = posix::StoreCreationTime(m_fd.get(), times.creation); error != 0) {
        return FailWithErrno(error, m_native, kErrorAlreadyExists);
      }
    }
    return true;
  }

  bool Close() override {
    if (!m_fd.valid()) return true;
    // Last, because the read-only bit stops later changes of the file.
    const int attributeError = posix::WriteAttributes(m_fd.get(), m_attributes, m_createdNow);
    if (m_fd.Close() != 0) return FailWithErrno(errno, m_native, kErrorFileExists);
    if (attributeError != 0) return FailWithErrno(attributeError, m_native, kErrorAlreadyExists);
    return true;
  }

 private:
  posix::FileDescriptor m_fd;
  std::string m_native;
  uint32_t m_attributes;
  bool m_createdNow;
};

class PosixTreeWriter final : public TreeWriter {
 public:
  explicit PosixTreeWriter(const std::wstring& folder) {
    std::string root = posix::ToNativePath(folder);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    FolderNames& top = m_folders[std::wstring()];
    top.native = std::move(root);
    List(top);  // a folder that does not exist fails each creation below it
  }

  bool CreateDirectoryW(const std::wstring& relative) override {
    Place place;
    if (!Locate(relative, place)) return false;
    if (::mkdir(place.native.c_str(), 0777) != 0) {
      if (errno == ENOENT) return Fail(kErrorPathNotFound);
      return FailWithErrno(errno, place.native, kErrorAlreadyExists);
    }
    place.folder->byUpperCase[place.upper] = place.native.substr(place.folder->native.size() + 1);
    // A folder just made is empty: it never needs listing.
    m_folders[posix::UpperCaseName(relative)].native = place.native;
    return true;
  }

  std::unique_ptr<TreeFile> CreateFileW(const std::wstring& relative, uint32_t attributes) override {
    Place place;
    if (!Locate(relative, place)) return nullptr;
    FolderNames* parent = place.folder;
    const std::string& native = place.native;
    if (parent->byUpperCase.find(place.upper) == parent->byUpperCase.end()) {
      const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        parent->byUpperCase[place.upper] = native.substr(parent->native.size() + 1);
        SetLastError(kErrorSuccess);
        return std::make_unique<PosixTreeFile>(fd, native, attributes, true);
      }
      if (errno != EEXIST) {
        FailWithErrno(errno, native, kErrorFileExists);
        return nullptr;
      }
    }
    // An existing file is replaced, as the Windows rules allow: not a
    // read-only one, nor a hidden or system one unless the new attributes
    // keep that bit.
    struct stat info {};
    const bool existed = ::stat(native.c_str(), &info) == 0;
    if (existed) {
      if (S_ISDIR(info.st_mode) || posix::IsReadOnlyFile(info)) {
        Fail(kErrorAccessDenied);
        return nullptr;
      }
      const uint32_t protectedBits = kFileAttributeHidden | kFileAttributeSystem;
      if ((posix::ReadAttributes(native, info) & protectedBits & ~attributes) != 0) {
        Fail(kErrorAccessDenied);
        return nullptr;
      }
      if (posix::IsRunningImage(info)) {
        Fail(kErrorSharingViolation);
        return nullptr;
      }
    }
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      FailWithErrno(errno, native, kErrorFileExists);
      return nullptr;
    }
    parent->byUpperCase.emplace(place.upper, native.substr(parent->native.size() + 1));
    // CREATE_ALWAYS succeeds over an existing file with "already exists".
    SetLastError(existed ? kErrorAlreadyExists : kErrorSuccess);
    return std::make_unique<PosixTreeFile>(fd, native, attributes, false);
  }

  bool DeleteFileW(const std::wstring& relative) override {
    Place place;
    if (!Locate(relative, place)) return false;
    const std::string& native = place.native;
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
    if (S_ISDIR(info.st_mode)) return Fail(kErrorAccessDenied);
    if (posix::IsReadOnlyFile(info) || posix::IsRunningImage(info)) return Fail(kErrorAccessDenied);
    if (::unlink(native.c_str()) != 0) return FailWithErrno(errno, native, kErrorAlreadyExists);
    place.folder->byUpperCase.erase(place.upper);
    return true;
  }

 private:
  // Where a relative name lives: its folder, its upper-case form and its
  // Linux path (the existing spelling when there is one).
  struct Place {
    FolderNames* folder = nullptr;
    std::wstring upper;
    std::string native;
  };

  // False (error 3) when a folder on the way does not exist.
  bool Locate(const std::wstring& relative, Place& place) {
    std::wstring name;
    place.folder = ParentOf(relative, name);
    if (place.folder == nullptr) return Fail(kErrorPathNotFound);
    place.upper = posix::UpperCaseName(name);
    place.native = place.folder->native + "/" + SpellingIn(*place.folder, place.upper, name);
    return true;
  }

  // The folder that holds the last component of `relative` (returned in
  // `name`), or null when a folder on the way does not exist.
  FolderNames* ParentOf(const std::wstring& relative, std::wstring& name) {
    const size_t slash = relative.rfind(L'\\');
    name = slash == std::wstring::npos ? relative : relative.substr(slash + 1);
    return FolderAt(slash == std::wstring::npos ? std::wstring() : relative.substr(0, slash));
  }

  FolderNames* FolderAt(const std::wstring& relative) {
    const std::wstring key = posix::UpperCaseName(relative);
    if (const auto found = m_folders.find(key); found != m_folders.end()) return &found->second;
    std::wstring name;
    FolderNames* parent = ParentOf(relative, name);
    if (parent == nullptr) return nullptr;
    const std::wstring upper = posix::UpperCaseName(name);
    if (parent->byUpperCase.find(upper) == parent->byUpperCase.end()) return nullptr;
    FolderNames folder;
    folder.native = parent->native + "/" + SpellingIn(*parent, upper, name);
    if (!List(folder)) return nullptr;
    return &(m_folders[key] = std::move(folder));
  }

  // Reads the names of a folder that existed before this object, once.
  bool List(FolderNames& folder) {
    DIR* dir = ::opendir(folder.native.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view entryName = entry->d_name;
      if (entryName == "." || entryName == "..") continue;
      const std::wstring upper = posix::UpperCaseName(posix::WideFromUtf8(std::string(entryName)));
      const auto [at, added] = folder.byUpperCase.emplace(upper, std::string(entryName));
      if (!added) at->second.clear();
    }
    ::closedir(dir);
    return true;
  }

  // The spelling on disk of a name looked up by its upper-case form: the
  // existing one when unique, otherwise the name as given.
  static std::string SpellingIn(FolderNames& folder, const std::wstring& upper, const std::wstring& name) {
    const auto known = folder.byUpperCase.find(upper);
    if (known == folder.byUpperCase.end() || known->second.empty()) return posix::Utf8FromWide(name);
    return known->second;
  }

  std::unordered_map<std::wstring, FolderNames> m_folders;
};

}  // namespace

std::unique_ptr<TreeWriter> TreeWriter::Open(const std::wstring& folder) {
  return std::make_unique<PosixTreeWriter>(folder);
}

}  // namespace os
