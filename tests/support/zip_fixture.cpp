#include "support/zip_fixture.h"

#include <zip.h>

#include <stdexcept>

void WriteZip(const std::filesystem::path& path, const std::vector<ZipFixtureEntry>& entries) {
  zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) throw std::runtime_error("zipOpen64 failed");
  for (const ZipFixtureEntry& entry : entries) {
    zip_fileinfo info{};
    info.dosDate = entry.dosDateTime;
    info.external_fa = entry.externalAttributes;
    const int opened = zipOpenNewFileInZip4_64(
        zip, entry.name.c_str(), &info, entry.localExtra.data(),
        static_cast<uInt>(entry.localExtra.size()), nullptr, 0, nullptr,
        entry.deflate ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
        Z_DEFAULT_STRATEGY, nullptr, 0, /*versionMadeBy=*/(3 << 8) | 20, /*flagBase=*/0,
        /*zip64=*/0);
    if (opened != ZIP_OK) throw std::runtime_error("zipOpenNewFileInZip failed");
    if (!entry.data.empty() &&
        zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) !=
            ZIP_OK) {
      throw std::runtime_error("zipWriteInFileInZip failed");
    }
    zipCloseFileInZip(zip);
  }
  if (zipClose(zip, nullptr) != ZIP_OK) throw std::runtime_error("zipClose failed");
}

ZipFixtureEntry FolderEntry(const std::string& name) {
  ZipFixtureEntry entry;
  entry.name = name;
  entry.externalAttributes = 0x41ED0010;  // Unix folder rwxr-xr-x, DOS folder bit
  entry.deflate = false;
  return entry;
}

std::string ExtendedTimestampBlock(uint8_t flags, const std::vector<int32_t>& unixTimes) {
  std::string data(1, static_cast<char>(flags));
  for (int32_t time : unixTimes) {
    const auto value = static_cast<uint32_t>(time);
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<char>(value >> shift));
  }
  std::string block = "UT";
  block.push_back(static_cast<char>(data.size() & 0xFF));
  block.push_back(static_cast<char>(data.size() >> 8));
  return block + data;
}

size_t EntryDataOffset(const std::string& archive, const std::string& name) {
  for (size_t at = archive.find("PK\x03\x04"); at != std::string::npos;
       at = archive.find("PK\x03\x04", at + 4)) {
    const auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(archive[at + i])); };
    const size_t nameLength = byte(26) | byte(27) << 8;
    const size_t extraLength = byte(28) | byte(29) << 8;
    if (archive.compare(at + 30, nameLength, name) == 0) return at + 30 + nameLength + extraLength;
  }
  throw std::runtime_error("entry not found: " + name);
}
