/*
 * Tests CParamString, which parses "&"-separated key=value text into a map and writes it back in
 * key order. It also tests CParamUrl, which first splits off the address before the query.
 */
#include <gtest/gtest.h>

#include <map>

#include "config/parameter_string.h"
#include "support/launcher_test.h"

namespace {
class ParamStringTest : public LauncherTest {};
using Map = std::map<std::wstring, std::wstring>;
}  // namespace

TEST_F(ParamStringTest, ParsesPairsAsWrittenAndWritesThemBackInKeyOrder) {
  const struct {
    const wchar_t* text;
    Map params;
    const wchar_t* written;
  } cases[] = {
      {L"a=1&b=2&a=3", {{L"a", L"3"}, {L"b", L"2"}}, L"a=3&b=2"},
      {L"a=1&&b", {{L"a", L"1"}}, L"a=1"},
      {L"=x", {{L"", L"x"}}, L"=x"},
      {L"a=b=c", {{L"a", L"b=c"}}, L"a=b=c"},
      {L"a=1&", {{L"a", L"1"}}, L"a=1"},
      {L"", {}, L""},
      {L"&", {}, L""},
      {L"k=", {{L"k", L""}}, L"k="},
      {L" a = 1 ", {{L" a ", L" 1 "}}, L" a = 1 "},
      {L"a=1&Z=2&10=x&9=y", {{L"10", L"x"}, {L"9", L"y"}, {L"Z", L"2"}, {L"a", L"1"}}, L"10=x&9=y&Z=2&a=1"},
      {L"x=%zz%41", {{L"x", L"%zz%41"}}, L"x=%zz%41"},
  };
  // A later duplicate overwrites an earlier one and the split is at the first "=". A piece that is
  // empty or has no "=" is dropped, and blanks and percent signs are kept as written.
  for (const auto& c : cases) {
    CParamString params;
    EXPECT_TRUE(params.Parse(c.text));
    EXPECT_EQ(params.Params(), c.params) << c.text;
    // Key order follows character codes, so "10" comes before "9", which comes before "Z", which
    // comes before "a".
    EXPECT_EQ(params.ToString(), c.written) << c.text;
    EXPECT_EQ(params.RawText(), c.text);
  }
}

TEST_F(ParamStringTest, DuplicateKeysAreLoggedWithTheWholeText) {
  CParamString params;
  params.Parse(L"a=1&b=2&a=3");
  EXPECT_TRUE(LogHas(L"strParam:a=1&b=2&a=3, a duplicate"));
  // The duplicate produces exactly one log line, which holds the whole raw text and the key.
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(ParamStringTest, GetSetAndClear) {
  CParamString params;
  params.Parse(L"a=1");
  EXPECT_EQ(params.Get(L"missing"), L"");
  EXPECT_EQ(params.Params().count(L"missing"), 0u);  // a lookup never inserts
  params.Set(L"b", L"2");
  params.Set(L"a", L"9");
  EXPECT_EQ(params.ToString(), L"a=9&b=2");
  params.Clear();
  EXPECT_EQ(params.ToString(), L"");
  EXPECT_EQ(params.RawText(), L"");
  params.Parse(L"c=3");  // a new parse starts from an empty map
  EXPECT_EQ(params.ToString(), L"c=3");
}

TEST_F(ParamStringTest, AddressSplitsAtTheFirstQuestionMark) {
  const struct {
    const wchar_t* url;
    const wchar_t* base;
    const wchar_t* query;
  } cases[] = {
      {L"http://h/login.php?user=u&key=k", L"http://h/login.php", L"key=k&user=u"},
      {L"http://h/a?b=1?c=2", L"http://h/a", L"b=1?c=2"},
      {L"http://h/a", L"", L""},
      {L"?x=1", L"", L"x=1"},
  };
  for (const auto& c : cases) {
    CParamUrl url;
    // The stale pair shows that ParseUrl replaces whatever an earlier parse left.
    url.Parse(L"stale=1");
    url.ParseUrl(c.url);
    EXPECT_EQ(url.Base(), c.base) << c.url;
    // Without a "?" both the base and the query are empty, and the query is written back in key
    // order like any parameter string.
    EXPECT_EQ(url.ToString(), c.query) << c.url;
  }
}
