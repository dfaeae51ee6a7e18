// The launcher's version files: an INI file with one [VERSION] section, read
// on the other end by the system's profile-string reader. Plain ASCII content
// is written as is; anything else as UTF-16LE with a byte order mark, the one
// encoding that reader decodes the same way under every code page.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "config/version_signature.h"

using VersionKeys = std::vector<std::pair<std::string, std::string>>;

// The file's bytes, CR LF line ends; keys and values are UTF-8.
std::string VersionFileBytes(const VersionKeys& keys);

// Appends the Signature key: `secretKey`'s signature of the keys' canonical
// text for the file's role (config/version_signature.h). The values must be
// faithful (below), so the launcher reads back what was signed.
void AppendSignature(VersionKeys& keys, VersionFileRole role, const std::string& secretKey);

// True when the reader gives back exactly `value` (UTF-8): no line breaks, no
// blanks at either end (trimmed), no surrounding quotes (removed) and at most
// 259 UTF-16 units (cut). Otherwise `why` says what is wrong.
bool IsFaithfulIniValue(const std::string& value, std::string& why);
