#include "archive/zip_attributes.h"

#include "platform/files.h"

namespace {

constexpr uint32_t kDosReadOnly = 0x1;
constexpr uint32_t kDosHidden = 0x2;
constexpr uint32_t kDosSystem = 0x4;
constexpr uint32_t kDosDirectory = 0x10;
constexpr uint32_t kDosArchive = 0x20;
constexpr uint32_t kUnixDirectoryType = 0x40000000;  // S_IFDIR << 16
constexpr uint32_t kUnixOwnerWrite = 0x00800000;     // S_IWUSR << 16

}  // namespace

uint32_t ZipEntryAttributes(uint32_t external) {
  uint32_t attributes = os::kFileAttributeNormal;
  if ((external & kUnixDirectoryType) || (external & kDosDirectory)) {
    attributes |= os::kFileAttributeDirectory;
  }
  if (external & kDosArchive) attributes |= os::kFileAttributeArchive;
  if (external & kDosHidden) attributes |= os::kFileAttributeHidden;
  if (external & kDosSystem) attributes |= os::kFileAttributeSystem;
  // Archives made on Windows carry no Unix permissions: their files come out
  // read-only, which extraction clears again afterwards.
  if (!(external & kUnixOwnerWrite) || (external & kDosReadOnly)) {
    attributes |= os::kFileAttributeReadonly;
  }
  return attributes;
}
