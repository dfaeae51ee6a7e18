// Recognising program files by their bytes, before one is trusted to replace
// the installed launcher or is started.
//
// The readers of the two image formats are plain code over bytes, the same on
// every backend: a Windows program is a PE32 image for i386 with the Windows
// GUI subsystem; the posix backend runs ELF programs (and "#!" scripts). Both
// readers also check that every part of the image that the loader maps from
// the file lies inside the file, so a download cut short is not a program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace os {

// How many bytes from the start of a file the readers need at most: the
// headers of a program lie in its first page.
inline constexpr size_t kProgramHeadBytes = 4096;

// Why `head` (the first min(fileSize, kProgramHeadBytes) bytes of a file of
// `fileSize` bytes) is not a PE32 i386 GUI program image, or null when it is
// one: "MZ", a PE header offset (e_lfanew) with the whole PE header behind
// it in `head`, "PE\0\0", machine 0x14C, an executable image that is no DLL,
// optional header magic 0x10B, subsystem 2, and the raw data of every
// section inside the file.
const wchar_t* Pe32GuiImageFault(std::span<const uint8_t> head, uint64_t fileSize);

// The same for an ELF executable (or position-independent executable) of
// either class and byte order: a complete ELF header, the program headers in
// `head`, the file part of every loadable segment inside the file, and the
// section headers, when there are any, inside the file (linkers write them
// last, so they show a file cut short even where no segment is cut).
const wchar_t* ElfImageFault(std::span<const uint8_t> head, uint64_t fileSize);

// Whether the file at `path` is a program this system can start. Windows: a
// PE32 i386 GUI image (Pe32GuiImageFault). posix: an ELF image for this
// machine (ElfImageFault, the class, byte order and machine of the running
// program) or a file that starts with "#!". On false the last error is 193
// (not a program), 2 or 3 (missing) or 5 (a folder, or unreadable), and
// `reason`, when given, says why in words for the log.
bool IsRunnableProgramFile(const std::wstring& path, std::wstring* reason = nullptr);

}  // namespace os
