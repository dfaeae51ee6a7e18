// The Windows command-line rules, shared by every backend (command_line.h).
#include "platform/command_line.h"

#include "platform/special_folders.h"

namespace os {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

bool NeedsQuotes(const std::wstring& argument) {
  // An empty argument must be quoted, since "" is the only text that splits back into an empty
  // argument.
  return argument.empty() || argument.find_first_of(L" \t\"") != std::wstring::npos;
}

}  // namespace

std::wstring GetCommandLineParametersW() { return CommandLineParameters(GetCommandLineW()); }

std::wstring CommandLineParameters(const std::wstring& commandLine) {
  size_t at = 0;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    // The program token's quote cannot be escaped, and with no closing quote the whole line is the
    // token, so the parameters are empty. For example, "C:\a b\x.exe" -v closes at 13, so at is 14
    // and the result is -v.
    const size_t close = commandLine.find(L'"', 1);
    at = close == std::wstring::npos ? commandLine.size() : close + 1;
  } else {
    while (at < commandLine.size() && !IsBlank(commandLine[at])) ++at;
  }
  while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
  return commandLine.substr(at);
}

std::vector<std::wstring> SplitCommandLineArguments(const std::wstring& parameters) {
  std::vector<std::wstring> arguments;
  size_t at = 0;
  const size_t end = parameters.size();
  for (;;) {
    while (at < end && IsBlank(parameters[at])) ++at;
    // Blanks at the end yield no argument; only a quoted "" yields an empty one.
    if (at == end) return arguments;

    std::wstring argument;
    bool quoted = false;
    while (at < end && (quoted || !IsBlank(parameters[at]))) {
      // The run of backslashes is counted before any of it is kept, because its meaning depends on
      // whether a quote follows.
      size_t backslashes = 0;
      while (at < end && parameters[at] == L'\\') {
        ++backslashes;
        ++at;
      }
      if (at < end && parameters[at] == L'"') {
        // Three backslashes and a quote give one backslash and a literal quote; two give one
        // backslash, and the quote opens or closes a quoted part.
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          argument += L'"';
        } else if (quoted && at + 1 < end && parameters[at + 1] == L'"') {
          argument += L'"';
          ++at;
        } else {
          quoted = !quoted;
        }
        ++at;
      } else {
        argument.append(backslashes, L'\\');
        // This repeats the loop test because the backslash run may have reached the end, or an
        // unquoted blank that ends the argument.
        if (at < end && (quoted || !IsBlank(parameters[at]))) argument += parameters[at++];
      }
    }
    arguments.push_back(std::move(argument));
  }
}

std::wstring QuoteCommandLineArgument(const std::wstring& argument) {
  if (!NeedsQuotes(argument)) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote gets one more.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote must not be taken as a literal one.
  quoted.append(backslashes * 2, L'\\');
  quoted += L'"';
  return quoted;
}

std::wstring JoinCommandLineArguments(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += L' ';
    line += QuoteCommandLineArgument(arguments[i]);
  }
  return line;
}

}  // namespace os
