// SHA-256 of the hashing service against the FIPS 180-2 examples, and the
// same digests when the message arrives in pieces of any size.
#include "platform/hashing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DigestCase {
  const char* name;
  std::string message;
  const wchar_t* digest;
};

const DigestCase kFipsExamples[] = {
    {"Abc", "abc", L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"Empty", "", L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     L"248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"MillionA", std::string(1000000, 'a'),
     L"cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

class Sha256Test : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha256Test, WholeMessage) {
  EXPECT_EQ(os::Sha256Hex(GetParam().message), GetParam().digest);
}

// Pieces that split the 64-byte blocks anywhere: one byte, a prime, a block
// and a half, and large ones, as network chunks come.
TEST_P(Sha256Test, MessageInPiecesOfEverySize) {
  const std::string& message = GetParam().message;
  for (const size_t piece : {size_t{1}, size_t{7}, size_t{96}, size_t{65536}}) {
    if (piece == 1 && message.size() > 100000) continue;  // a million one-byte calls add nothing
    os::Sha256Hash hash;
    for (size_t offset = 0; offset < message.size(); offset += piece) {
      hash.Update(message.data() + offset, std::min(piece, message.size() - offset));
    }
    EXPECT_EQ(os::ToLowerHex(hash.Final()), GetParam().digest) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Fips180Examples, Sha256Test, ::testing::ValuesIn(kFipsExamples),
                         [](const auto& info) { return std::string(info.param.name); });

// A hash is used again for the next attempt of a download: after Final or
// Reset it knows nothing of the earlier bytes.
TEST(Sha256HashTest, FinalAndResetStartAgainFromNoBytes) {
  os::Sha256Hash hash;
  hash.Update("abc", 3);
  EXPECT_EQ(os::ToLowerHex(hash.Final()), kFipsExamples[0].digest);
  EXPECT_EQ(os::ToLowerHex(hash.Final()), kFipsExamples[1].digest) << "after Final";
  hash.Update("partial attempt", 15);
  hash.Reset();
  hash.Update("abc", 3);
  EXPECT_EQ(os::ToLowerHex(hash.Final()), kFipsExamples[0].digest) << "after Reset";
}

TEST(Sha256HashTest, HexIsLowerCaseTwoDigitsPerByte) {
  const uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(os::ToLowerHex(bytes, sizeof bytes), L"000fa0ff");
}

}  // namespace
