// Copying one file's contents into another as Windows CopyFile does: the
// bytes, the attributes and the last write time travel with the copy.
#pragma once
#include <string>

namespace os::posix {

// Copies `from` into `to`. With `exclusive` the copy fails (EEXIST) when `to`
// exists; otherwise an existing `to` is truncated and rewritten. A target
// created here is removed again when the copy fails. Returns 0 or an errno value.
int CopyFileContents(const std::string& from, const std::string& to, bool exclusive);

}  // namespace os::posix
