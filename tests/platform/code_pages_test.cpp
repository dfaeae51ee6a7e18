// UTF-8 and the ANSI code page (UTF-8 on Linux) to wide text and back:
// every character survives, and bad input becomes replacement characters
// instead of failing. On Windows the ANSI code page is the system's legacy
// one and wide text is UTF-16, so there the UTF-8 cases hold and the ANSI
// ones do not apply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_pages.h"
#include "platform/last_error.h"
#include "support/wine.h"

namespace {

using namespace std::string_literals;

#ifdef _WIN32
constexpr bool kAnsiIsUtf8 = false;
#else
constexpr bool kAnsiIsUtf8 = true;
#endif
constexpr bool kWideIsUtf16 = sizeof(wchar_t) == 2;

// A code point as wide text: one unit, or a surrogate pair in UTF-16.
void AppendCodePoint(std::wstring& text, char32_t codePoint) {
  if (kWideIsUtf16 && codePoint > 0xFFFF) {
    const char32_t offset = codePoint - 0x10000;
    text += static_cast<wchar_t>(0xD800 + (offset >> 10));
    text += static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
  } else {
    text += static_cast<wchar_t>(codePoint);
  }
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::wstring text;
  bool wineMergesBadSequence = false;
};

const std::vector<DecodeCase> kDecodeCases = {
    {"empty", "", L""},
    {"ASCII", "LaunchVersion=2054", L"LaunchVersion=2054"},
    {"embedded NUL", "a\0b"s, L"a\0b"s},
    {"Latin", "caf\xc3\xa9", L"caf\u00e9"},
    {"CJK", "\xe7\x89\x88\xe6\x9c\xac", L"\u7248\u672c"},
    {"Hangul", "\xed\x95\x9c\xea\xb8\x80", L"\ud55c\uae00"},
    {"beyond the basic plane", "\xf0\x9f\x98\x80", L"\U0001F600"},
    {"highest code point", "\xf4\x8f\xbf\xbf", L"\U0010FFFF"},
    {"stray continuation", "a\x80z", L"a\uFFFDz"},
    {"invalid lead", "\xff\xfe", L"\uFFFD\uFFFD"},
    {"truncated at the end", "a\xe6\x9c", L"a\uFFFD"},
    {"truncated before ASCII", "\xe6\x9cz", L"\uFFFDz"},
    {"overlong slash", "\xc0\xaf", L"\uFFFD\uFFFD"},
    {"overlong three bytes", "\xe0\x80\xaf", L"\uFFFD\uFFFD\uFFFD", true},
    {"encoded surrogate", "\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD", true},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", true},
};

class CodePageDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(CodePageDecodeTest, Utf8AndAnsiGiveTheSameWideText) {
  if (RunsUnderWine() && GetParam().wineMergesBadSequence) {
    // Wine gives one replacement character for a bad sequence's first two
    // bytes where Windows gives one for each byte.
    GTEST_SKIP() << "Wine replaces this bad sequence with fewer characters";
  }
  EXPECT_EQ(os::MultiByteToWideChar(os::kCodePageUtf8, GetParam().bytes), GetParam().text);
  if (kAnsiIsUtf8) {
    EXPECT_EQ(os::MultiByteToWideChar(os::kCodePageAnsi, GetParam().bytes), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CodePageDecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

struct EncodeCase {
  const char* name;
  std::wstring text;
  std::string bytes;
};

TEST(CodePageEncode, WideTextBecomesUtf8) {
  std::vector<EncodeCase> cases = {
      {"CJK path", L"C:\\\u6e38\u620f\\", "C:\\\xe6\xb8\xb8\xe6\x88\x8f\\"},
      {"embedded NUL", L"a\0b"s, "a\0b"s},
      {"beyond the basic plane", L"\U0001F600", "\xf0\x9f\x98\x80"},
      {"lone high surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)), "\xef\xbf\xbd"},
      // One character in UTF-16, two lone surrogates in 32-bit wide text.
      {"surrogate pair", std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)},
       kWideIsUtf16 ? "\xf0\x9f\x98\x80" : "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  if (!kWideIsUtf16) {
    // Only 32-bit wide characters can hold a value beyond the last code point.
    cases.push_back({"beyond U+10FFFF", std::wstring(1, static_cast<wchar_t>(0x110000)), "\xef\xbf\xbd"});
  }
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(os::WideCharToMultiByte(os::kCodePageUtf8, c.text), c.bytes);
    if (kAnsiIsUtf8) {
      EXPECT_EQ(os::WideCharToMultiByte(os::kCodePageAnsi, c.text), c.bytes);
    }
  }
}

TEST(CodePageEncode, EveryCodePointSurvivesTheRoundTrip) {
  std::wstring all;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) AppendCodePoint(all, c);
  }
  EXPECT_EQ(os::MultiByteToWideChar(os::kCodePageUtf8, os::WideCharToMultiByte(os::kCodePageUtf8, all)),
            all);
}

#ifndef _WIN32
// Only the UTF-8 code pages exist on Linux; a conversion from or to another
// one fails as for a code page that is not installed. (Windows has them.)
TEST(CodePageEncode, OtherCodePagesAreRefused) {
  for (const uint32_t codePage : {936u, 1252u, 949u}) {
    os::SetLastError(0);
    EXPECT_EQ(os::MultiByteToWideChar(codePage, "abc"), L"");
    EXPECT_EQ(os::GetLastError(), os::kErrorInvalidParameter);
    os::SetLastError(0);
    EXPECT_EQ(os::WideCharToMultiByte(codePage, L"abc"), "");
    EXPECT_EQ(os::GetLastError(), os::kErrorInvalidParameter);
  }
}

#endif

}  // namespace
