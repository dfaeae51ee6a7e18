/*
 * Keeps Windows attributes and a creation time on Linux entries. Hidden, system and archive, plus
 * read-only for folders, are stored as decimal text in user extended attributes; a file's
 * read-only bit is its missing owner-write permission. Reading treats a missing or malformed value
 * as no bits. Writes go through either a path or an open descriptor. A file system that does not
 * support extended attributes makes those writes quietly do nothing, so only the permission part
 * takes effect there.
 */
#include "platform/posix/emulated_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <charconv>
#include <functional>

#include "platform/files.h"

namespace os::posix {

namespace {

constexpr const char* kAttributesName = "user.zn.attributes";
constexpr const char* kCreationName = "user.zn.creation";
// Files leave read-only out of the stored bits because their permissions carry it; folders store
// it with the rest.
constexpr uint32_t kStoredFileBits = kFileAttributeHidden | kFileAttributeSystem | kFileAttributeArchive;
constexpr uint32_t kStoredFolderBits = kStoredFileBits | kFileAttributeReadonly;

// Either errno value means the file system offers no user extended attributes.
bool IsUnsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// Any getxattr failure, including a missing attribute or a value longer than the buffer, gives no
// value. Thirty-two bytes hold any 64-bit decimal number. The whole value must parse: "6" gives 6,
// but "6x" gives nothing.
std::optional<uint64_t> ReadNumber(const std::string& nativePath, const char* name) {
  char buffer[32] = {};
  const ssize_t length = ::getxattr(nativePath.c_str(), name, buffer, sizeof buffer);
  if (length <= 0) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(buffer, buffer + length, value);
  if (error != std::errc() || end != buffer + length) return std::nullopt;
  return value;
}

// user.* extended attributes need write permission even from the owner, so a
// read-only file is made writable for the time of the change.
int WithOwnerWrite(const std::string& nativePath, const std::function<int()>& change) {
  struct stat info {};
  if (::stat(nativePath.c_str(), &info) != 0) return errno;
  // Only regular files lacking owner write are changed; folders and other entries are left as they
  // are.
  const bool addWrite = S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
  // The mask keeps the permission bits together with the setuid, setgid and sticky bits, and drops
  // the file-type bits from st_mode.
  if (addWrite && ::chmod(nativePath.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0) return errno;
  const int result = change();
  if (addWrite) ::chmod(nativePath.c_str(), info.st_mode & 07777);
  return result;
}

// With `remove` the attribute is deleted, and an attribute that is already absent is not an error.
// Otherwise the value is written as decimal text, so 34 becomes "34".
int WriteNumber(const std::string& nativePath, const char* name, uint64_t value, bool remove) {
  return WithOwnerWrite(nativePath, [&]() -> int {
    if (remove) {
      if (::removexattr(nativePath.c_str(), name) != 0 && errno != ENODATA && !IsUnsupported(errno)) {
        return errno;
      }
      return 0;
    }
    const std::string text = std::to_string(value);
    if (::setxattr(nativePath.c_str(), name, text.data(), text.size(), 0) != 0 && !IsUnsupported(errno)) {
      return errno;
    }
    return 0;
  });
}

}  // namespace

bool IsReadOnlyFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

uint32_t ReadAttributes(const std::string& nativePath, const struct stat& linkInfo) {
  // Stored bits are never read for a link, and a link is reported as a reparse point. It is also a
  // folder when its target resolves to a directory.
  if (S_ISLNK(linkInfo.st_mode)) {
    // Links carry no user attributes on Linux; a link to a folder is a folder too.
    struct stat target {};
    const bool toFolder = ::stat(nativePath.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    return kFileAttributeReparsePoint | (toFolder ? kFileAttributeDirectory : 0);
  }
  const uint64_t stored = ReadNumber(nativePath, kAttributesName).value_or(0);
  if (S_ISDIR(linkInfo.st_mode)) {
    return kFileAttributeDirectory | (static_cast<uint32_t>(stored) & kStoredFolderBits);
  }
  uint32_t attributes = static_cast<uint32_t>(stored) & kStoredFileBits;
  if (IsReadOnlyFile(linkInfo)) attributes |= kFileAttributeReadonly;
  // Normal is reported only when no other bit is set. Example: stored hidden on a writable file
  // gives Hidden alone.
  return attributes == 0 ? kFileAttributeNormal : attributes;
}

int WriteAttributes(const std::string& nativePath, uint32_t attributes) {
  struct stat info {};
  if (::stat(nativePath.c_str(), &info) != 0) return errno;
  const bool folder = S_ISDIR(info.st_mode);
  const uint32_t stored = attributes & (folder ? kStoredFolderBits : kStoredFileBits);
  // A zero result removes the attribute rather than storing "0".
  if (const int error = WriteNumber(nativePath, kAttributesName, stored, stored == 0); error != 0) {
    return error;
  }
  // A folder's read-only bit lives only in the stored bits, so its permissions are never changed.
  if (folder) return 0;
  const mode_t permissions = info.st_mode & 07777;
  // Setting read-only clears all three write bits, but clearing it gives back only owner write.
  // Example: 0664 becomes 0444, and then 0644.
  const mode_t wanted = (attributes & kFileAttributeReadonly) != 0
                            ? permissions & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)
                            : permissions | S_IWUSR;
  // chmod runs only when the permissions actually change.
  if (wanted != permissions && ::chmod(nativePath.c_str(), wanted) != 0) return errno;
  return 0;
}

// Entries that are not regular files are skipped and count as success.
int WriteAttributes(int fd, uint32_t attributes, bool createdNow) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return 0;
  const uint32_t stored = attributes & kStoredFileBits;
  const std::string text = std::to_string(stored);
  // A file this process has just created holds no stored bits, so a write is needed only when any
  // bits are set.
  bool differs = stored != 0;
  if (!createdNow) {
    char buffer[32] = {};
    const ssize_t length = ::fgetxattr(fd, kAttributesName, buffer, sizeof buffer);
    // Compares the text, not a number. Example: stored 2 against an existing "2" means no write; a
    // missing attribute means a write only for nonzero bits.
    differs = length > 0 ? std::string(buffer, static_cast<size_t>(length)) != text : stored != 0;
  }
  if (differs) {
    const int result = stored == 0 ? ::fremovexattr(fd, kAttributesName)
                                   : ::fsetxattr(fd, kAttributesName, text.data(), text.size(), 0);
    // Removing an attribute that is absent, or failing on a file system without support, is not an
    // error.
    if (result != 0 && errno != ENODATA && !IsUnsupported(errno)) return errno;
  }
  const mode_t permissions = info.st_mode & 07777;
  const mode_t wanted = (attributes & kFileAttributeReadonly) != 0
                            ? permissions & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)
                            : permissions | S_IWUSR;
  if (wanted != permissions && ::fchmod(fd, wanted) != 0) return errno;
  return 0;
}

void CopyStoredAttributes(int fromFd, int toFd) {
  char buffer[32] = {};
  const ssize_t length = ::fgetxattr(fromFd, kAttributesName, buffer, sizeof buffer);
  // Copies the raw text only when the source has some; any error is ignored.
  if (length > 0) ::fsetxattr(toFd, kAttributesName, buffer, static_cast<size_t>(length), 0);
}

std::optional<uint64_t> StoredCreationTime(const std::string& nativePath) {
  return ReadNumber(nativePath, kCreationName);
}

// The path form runs through WithOwnerWrite, so a read-only file accepts the time. The descriptor
// form below has no such step.
int StoreCreationTime(const std::string& nativePath, uint64_t fileTime) {
  return WriteNumber(nativePath, kCreationName, fileTime, false);
}

int StoreCreationTime(int fd, uint64_t fileTime) {
  const std::string text = std::to_string(fileTime);
  // Without extended-attribute support the time is simply not recorded, and the call still
  // succeeds.
  if (::fsetxattr(fd, kCreationName, text.data(), text.size(), 0) != 0 && !IsUnsupported(errno)) return errno;
  return 0;
}

}  // namespace os::posix
