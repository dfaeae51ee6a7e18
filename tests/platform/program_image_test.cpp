// Program images recognised by their bytes: the PE32 reader and the ELF
// reader against small hand-made images and their damaged variants, then the
// platform's rule for files (a program this system can start, or not).
#include "platform/program_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "support/temp_drive_root.h"
#include "test_child_program.h"
#include "windows_file_helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the value little-endian, lowest byte first, into size bytes. For example, Put(b, 0x3C,
// 0x80, 4) stores 80 00 00 00. There is no bounds check: offset + size must lie inside bytes.
void Put(Bytes& bytes, size_t offset, uint64_t value, unsigned size) {
  for (unsigned i = 0; i < size; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A PE32 i386 GUI program: headers in the first 0x200 bytes, one section of
// 0x200 bytes of raw data behind them.
constexpr size_t kNt = 0x80;
// 0x80 + 24 = 0x98: the 4-byte signature and the 20-byte file header come before the optional
// header. Then 0x98 + 0xE0 = 0x178 is where the single section header starts.
constexpr size_t kOptional = kNt + 24;
constexpr size_t kSection = kOptional + 0xE0;
Bytes SmallPe() {
  // The section's raw data runs from 0x200 to 0x400, exactly the file's end. That is why CutShort,
  // cut to 0x300, makes it overrun.
  Bytes pe(0x400, 0);
  pe[0] = 'M';
  pe[1] = 'Z';
  // The offset field at 0x3C points the reader at the PE header at kNt.
  Put(pe, 0x3C, kNt, 4);
  Put(pe, kNt, 0x00004550, 4);     // "PE\0\0"
  Put(pe, kNt + 4, 0x14C, 2);      // i386
  Put(pe, kNt + 6, 1, 2);          // one section
  Put(pe, kNt + 20, 0xE0, 2);      // the usual PE32 optional header size
  Put(pe, kNt + 22, 0x0102, 2);    // executable image, 32-bit machine
  Put(pe, kOptional, 0x10B, 2);    // PE32
  Put(pe, kOptional + 68, 2, 2);   // Windows GUI
  Put(pe, kSection + 16, 0x200, 4);  // SizeOfRawData
  Put(pe, kSection + 20, 0x200, 4);  // PointerToRawData
  return pe;
}

struct ImageCase {
  const char* label;
  std::function<Bytes()> make;
  // The expected fault text is compared in full.
  const wchar_t* fault;  // null: a program image
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.label; }

// Takes the bytes by value, so each case edits its own copy of SmallPe and the others are
// unaffected.
Bytes Changed(Bytes bytes, size_t offset, uint64_t value, unsigned size) {
  Put(bytes, offset, value, size);
  return bytes;
}

Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

const std::string kHtmlPage = "<!DOCTYPE html><html><head><title>404</title></head><body>Not found</body></html>";

class PeImageTest : public ::testing::TestWithParam<ImageCase> {};

// Reads the case's image as a file's head would be given, and compares the verdict.
void ExpectVerdict(const wchar_t* (*reader)(std::span<const uint8_t>, uint64_t), const ImageCase& c) {
  const Bytes image = c.make();
  // The reader gets at most kProgramHeadBytes bytes, as it would from a file's head, plus the full
  // file size. Data past the head, such as the section's raw bytes, must therefore be judged from
  // offsets against the size. CutShort's 0x300 bytes fail on size alone.
  const std::span<const uint8_t> head(image.data(), std::min(image.size(), os::kProgramHeadBytes));
  const wchar_t* fault = reader(head, image.size());
  if (c.fault == nullptr) {
    EXPECT_EQ(fault, nullptr) << fault;
  } else {
    ASSERT_NE(fault, nullptr);
    // Messages are compared exactly, so rewording a fault in a reader breaks these cases.
    EXPECT_EQ(std::wstring(fault), c.fault);
  }
}

TEST_P(PeImageTest, RecognisesAWindowsGuiProgramAndNamesWhatIsWrong) {
  ExpectVerdict(os::Pe32GuiImageFault, GetParam());
}

// Each case changes one field. Dll sets 0x2102, that is 0x0102 plus the 0x2000 bit, and ObjectFile
// sets 0x0100, which drops the 0x0002 bit. SectionOffsetWraps puts the raw data at 0xFFFFFF00, so
// that offset plus 0x200 needs more than 32 bits. In SectionTablePastTheHead, 0x7000 headers of 40
// bytes reach far beyond the head.
INSTANTIATE_TEST_SUITE_P(
    Images, PeImageTest,
    ::testing::Values(
        ImageCase{"GuiProgram", SmallPe, nullptr},
        ImageCase{"SectionWithoutRawData", [] { return Changed(SmallPe(), kSection + 16, 0, 4); }, nullptr},
        ImageCase{"Empty", [] { return Bytes(); }, L"no MZ signature"},
        ImageCase{"HtmlPage", [] { return Text(kHtmlPage); }, L"no MZ signature"},
        ImageCase{"ShortMz", [] { return Text("MZ"); }, L"no MZ signature"},
        ImageCase{"OffsetIntoTheDosHeader", [] { return Changed(SmallPe(), 0x3C, 0x20, 4); },
                  L"PE header offset out of range"},
        ImageCase{"OffsetPastTheEnd", [] { return Changed(SmallPe(), 0x3C, 0x3F0, 4); },
                  L"PE header offset out of range"},
        ImageCase{"OffsetHuge", [] { return Changed(SmallPe(), 0x3C, 0xFFFFFFF0u, 4); },
                  L"PE header offset out of range"},
        ImageCase{"NoPeSignature", [] { return Changed(SmallPe(), kNt, 0x00004E45, 4); }, L"no PE signature"},
        ImageCase{"Amd64", [] { return Changed(SmallPe(), kNt + 4, 0x8664, 2); }, L"not an i386 image"},
        ImageCase{"ObjectFile", [] { return Changed(SmallPe(), kNt + 22, 0x0100, 2); }, L"not an executable image"},
        ImageCase{"Dll", [] { return Changed(SmallPe(), kNt + 22, 0x2102, 2); }, L"a DLL, not a program"},
        ImageCase{"Pe32Plus", [] { return Changed(SmallPe(), kOptional, 0x20B, 2); }, L"no PE32 optional header"},
        ImageCase{"OptionalHeaderTooShort", [] { return Changed(SmallPe(), kNt + 20, 0x40, 2); },
                  L"optional header too short"},
        ImageCase{"ConsoleProgram", [] { return Changed(SmallPe(), kOptional + 68, 3, 2); },
                  L"not a Windows GUI program"},
        ImageCase{"NoSections", [] { return Changed(SmallPe(), kNt + 6, 0, 2); }, L"section table out of range"},
        ImageCase{"SectionTablePastTheHead", [] { return Changed(SmallPe(), kNt + 6, 0x7000, 2); },
                  L"section table out of range"},
        ImageCase{"CutShort", [] { return Cut(SmallPe(), 0x300); }, L"section data past the end of the file"},
        ImageCase{"SectionOffsetWraps", [] { return Changed(SmallPe(), kSection + 20, 0xFFFFFF00u, 4); },
                  L"section data past the end of the file"}),
    [](const auto& info) { return std::string(info.param.label); });

// An ELF executable of either class and byte order with one loadable segment
// that covers the first 0x200 bytes, and a table of four section headers
// after it that ends the file.
Bytes SmallElf(bool wide, bool bigEndian) {
  // A section header is 64 bytes for ELF64 and 40 for ELF32, so the file is 0x300 or 0x2A0 bytes.
  const size_t sectionEntry = wide ? 64 : 40;
  Bytes elf(0x200 + 4 * sectionEntry, 0);
  // Byte i of the value goes to position i for little-endian and to position size - 1 - i for
  // big-endian, so the most significant byte comes first.
  const auto put = [&](size_t offset, uint64_t value, unsigned size) {
    for (unsigned i = 0; i < size; ++i) {
      elf[offset + (bigEndian ? size - 1 - i : i)] = static_cast<uint8_t>(value >> (8 * i));
    }
  };
  elf[0] = 0x7F;
  elf[1] = 'E';
  elf[2] = 'L';
  elf[3] = 'F';
  // These are the ELF identification bytes: class 1 for 32-bit or 2 for 64-bit, data 1 for
  // little-endian or 2 for big-endian, and version 1.
  elf[4] = wide ? 2 : 1;
  elf[5] = bigEndian ? 2 : 1;
  elf[6] = 1;
  put(16, 2, 2);  // ET_EXEC
  // The program header table starts directly after the ELF header, which is 64 bytes for ELF64 and
  // 52 for ELF32.
  const size_t phoff = wide ? 64 : 52;
  if (wide) {
    put(32, phoff, 8);
    // Sets the program header entry size to 56 and the entry count to 1.
    put(54, 56, 2);
    put(56, 1, 2);
    put(phoff, 1, 4);        // PT_LOAD
    put(phoff + 8, 0, 8);    // p_offset
    put(phoff + 32, 0x200, 8);  // p_filesz
    // The section header table starts at 0x200, right after the segment. With four entries it ends
    // exactly at the file's end.
    put(40, 0x200, 8);          // e_shoff
    put(58, sectionEntry, 2);
    put(60, 4, 2);
  } else {
    // The ELF32 counterparts sit at their own offsets, with a 32-byte program header entry size at
    // 42.
    put(28, phoff, 4);
    put(42, 32, 2);
    put(44, 1, 2);
    put(phoff, 1, 4);
    put(phoff + 4, 0, 4);
    put(phoff + 16, 0x200, 4);
    put(32, 0x200, 4);
    put(46, sectionEntry, 2);
    put(48, 4, 2);
  }
  return elf;
}

Bytes Elf64() { return SmallElf(true, false); }

class ElfImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ElfImageTest, RecognisesAnElfProgramAndNamesWhatIsWrong) { ExpectVerdict(os::ElfImageFault, GetParam()); }

// Stripped clears the section header offset and cuts the file to 0x200, and it must still pass.
// CutInTheSectionHeaders leaves room for three of the four 64-byte headers. SegmentOffsetWraps
// sets p_offset (64 + 8) to 2^64 - 9, so adding 0x200 overflows 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Images, ElfImageTest,
    ::testing::Values(
        ImageCase{"Elf64", Elf64, nullptr},
        ImageCase{"Elf32", [] { return SmallElf(false, false); }, nullptr},
        ImageCase{"Elf64BigEndian", [] { return SmallElf(true, true); }, nullptr},
        ImageCase{"Elf32BigEndian", [] { return SmallElf(false, true); }, nullptr},
        ImageCase{"PositionIndependent", [] { return Changed(Elf64(), 16, 3, 2); }, nullptr},
        ImageCase{"Empty", [] { return Bytes(); }, L"no ELF signature"},
        ImageCase{"HtmlPage", [] { return Text(kHtmlPage); }, L"no ELF signature"},
        ImageCase{"WindowsProgram", SmallPe, L"no ELF signature"},
        ImageCase{"UnknownClass", [] { return Changed(Elf64(), 4, 3, 1); }, L"unknown ELF class or byte order"},
        ImageCase{"HeaderCutShort", [] { return Cut(Elf64(), 40); }, L"ELF header cut short"},
        ImageCase{"RelocatableObject", [] { return Changed(Elf64(), 16, 1, 2); },
                  L"not an ELF executable"},
        ImageCase{"NoProgramHeaders", [] { return Changed(Elf64(), 56, 0, 2); }, L"program headers out of range"},
        ImageCase{"ProgramHeadersPastTheHead", [] { return Changed(Elf64(), 32, 0x1000, 8); },
                  L"program headers out of range"},
        ImageCase{"ProgramHeaderEntryTooSmall", [] { return Changed(Elf64(), 54, 8, 2); },
                  L"program headers out of range"},
        ImageCase{"Stripped", [] { return Cut(Changed(Elf64(), 40, 0, 8), 0x200); }, nullptr},
        ImageCase{"CutInTheSegment", [] { return Cut(Elf64(), 0x100); }, L"segment data past the end of the file"},
        ImageCase{"CutInTheSectionHeaders", [] { return Cut(Elf64(), 0x200 + 3 * 64); },
                  L"section headers past the end of the file"},
        ImageCase{"Elf32CutInTheSectionHeaders", [] { return Cut(SmallElf(false, false), 0x200 + 40); },
                  L"section headers past the end of the file"},
        ImageCase{"SegmentOffsetWraps", [] { return Changed(Elf64(), 64 + 8, ~uint64_t{0} - 8, 8); },
                  L"segment data past the end of the file"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- the platform's rule for files

struct FileCase {
  const char* label;
  // The file's bytes from the bytes of a program this system runs; nothing:
  // no file at all.
  std::function<std::optional<std::string>(const std::string& program)> make;
  // The error GetLastError must give after a refusal; it is not checked for runnable files.
  uint32_t error;  // 0: runnable
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.label; }

class RunnableProgramFileTest : public DriveRootTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(RunnableProgramFileTest, IsAProgramThisSystemStartsOrSaysWhyNot) {
  // The program the test framework starts as a child, which is surely runnable here, is the base
  // from which every case builds its bytes.
  const std::string program = ReadFileBytes(test_child::Binary());
  ASSERT_FALSE(program.empty());
  const std::wstring path = L"C:\\Downloads\\launch.exe";
  std::filesystem::create_directories(m_drives.Native(L"C:\\Downloads"));
  // When make returns nothing, no file is written, which produces the Missing case.
  if (const auto bytes = GetParam().make(program)) {
    ASSERT_TRUE(windows_files::Write(path, *bytes));
  }

  // Success is set first, so a refusal proves that IsRunnableProgramFile set the error itself.
  os::SetLastError(os::kErrorSuccess);
  std::wstring reason;
  const bool runnable = os::IsRunnableProgramFile(path, &reason);
  if (GetParam().error == 0) {
    EXPECT_TRUE(runnable) << std::string(reason.begin(), reason.end());
  } else {
    EXPECT_FALSE(runnable);
    EXPECT_EQ(os::GetLastError(), GetParam().error);
    // A refusal must come with a reason as well as an error code.
    EXPECT_FALSE(reason.empty());
  }
}

#ifndef _WIN32
// Returns a copy with one byte replaced.
std::string WithByte(std::string bytes, size_t offset, char value) {
  bytes[offset] = value;
  return bytes;
}
#endif

std::vector<FileCase> FileCases() {
  // The list is built at run time because two cases exist only on posix. ProgramCutToItsHead keeps
  // just the first 4096 bytes.
  std::vector<FileCase> cases{
      FileCase{"Program", [](const std::string& p) { return p; }, 0},
      FileCase{"Empty", [](const std::string&) { return std::string(); }, os::kErrorBadExeFormat},
      FileCase{"HtmlPage", [](const std::string&) { return kHtmlPage; }, os::kErrorBadExeFormat},
      FileCase{"RandomBytes",
               [](const std::string&) {
                 std::string bytes(5000, '\0');
                 uint32_t state = 12345;
                 // A linear congruential step from the fixed seed 12345, keeping the top byte of
                 // the state, gives the same 5000 bytes on every run.
                 for (char& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
                 return bytes;
               },
               os::kErrorBadExeFormat},
      FileCase{"ProgramCutShort", [](const std::string& p) { return p.substr(0, p.size() / 2); },
               os::kErrorBadExeFormat},
      FileCase{"ProgramCutToItsHead", [](const std::string& p) { return p.substr(0, 4096); },
               os::kErrorBadExeFormat},
      FileCase{"Missing", [](const std::string&) { return std::nullopt; }, os::kErrorFileNotFound}};
#ifndef _WIN32
  // On posix a script starting with a #! line counts as runnable.
  cases.push_back(FileCase{"Script", [](const std::string&) { return std::string("#!/bin/sh\nexit 0\n"); }, 0});
  // The ELF header's machine field (e_machine) of another processor.
  cases.push_back(FileCase{"ProgramForAnotherMachine",
                           [](const std::string& p) { return WithByte(p, 18, static_cast<char>(p[18] + 1)); },
                           os::kErrorBadExeFormat});
#endif
  return cases;
}

// FileCases runs once, when the suite is registered.
INSTANTIATE_TEST_SUITE_P(Files, RunnableProgramFileTest, ::testing::ValuesIn(FileCases()),
                         [](const auto& info) { return std::string(info.param.label); });

class ProgramFolderTest : public DriveRootTest {};

TEST_F(ProgramFolderTest, IsNoProgram) {
  std::filesystem::create_directories(m_drives.Native(L"C:\\launch.exe"));
  EXPECT_FALSE(os::IsRunnableProgramFile(L"C:\\launch.exe"));
  // A folder with a program's name is refused with kErrorAccessDenied rather than a format error.
  EXPECT_EQ(os::GetLastError(), os::kErrorAccessDenied);
}

}  // namespace
