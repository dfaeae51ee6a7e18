// Windows file attributes kept on a Linux file system. Read-only is the
// missing owner-write permission of a file, so other programs see it too;
// hidden, system and archive (and read-only of a folder, which must not stop
// anyone creating files in it) live in the extended attribute
// "user.zn.attributes". Where the file system has no user extended
// attributes only the read-only and folder bits are kept.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace os::posix {

// The attribute bits of the entry, from its lstat information.
uint32_t ReadAttributes(const std::string& nativePath, const struct stat& linkInfo);

// A regular file carrying the read-only attribute. The check is ours because
// permission bits do not stop the superuser.
bool IsReadOnlyFile(const struct stat& info);

// Stores the read-only, hidden, system and archive bits of `attributes`;
// returns 0 or an errno value.
int WriteAttributes(const std::string& nativePath, uint32_t attributes);

// The same for a regular file open for writing, without a path: the stored
// bits are written only when they differ from what the file holds (nothing
// is read for a file this process has just created: it holds none), and the
// read-only bit is given or taken through the permissions. Returns 0 or an
// errno value.
int WriteAttributes(int fd, uint32_t attributes, bool createdNow);

// Gives the file open as `to` the stored attributes of the file open as `from`.
void CopyStoredAttributes(int fromFd, int toFd);

// The creation time recorded by SetFileTime (Linux cannot set a birth time).
std::optional<uint64_t> StoredCreationTime(const std::string& nativePath);
int StoreCreationTime(const std::string& nativePath, uint64_t fileTime);
// The same for a file open for writing (and still writable).
int StoreCreationTime(int fd, uint64_t fileTime);

}  // namespace os::posix
