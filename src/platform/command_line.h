// The command line of a Windows program and the rules that split it into
// arguments. These are portable functions: every backend shares them, so the
// win32 backend splits its system's command line exactly as the posix backend
// builds one.
//
// Arguments are split as the C runtime of Visual C++ 2008 and later does
// (and CommandLineToArgvW for everything after the program name):
// - blanks and tabs outside quotes separate arguments; runs of them count once;
// - a double quote starts or ends a quoted part, in which blanks and tabs are
//   kept; quoted and unquoted parts of one argument join ("a"b is ab);
// - 2n backslashes and a quote give n backslashes, and the quote opens or
//   closes a quoted part; 2n+1 backslashes and a quote give n backslashes and
//   a literal quote; backslashes not before a quote are kept as they are;
// - inside a quoted part, two quotes in a row give a literal quote and the
//   part goes on (the rule of the 2008 runtime; older runtimes ended it);
// - "" on its own is an empty argument.
//
// Quoting writes an argument so that it splits back into itself: unchanged
// when it is not empty and holds no blank, tab or quote; otherwise between
// quotes, with each inner quote as \" and the backslashes before a quote or
// before the closing quote doubled. Joining puts single blanks between the
// quoted arguments. A text that is already written that way (its canonical
// form) survives a split and a join unchanged; other texts come back in
// canonical form: runs of blanks become one, blanks and tabs at either end
// go, and quotes stay only where an argument needs them.
#pragma once
#include <string>
#include <vector>

namespace os {

// What the application framework hands the program: GetCommandLineW without
// the program token and the blanks and tabs after it. The program token ends
// at the next quote when it starts with one, otherwise at the first blank or tab.
std::wstring GetCommandLineParametersW();

// The parameter part of a whole command line, by the same rule.
std::wstring CommandLineParameters(const std::wstring& commandLine);

// The arguments of a parameter text (no program token in front).
std::vector<std::wstring> SplitCommandLineArguments(const std::wstring& parameters);

// One argument written so that SplitCommandLineArguments gives it back.
std::wstring QuoteCommandLineArgument(const std::wstring& argument);

// The arguments quoted and separated by single blanks.
std::wstring JoinCommandLineArguments(const std::vector<std::wstring>& arguments);

}  // namespace os
