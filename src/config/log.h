// The diagnostic log "launchlog.txt" in the install folder: UTF-16LE with a
// byte order mark, one time-stamped line per call, safe from any thread.
#pragma once
#include <string>

// Appends "[YYYY-MM-DD hh:mm:ss]" + message + LF. A file that cannot be
// opened drops the line.
void WriteLog(std::wstring message);
// printf-style convenience: WriteLog(FormatWide(format, ...)).
void WriteLogF(const wchar_t* format, ...);
// Once per start, before the first line: creates the file with its byte order
// mark, and empties it when it has grown past 1 MiB.
void PrepareLogFile();
