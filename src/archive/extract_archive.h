// Unpacks a whole zip archive into a folder, entry by entry in central
// directory order. Nothing stops it: each entry is tried once and a failed
// one is logged and counted.
#pragma once
#include <string>
#include <vector>

// `destination` ends with a backslash and is created (one level) if missing;
// missing folders below it are created for every entry. Entry names that
// would leave the destination are refused. Returns the number of entries
// that failed, or -1 when the archive cannot be opened or is not a zip (then
// nothing is created or logged). When `extractedPaths` is given, it receives
// the full path of every entry, as the entry names it.
int ExtractArchive(const std::wstring& archive, const std::wstring& destination,
                   std::vector<std::wstring>* extractedPaths = nullptr);
