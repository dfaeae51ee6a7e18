// A game archive whose download was cut keeps its bytes, with a resume
// record beside them, for the next attempt or the next start to continue.
// The bytes belong to one archive of one version: what the game version file
// says of the archive (its version, size and hash) is the record's key, and a
// version file that offers anything else makes them worthless.
#pragma once
#include <string>

#include "download/resume_record.h"

// The key of the archive a game version file offers.
std::wstring GameArchiveResumeKey(const std::wstring& gameVersion, const std::wstring& size,
                                  const std::wstring& sha256);

// Whether the partial archive a record describes may stay for the archive
// now wanted (named `archiveName`, with `key`). When not, the partial file
// and its record go before the download starts afresh.
bool MayContinuePartialArchive(bool recordRead, const ResumeRecord& record, const std::wstring& archiveName,
                               const std::wstring& key);
