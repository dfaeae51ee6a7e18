// The Windows command-line rules every backend shares: splitting parameter
// text into arguments, quoting arguments back into text, and taking the
// program token off a whole command line.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/code_pages.h"
#include "platform/special_folders.h"

namespace {

using Arguments = std::vector<std::wstring>;

// A text and what a function makes of it.
struct TextCase {
  std::wstring text;
  std::wstring expected;
};

// Texts in canonical form: joining the arguments gives the text, and
// splitting the text gives the arguments.
struct CanonicalCase {
  const char* label;
  std::wstring text;
  Arguments arguments;
};

std::ostream& operator<<(std::ostream& out, const CanonicalCase& c) { return out << c.label; }

class CanonicalTextTest : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalTextTest, SplitAndJoinAreInverses) {
  const auto& c = GetParam();
  EXPECT_EQ(os::SplitCommandLineArguments(c.text), c.arguments);
  EXPECT_EQ(os::JoinCommandLineArguments(c.arguments), c.text);
  EXPECT_EQ(os::JoinCommandLineArguments(os::SplitCommandLineArguments(c.text)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalTextTest,
    ::testing::Values(
        CanonicalCase{"Nothing", L"", {}},
        CanonicalCase{"Words", L"one two", {L"one", L"two"}},
        CanonicalCase{"LoginText", L"GameUrl=http://h/?a=1&b=2", {L"GameUrl=http://h/?a=1&b=2"}},
        CanonicalCase{"Blanks", LR"("two  words" x)", {L"two  words", L"x"}},
        CanonicalCase{"Tab", L"\"a\tb\"", {L"a\tb"}},
        CanonicalCase{"EmptyArguments", LR"("" x "")", {L"", L"x", L""}},
        CanonicalCase{"EmbeddedQuote", LR"("say \"hi\"")", {LR"(say "hi")"}},
        CanonicalCase{"QuoteAlone", LR"("\"")", {L"\""}},
        // Backslashes are doubled only before a quote or the closing quote.
        CanonicalCase{"BackslashesInAPlainArgument", LR"(C:\dir\ a\\b)", {LR"(C:\dir\)", LR"(a\\b)"}},
        CanonicalCase{"TrailingBackslashInQuotes", LR"("C:\Program Files\\")", {LR"(C:\Program Files\)"}},
        CanonicalCase{"BackslashBeforeAQuote", LR"("a\\\"b")", {LR"(a\"b)"}},
        CanonicalCase{"TwoBackslashesBeforeAQuote", LR"("a\\\\\"b c")", {LR"(a\\"b c)"}},
        CanonicalCase{"NonAscii", L"\u540d\u524d \"\u30b2 \u30e0\"", {L"\u540d\u524d", L"\u30b2 \u30e0"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Texts as any program may write them: their arguments, and the canonical
// form a split and a join give back.
struct SplitCase {
  const char* label;
  std::wstring text;
  Arguments arguments;
  std::wstring canonical;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.label; }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesTheArgumentsAndTheirCanonicalText) {
  const auto& c = GetParam();
  EXPECT_EQ(os::SplitCommandLineArguments(c.text), c.arguments);
  EXPECT_EQ(os::JoinCommandLineArguments(os::SplitCommandLineArguments(c.text)), c.canonical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"RunsOfBlanksAndTabs", L" \t a  \t b \t", {L"a", L"b"}, L"a b"},
        SplitCase{"OnlyBlanks", L"  \t ", {}, L""},
        SplitCase{"QuotedPartsJoinTheirNeighbours", LR"(a"b c"d)", {L"ab cd"}, LR"("ab cd")"},
        SplitCase{"NeedlessQuotes", LR"("plain")", {L"plain"}, L"plain"},
        SplitCase{"UnclosedQuoteRunsToTheEnd", LR"("open  end)", {L"open  end"}, LR"("open  end")"},
        // 2n backslashes and a quote: n backslashes, the quote toggles.
        SplitCase{"EvenBackslashesBeforeAQuote", LR"(a\\"b c")", {LR"(a\b c)"}, LR"("a\b c")"},
        // 2n+1 backslashes and a quote: n backslashes and a literal quote.
        SplitCase{"OddBackslashesBeforeAQuote", LR"(a\\\"b)", {LR"(a\"b)"}, LR"("a\\\"b")"},
        SplitCase{"BackslashesElsewhereStay", LR"(\\server\share\)", {LR"(\\server\share\)"},
                  LR"(\\server\share\)"},
        // Inside quotes two quotes give one and the quoted part goes on.
        SplitCase{"DoubledQuoteInsideQuotes", LR"("a""b c")", {LR"(a"b c)"}, LR"("a\"b c")"},
        SplitCase{"FourQuotes", LR"("""")", {L"\""}, LR"("\"")"},
        SplitCase{"DoubledQuoteOutsideQuotesIsEmpty", LR"(x "" y)", {L"x", L"", L"y"}, LR"(x "" y)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(QuoteCommandLineArgument, QuotesOnlyWhatNeedsIt) {
  const TextCase cases[] = {
      {L"plain", L"plain"},
      {L"a\\b\\", L"a\\b\\"},
      {L"", L"\"\""},
      {L"a b", L"\"a b\""},
      {L"a\tb", L"\"a\tb\""},
      {LR"(a"b)", LR"("a\"b")"},
      {LR"(a\)", LR"(a\)"},
      {LR"(a b\)", LR"("a b\\")"},
      {LR"(a b\\)", LR"("a b\\\\")"},
  };
  for (const auto& [argument, quoted] : cases) {
    EXPECT_EQ(os::QuoteCommandLineArgument(argument), quoted) << "argument: " << quoted;
    EXPECT_EQ(os::SplitCommandLineArguments(quoted), Arguments{argument}) << "quoted: " << quoted;
  }
}

TEST(CommandLineParameters, AreWhatFollowsTheProgramToken) {
  const TextCase cases[] = {
      {LR"(C:\zn\launch.exe GameUrl=x)", L"GameUrl=x"},
      {LR"(C:\zn\launch.exe)", L""},
      {LR"("C:\Program Files\launch.exe" "a b" c)", LR"("a b" c)"},
      // A quoted program token ends at its closing quote, blank or not.
      {LR"("C:\p q\launch.exe"x y)", L"x y"},
      {LR"("C:\p q\launch.exe)", L""},
      // Only the blanks right after the program go; the rest stays as it is.
      {L"launch.exe \t  a  b ", L"a  b "},
      {L"launch.exe\tx", L"x"},
      {L"", L""},
  };
  for (const auto& [commandLine, parameters] : cases) {
    EXPECT_EQ(os::CommandLineParameters(commandLine), parameters) << "line: " << commandLine;
  }
}

// This test program's own command line splits back into the arguments it
// was given.
TEST(CommandLineParameters, OfThisProcessSplitIntoItsArguments) {
  Arguments given;
  const std::vector<std::string> argv = ::testing::internal::GetArgvs();
  for (size_t i = 1; i < argv.size(); ++i) {
    given.push_back(os::MultiByteToWideChar(os::kCodePageUtf8, argv[i]));
  }
  EXPECT_EQ(os::SplitCommandLineArguments(os::GetCommandLineParametersW()), given);
  const std::wstring line = os::GetCommandLineW();
  EXPECT_EQ(os::CommandLineParameters(line), os::GetCommandLineParametersW());
  EXPECT_NE(line.find(L"zn_platform_tests"), std::wstring::npos) << "the program token";
}

}  // namespace
