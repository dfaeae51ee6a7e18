/*
 * Checks a file's leading bytes for a 32-bit i386 Windows GUI image or an ELF executable, and
 * returns a short text for the first problem found, or null when every check passes. Header fields
 * are read from `head`, while the data ranges they name are checked against fileSize, so that data
 * may lie past the end of head. Each range is tested with Has before FieldReader reads it.
 */
#include "platform/program_image.h"

namespace os {

namespace {

// Reads unsigned fields of a given byte order from a byte range; a field that
// does not fit reads as absent.
class FieldReader {
 public:
  FieldReader(std::span<const uint8_t> bytes, bool bigEndian) : m_bytes(bytes), m_bBigEndian(bigEndian) {}

  // Compares size with what remains after offset instead of adding the two, so no sum can
  // overflow: with 100 bytes, Has(96, 8) fails because 8 > 4.
  bool Has(uint64_t offset, uint64_t size) const {
    return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
  }
  // Builds the value most significant byte first, taking bytes from the front for big-endian and
  // from the back otherwise, so little-endian 4D 5A reads as 0x5A4D. It checks no bounds.
  uint64_t Read(uint64_t offset, unsigned size) const {
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) {
      const uint64_t byte = m_bytes[offset + (m_bBigEndian ? i : size - 1 - i)];
      value = (value << 8) | byte;
    }
    return value;
  }
  uint64_t U16(uint64_t offset) const { return Read(offset, 2); }
  uint64_t U32(uint64_t offset) const { return Read(offset, 4); }
  uint64_t U64(uint64_t offset) const { return Read(offset, 8); }

 private:
  std::span<const uint8_t> m_bytes;
  bool m_bBigEndian;
};

// A range of `size` bytes from `offset` lies in a file of `fileSize` bytes.
bool InsideFile(uint64_t offset, uint64_t size, uint64_t fileSize) {
  // The same overflow-free test as FieldReader::Has, made against the whole file.
  return offset <= fileSize && size <= fileSize - offset;
}

// The PE format's fields (winnt.h): offsets from the start of the NT headers.
constexpr uint64_t kDosHeaderSize = 0x40;
constexpr uint64_t kLfanewOffset = 0x3C;
constexpr uint64_t kFileHeaderOffset = 4;
constexpr uint64_t kOptionalHeaderOffset = 24;
constexpr uint64_t kPe32OptionalHeaderMinimum = 96;  // through NumberOfRvaAndSizes
constexpr uint64_t kSubsystemOffset = 68;            // in the optional header
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kMachineI386 = 0x14C;
constexpr uint64_t kPe32Magic = 0x10B;
constexpr uint64_t kSubsystemWindowsGui = 2;
constexpr uint64_t kCharacteristicExecutable = 0x0002;
constexpr uint64_t kCharacteristicDll = 0x2000;

}  // namespace

const wchar_t* Pe32GuiImageFault(std::span<const uint8_t> head, uint64_t fileSize) {
  const FieldReader pe(head, false);
  if (!pe.Has(0, kDosHeaderSize) || head[0] != 'M' || head[1] != 'Z') return L"no MZ signature";
  const uint64_t nt = pe.U32(kLfanewOffset);
  // This range covers the signature, the file header and 96 optional-header bytes, enough to reach
  // the subsystem at 68; an offset inside the DOS header fails.
  if (nt < kDosHeaderSize || !pe.Has(nt, kOptionalHeaderOffset + kPe32OptionalHeaderMinimum)) {
    return L"PE header offset out of range";
  }
  if (pe.U32(nt) != 0x00004550) return L"no PE signature";  // "PE\0\0"
  const uint64_t file = nt + kFileHeaderOffset;
  if (pe.U16(file) != kMachineI386) return L"not an i386 image";
  const uint64_t sections = pe.U16(file + 2);
  const uint64_t optionalSize = pe.U16(file + 16);
  const uint64_t characteristics = pe.U16(file + 18);
  if ((characteristics & kCharacteristicExecutable) == 0) return L"not an executable image";
  if ((characteristics & kCharacteristicDll) != 0) return L"a DLL, not a program";
  const uint64_t optional = nt + kOptionalHeaderOffset;
  if (pe.U16(optional) != kPe32Magic) return L"no PE32 optional header";
  if (optionalSize < kPe32OptionalHeaderMinimum) return L"optional header too short";
  if (pe.U16(optional + kSubsystemOffset) != kSubsystemWindowsGui) return L"not a Windows GUI program";
  // The section table starts where the stated optional-header size ends, which may be past the 96
  // bytes checked above, so the table gets its own Has test.
  const uint64_t table = optional + optionalSize;
  if (sections == 0 || !pe.Has(table, sections * kSectionHeaderSize)) return L"section table out of range";
  for (uint64_t i = 0; i < sections; ++i) {
    const uint64_t section = table + i * kSectionHeaderSize;
    // The raw data size is at 16 and its file offset at 20; a section with no raw data has nothing
    // to check.
    const uint64_t rawSize = pe.U32(section + 16);
    const uint64_t rawOffset = pe.U32(section + 20);
    if (rawSize != 0 && !InsideFile(rawOffset, rawSize, fileSize)) return L"section data past the end of the file";
  }
  return nullptr;
}

const wchar_t* ElfImageFault(std::span<const uint8_t> head, uint64_t fileSize) {
  if (head.size() < 4 || head[0] != 0x7F || head[1] != 'E' || head[2] != 'L' || head[3] != 'F') {
    return L"no ELF signature";
  }
  // Byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order (1 little, 2 big).
  if (head.size() < 6 || (head[4] != 1 && head[4] != 2) || (head[5] != 1 && head[5] != 2)) {
    return L"unknown ELF class or byte order";
  }
  const bool wide = head[4] == 2;
  const FieldReader elf(head, head[5] == 2);
  if (!elf.Has(0, wide ? 64 : 52)) return L"ELF header cut short";
  const uint64_t type = elf.U16(16);
  if (type != 2 && type != 3) return L"not an ELF executable";
  const uint64_t phoff = wide ? elf.U64(32) : elf.U32(28);
  const uint64_t phentsize = elf.U16(wide ? 54 : 42);
  const uint64_t phnum = elf.U16(wide ? 56 : 44);
  const uint64_t minimumEntry = wide ? 56 : 32;
  // Entries of at least the standard size, 32 or 56 bytes, keep the offset and size reads below
  // inside the checked table.
  if (phnum == 0 || phentsize < minimumEntry || !elf.Has(phoff, phnum * phentsize)) {
    return L"program headers out of range";
  }
  for (uint64_t i = 0; i < phnum; ++i) {
    const uint64_t entry = phoff + i * phentsize;
    if (elf.U32(entry) != 1) continue;  // PT_LOAD only
    const uint64_t offset = wide ? elf.U64(entry + 8) : elf.U32(entry + 4);
    // This is the segment's size in the file, since only the bytes stored in the file must lie
    // within it.
    const uint64_t size = wide ? elf.U64(entry + 32) : elf.U32(entry + 16);
    if (!InsideFile(offset, size, fileSize)) return L"segment data past the end of the file";
  }
  // Linkers write the section headers last: a file cut anywhere loses them.
  const uint64_t shoff = wide ? elf.U64(40) : elf.U32(32);
  const uint64_t shentsize = elf.U16(wide ? 58 : 46);
  const uint64_t shnum = elf.U16(wide ? 60 : 48);
  // A zero offset means the file has no section headers, and it passes.
  if (shoff != 0 && !InsideFile(shoff, shentsize * shnum, fileSize)) {
    return L"section headers past the end of the file";
  }
  return nullptr;
}

}  // namespace os
