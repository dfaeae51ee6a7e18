// The diagnostic log "launchlog.txt" in the install folder: UTF-16LE with a
// byte order mark, one time-stamped line per call, safe from any thread.
#pragma once
#include <string>

// Appends "[YYYY-MM-DD hh:mm:ss]" + message + LF. A file that cannot be
// opened drops the line.
void WriteLog(std::wstring message);
// printf-style convenience: WriteLog(FormatWide(format, ...)).
void WriteLogF(const wchar_t* format, ...);
// While one lives, lines go to the file opened once rather than each line
// opening, appending to and closing it: for a burst of lines, such as one
// for each entry of an archive being unpacked. Each line still reaches the
// file as it is written, in one append.
class LogFileHold {
 public:
  LogFileHold();
  ~LogFileHold();
  LogFileHold(const LogFileHold&) = delete;
  LogFileHold& operator=(const LogFileHold&) = delete;
};
// Once per start, before the first line: creates the file with its byte order
// mark, and empties it when it has grown past 1 MiB.
void PrepareLogFile();
