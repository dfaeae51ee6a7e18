/*
 * Tests percent-decoding and the decoding of text bodies. PercentDecode turns only a percent sign
 * followed by two hex digits, in either case, into one byte. It leaves a short or non-hex escape
 * as it is and does not decode its own output. DecodeTextBody handles raw UTF-8 and escaped UTF-8
 * together and turns invalid bytes into U+FFFD.
 */
#include "download/text_body_decoding.h"

#include <gtest/gtest.h>

namespace {

struct PercentCase {
  const char* name;
  std::string input;
  std::string decoded;
};

class PercentDecodeTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentDecodeTest, DecodesOnlyCompleteHexEscapes) {
  EXPECT_EQ(PercentDecode(GetParam().input), GetParam().decoded);
}

// Each instance is named by its case name, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Escapes, PercentDecodeTest,
    ::testing::Values(PercentCase{"UpperDigits", "%41", "A"},
                      PercentCase{"MixedCase", "%4a%4A", "JJ"},
                      PercentCase{"HighByte", "%ff", "\xff"},
                      PercentCase{"ZeroByte", "a%00b", std::string("a\0b", 3)},
                      PercentCase{"PlusStays", "a+b", "a+b"},
                      PercentCase{"OneDigitAtTheEnd", "ok%5", "ok%5"},
                      PercentCase{"PercentAtTheEnd", "100%", "100%"},
                      PercentCase{"NotHex", "%zz", "%zz"},
                      PercentCase{"HalfHex", "%4z", "%4z"},
                      PercentCase{"PercentBeforeEscape", "100%%41", "100%A"},
                      PercentCase{"DecodedPercentIsNotDecodedAgain", "%2541", "%41"},
                      PercentCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeTextBodyTest, EscapedUtf8BecomesText) {
  EXPECT_EQ(DecodeTextBody("\xe4\xb8\xad%E6%96%87 ok"), L"中文 ok");
}

TEST(DecodeTextBodyTest, MalformedUtf8BecomesReplacementCharacter) {
  EXPECT_EQ(DecodeTextBody("a\xff" "b"), L"a\uFFFDb");
}

}  // namespace
