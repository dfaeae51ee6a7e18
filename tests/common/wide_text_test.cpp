/*
 * Tests FormatWide and FormatWideBounded with wide arguments, PortableWideFormat's rewriting of %s
 * into %ls, and AppendUtf16Le's encoding of wide text into UTF-16LE bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utf16.h"
#include "common/wide_format.h"

TEST(FormatWide, FormatsWideArgumentsAndGrowsPastItsFirstBuffer) {
  EXPECT_EQ(FormatWide(L"%ls:%d", L"启动", 42), L"启动:42");
  const std::wstring big(5000, L'x');
  // A 5000-character argument cannot fit the first buffer, so the result shows the buffer grows
  // instead of cutting the text.
  EXPECT_EQ(FormatWide(L"<%ls>", big.c_str()), L"<" + big + L">");
}

TEST(FormatWide, BoundedFormatCutsLikeAFixedBuffer) {
  // A bound of 5 keeps 4 characters, leaving room for a terminator as a 5-element buffer would,
  // and a bound of 0 keeps none.
  EXPECT_EQ(FormatWideBounded(5, L"%ls", L"abcdefgh"), L"abcd");
  EXPECT_EQ(FormatWideBounded(260, L"%d", 7), L"7");
  EXPECT_EQ(FormatWideBounded(0, L"%d", 7), L"");
}

TEST(PortableWideFormat, TurnsStoredWideStringConversionsIntoPortableOnes) {
  const struct {
    const wchar_t* stored;
    const wchar_t* portable;
  } cases[] = {
      {L"《%s》缓存目录.txt", L"《%ls》缓存目录.txt"},
      {L"从%s\n下载到：%s\n错误码：%d", L"从%ls\n下载到：%ls\n错误码：%d"},
      {L"100%% %s", L"100%% %ls"},
      {L"%-10s|%5.2s", L"%-10ls|%5.2ls"},
      {L"%d%%s", L"%d%%s"},
      {L"trailing %", L"trailing %"},
  };
  // Flags, width and precision stay in front of the added l. A %% is copied as text, so in "%d%%s"
  // the s after it is not a conversion, and a lone % at the end is left as it is.
  for (const auto& c : cases) EXPECT_EQ(PortableWideFormat(c.stored), c.portable) << c.stored;
  EXPECT_EQ(FormatWide(PortableWideFormat(L"《%s》").c_str(), L"Kordrath"), L"《Kordrath》");
}

TEST(Utf16Le, EncodesBmpSupplementaryAndInvalidCodePoints) {
  struct Case {
    std::wstring text;
    std::string bytes;
  };
  // U+1F600 is one wide character on Linux and a surrogate pair on Windows.
  std::vector<Case> cases = {
      {L"A", std::string("A\0", 2)},
      {L"\u542F", std::string("\x2F\x54", 2)},
      {L"\U0001F600", std::string("\x3D\xD8\x00\xDE", 4)},
      {L"", std::string()},
  };
  if (sizeof(wchar_t) == 4) {
    // Only a 32-bit wide character can hold a value beyond the last code point.
    cases.push_back({std::wstring(1, static_cast<wchar_t>(0x110000)), std::string("\xFD\xFF", 2)});
  }
  for (const auto& c : cases) {
    std::string bytes;
    AppendUtf16Le(c.text, bytes);
    EXPECT_EQ(bytes, c.bytes);
  }
}
