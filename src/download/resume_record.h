// What a partial download needs to be continued later: kept in a small file
// beside the partial file. It names that file, the address it came from, the
// owner's key (what the owner expects the finished file to be) and the
// server's validator (its ETag, else its Last-Modified date), which the next
// request sends back in If-Range so that the server adds the missing bytes
// only when its file is still the one the kept bytes came from.
#pragma once
#include <string>

struct ResumeRecord {
  std::wstring file;      // the partial file's name, without its folder
  std::wstring url;       // the address its bytes came from
  std::wstring key;       // the owner's description of the wanted file
  std::string validator;  // the server's validator, byte for byte
};

// False when there is no record or it is not one this program wrote whole.
bool ReadResumeRecord(const std::wstring& path, ResumeRecord& record);
// Written under a temporary name and moved over the old record in one
// replace-existing move, so a kill leaves the old record or the new one,
// never a mix. False (last error set) when it could not be written.
bool WriteResumeRecord(const std::wstring& path, const ResumeRecord& record);
// Removes the record and its temporary copy, if present.
void DeleteResumeRecord(const std::wstring& path);
