// Filling one folder with new files and folders, as the unpacking of an
// archive does: CreateDirectoryW, CreateFileW (GENERIC_WRITE, no sharing,
// CREATE_ALWAYS, with attributes), WriteFile, SetFileTime on the open file,
// CloseHandle and DeleteFileW, each with a path relative to the folder.
//
// The Windows rules are those of the calls it stands for: an existing file
// is replaced, unless it is read-only or a folder (5) or a running program
// (32); a missing folder on the way is error 3; names compare without regard
// to letter case. A backend may remember what it has looked up below the
// folder for the object's lifetime (the posix one lists each folder once
// instead of searching it for every name), so nothing else may change the
// tree below the folder while the object lives. One thread uses an object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace os {

class TreeWriter;

// A file created by a TreeWriter, open for writing.
class TreeFile {
 public:
  virtual ~TreeFile() = default;
  // WriteFile: all of `size` bytes or false with the last error (112 when
  // the disk is full).
  virtual bool Write(const void* data, size_t size) = 0;
  // SetFileTime on the open file; a time of 0 is left as it is.
  virtual bool SetTimes(const FileTimes& times) = 0;
  // CloseHandle: false (with the last error) when data written earlier could
  // not be stored after all.
  virtual bool Close() = 0;
};

class TreeWriter {
 public:
  // `folder` is a Windows path that ends with a backslash.
  static std::unique_ptr<TreeWriter> Open(const std::wstring& folder);
  virtual ~TreeWriter() = default;

  // `relative` uses backslashes and holds no "." or ".." component.
  virtual bool CreateDirectoryW(const std::wstring& relative) = 0;
  // Null with the last error when the file cannot be created.
  virtual std::unique_ptr<TreeFile> CreateFileW(const std::wstring& relative, uint32_t attributes) = 0;
  virtual bool DeleteFileW(const std::wstring& relative) = 0;
};

}  // namespace os
