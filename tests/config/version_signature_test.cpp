// Signed version files: the canonical text the signature covers, read the way
// the launcher reads version files, and the check against trusted keys.
#include "config/version_signature.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "common/utf16.h"
#include "support/signed_version_file.h"
#include "support/temp_drive_root.h"

namespace {

namespace fs = std::filesystem;

// Every case writes and reads this one path, so each case overwrites the previous file before it
// checks.
const wchar_t* const kFile = L"C:\\Zarnoth\\znTemo.ini";

// The fixture texts start with "[VERSION]\r\n", which Signed and withSignature rely on when they
// put a Signature line after the header.
const std::string kLauncherFile =
    "[VERSION]\r\nLaunchVersion=2055\r\nFileName=launch.txt\r\n"
    "Sha256=0f343b0931126a20f133d67c2b018a3b5e3da8f1bd2d8cf7bcf6d8a24e1d3c2d\r\nSize=22\r\n";
const std::string kGameFile =
    "[VERSION]\r\nGameVersion=1.0.7\r\nFileName=zn_7.zip\r\nText=1.0.7 release\r\n"
    "Sha256=5d41402abc4b2a76b9719d911017c592ffffffffffffffffffffffffffffffff\r\nSize=1048576\r\n";

// Prefixes the UTF-16LE byte-order mark so that the reader is fed a UTF-16 file.
std::string Utf16File(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  AppendUtf16Le(text, bytes);
  return bytes;
}

class VersionSignatureTest : public DriveRootTest {
 protected:
  // Each test gets a fresh pair: m_key signs, and m_otherKey is a valid key that must never verify
  // m_key's signatures.
  void SetUp() override {
    m_key = NewSigningKeyPair().value();
    m_otherKey = NewSigningKeyPair().value();
  }
  void Write(const std::string& bytes) const { WriteFileBytes(m_drives.Native(kFile), bytes); }
  // `text` with a Signature line after [VERSION] made with `secretKey` over
  // what the reader finds in it for `role`.
  std::string Signed(const std::string& text, VersionFileRole role, const std::string& secretKey) const {
    // The text is written first because the canonical text is read from the file the way the
    // reader sees it. The Signature line then replaces the original first line, so `text` must
    // begin with its [VERSION] header. For kLauncherFile the first '\n' is at index 10, so
    // substr(11) keeps everything from "LaunchVersion=".
    Write(text);
    const std::string signature = SignVersionText(CanonicalVersionTextOfFile(kFile, role), secretKey).value();
    return "[VERSION]\r\nSignature=" + signature + "\r\n" + text.substr(text.find('\n') + 1);
  }

  SigningKeyPair m_key;
  SigningKeyPair m_otherKey;
};

// One file's bytes and role, with the canonical text expected from them.
struct CanonicalCase {
  const char* name;
  VersionFileRole role;
  std::string fileBytes;  // empty: no file at all
  std::string canonical;
};

TEST_F(VersionSignatureTest, CanonicalTextHoldsTheCoveredValuesAsTheReaderGivesThem) {
  // A canonical text is a fixed first line and the role, then each covered key in lower case with
  // the reader's value, one per line and each ending in "\n". The launcher covers filename,
  // launchversion, sha256 and size, and the game also covers text. A key the file lacks still
  // appears with an empty value.
  const CanonicalCase cases[] = {
      {"Launcher", VersionFileRole::Launcher, kLauncherFile,
       "zarnoth-version-file-v1\nrole=launcher\nfilename=launch.txt\nlaunchversion=2055\n"
       "sha256=0f343b0931126a20f133d67c2b018a3b5e3da8f1bd2d8cf7bcf6d8a24e1d3c2d\nsize=22\n"},
      {"Game", VersionFileRole::Game, kGameFile,
       "zarnoth-version-file-v1\nrole=game\nfilename=zn_7.zip\ngameversion=1.0.7\n"
       "sha256=5d41402abc4b2a76b9719d911017c592ffffffffffffffffffffffffffffffff\nsize=1048576\n"
       "text=1.0.7 release\n"},
      // Names in any case, blanks and one pair of quotes taken off, the first
      // of two equal keys, other keys and sections and the signature left out.
      {"ReaderRules", VersionFileRole::Game,
       "[Other]\nGameVersion=9\n[version]\n  gameversion =  1.0.5  \nFILENAME=\"zn.zip\"\n"
       "GameVersion=2\nSignature=abc\nExtra=1\n[Other]\nSize=9\n",
       "zarnoth-version-file-v1\nrole=game\nfilename=zn.zip\ngameversion=1.0.5\nsha256=\nsize=\ntext=\n"},
      {"CutAt259", VersionFileRole::Game, "[VERSION]\nText=" + std::string(300, 'x') + "\n",
       "zarnoth-version-file-v1\nrole=game\nfilename=\ngameversion=\nsha256=\nsize=\ntext=" +
           std::string(259, 'x') + "\n"},
      {"Utf16Text", VersionFileRole::Game, Utf16File(L"[VERSION]\r\nGameVersion=1.0\r\nText=当前版本 1.0\r\n"),
       "zarnoth-version-file-v1\nrole=game\nfilename=\ngameversion=1.0\nsha256=\nsize=\n"
       "text=\xE5\xBD\x93\xE5\x89\x8D\xE7\x89\x88\xE6\x9C\xAC 1.0\n"},
      {"NoFile", VersionFileRole::Launcher, "",
       "zarnoth-version-file-v1\nrole=launcher\nfilename=\nlaunchversion=\nsha256=\nsize=\n"},
  };
  for (const CanonicalCase& c : cases) {
    std::error_code ignored;
    // Removing with an error_code keeps a missing file from throwing; the NoFile case needs the
    // file absent.
    fs::remove(m_drives.Native(kFile), ignored);
    if (!c.fileBytes.empty()) Write(c.fileBytes);
    // Values are cut to 259 characters, and UTF-16 text comes out as UTF-8 bytes.
    EXPECT_EQ(CanonicalVersionTextOfFile(kFile, c.role), c.canonical) << c.name;
  }
}

// With no keys the check is NotRequired whatever the file holds. Otherwise it is Valid if any
// listed public key verifies and Missing when the Signature value is absent or empty. The other
// cases here are Invalid, including a secret key placed in the list.
TEST_F(VersionSignatureTest, KeyListDecidesWhetherAndHowTheFileIsChecked) {
  const std::string signedFile = Signed(kLauncherFile, VersionFileRole::Launcher, m_key.secretKey);
  const std::string signedAsGame = Signed(kLauncherFile, VersionFileRole::Game, m_key.secretKey);
  // "[VERSION]" is 9 characters, "\r\n" is 2 and "Signature=" is 10, so the signature starts at 21
  // and is 88 characters long.
  const std::string signature = signedFile.substr(21, 88);  // after "[VERSION]\r\nSignature="
  const auto withSignature = [&](const std::string& value) {
    // substr(11) drops kLauncherFile's own "[VERSION]\r\n" header so that the new one is not
    // doubled.
    return "[VERSION]\r\nSignature=" + value + "\r\n" + kLauncherFile.substr(11);
  };
  // The URL-safe alphabet's "-" and "_" are not part of the standard one;
  // the first character is replaced so that the case never depends on the
  // random key's signature holding a "+" or "/".
  std::string urlSafe = signature;
  for (char& ch : urlSafe) ch = ch == '+' ? '-' : ch == '/' ? '_' : ch;
  // Whatever the first character is after mapping, it becomes '-' or '_', so the text always holds
  // a character outside the standard alphabet.
  urlSafe[0] = urlSafe[0] == '-' ? '_' : '-';
  const struct {
    const char* name;
    std::string fileBytes;
    std::vector<std::string> keys;
    SignatureCheck expected;
  } cases[] = {
      {"NoKeysSigned", signedFile, {}, SignatureCheck::NotRequired},
      {"NoKeysUnsigned", kLauncherFile, {}, SignatureCheck::NotRequired},
      {"NoKeysGarbage", withSignature("garbage"), {}, SignatureCheck::NotRequired},
      {"TrustedKey", signedFile, {m_key.publicKey}, SignatureCheck::Valid},
      {"SecondOfTwoKeys", signedFile, {m_otherKey.publicKey, m_key.publicKey}, SignatureCheck::Valid},
      {"BesideAMalformedKey", signedFile, {"not-a-key", m_key.publicKey}, SignatureCheck::Valid},
      {"BlanksAroundTheValue", withSignature("  " + signature + "\t"), {m_key.publicKey}, SignatureCheck::Valid},
      {"OtherKey", signedFile, {m_otherKey.publicKey}, SignatureCheck::Invalid},
      {"OnlyAMalformedKey", signedFile, {"not-a-key"}, SignatureCheck::Invalid},
      {"SecretKeyAsTrustedKey", signedFile, {m_key.secretKey}, SignatureCheck::Invalid},
      {"Unsigned", kLauncherFile, {m_key.publicKey}, SignatureCheck::Missing},
      {"EmptySignature", withSignature(""), {m_key.publicKey}, SignatureCheck::Missing},
      {"Garbage", withSignature("garbage"), {m_key.publicKey}, SignatureCheck::Invalid},
      {"CutShort", withSignature(signature.substr(0, 86)), {m_key.publicKey}, SignatureCheck::Invalid},
      {"UrlSafeBase64", withSignature(urlSafe), {m_key.publicKey}, SignatureCheck::Invalid},
      {"SignedForTheOtherRole", signedAsGame, {m_key.publicKey}, SignatureCheck::Invalid},
  };
  // Every case is checked as the launcher role, so SignedForTheOtherRole fails only because the
  // role line of its canonical text differs.
  for (const auto& c : cases) {
    Write(c.fileBytes);
    EXPECT_EQ(CheckVersionFileSignature(kFile, VersionFileRole::Launcher, c.keys), c.expected) << c.name;
  }
}

// A named change to a signed file, with the check result it must lead to.
struct Edit {
  const char* name;
  std::function<std::string(std::string)> apply;
  SignatureCheck expected;
};

// Changes only the first occurrence of `from`. If it is absent, the test fails and the text is
// returned unchanged so the check still runs.
std::function<std::string(std::string)> Replace(const std::string& from, const std::string& to) {
  return [=](std::string text) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
}

// Changing, removing or emptying a covered value breaks the signature. What the reader ignores or
// normalizes does not: key case, blanks and quotes, extra keys, a later duplicate, a second
// header. EarlierDuplicate puts a FileName ahead of the signed one; the reader takes the first, so
// the covered value changes.
TEST_F(VersionSignatureTest, EveryCoveredValueIsProtectedAndTheReadersFreedomsAreNot) {
  const struct {
    VersionFileRole role;
    std::string file;
    std::vector<Edit> edits;
  } roles[] = {
      {VersionFileRole::Launcher, kLauncherFile,
       {{"LaunchVersion", Replace("LaunchVersion=2055", "LaunchVersion=2056"), SignatureCheck::Invalid},
        {"FileName", Replace("FileName=launch.txt", "FileName=zn.exe"), SignatureCheck::Invalid},
        {"Sha256", Replace("Sha256=0f", "Sha256=1f"), SignatureCheck::Invalid},
        {"Size", Replace("Size=22", "Size=23"), SignatureCheck::Invalid},
        {"SizeRemoved", Replace("Size=22\r\n", ""), SignatureCheck::Invalid},
        {"Sha256Emptied", Replace("Sha256=0f343b0931126a20f133d67c2b018a3b5e3da8f1bd2d8cf7bcf6d8a24e1d3c2d",
                                  "Sha256="), SignatureCheck::Invalid},
        {"SecondVersionHeader", Replace("Size=22\r\n", "Size=22\r\n[VERSION]\r\n"), SignatureCheck::Valid},
        {"TextAdded", Replace("Size=22\r\n", "Size=22\r\nText=not read for a launcher\r\n"), SignatureCheck::Valid},
        {"KeyInOtherCase", Replace("LaunchVersion=", "LAUNCHVERSION="), SignatureCheck::Valid},
        {"LaterDuplicate", Replace("Size=22\r\n", "Size=22\r\nFileName=other.exe\r\n"), SignatureCheck::Valid},
        {"EarlierDuplicate", Replace("LaunchVersion=2055", "FileName=other.exe\r\nLaunchVersion=2055"),
         SignatureCheck::Invalid},
        {"LfLineEnds", Replace("\r\n", "\n"), SignatureCheck::Valid}}},
      {VersionFileRole::Game, kGameFile,
       {{"GameVersion", Replace("GameVersion=1.0.7", "GameVersion=1.0.8"), SignatureCheck::Invalid},
        {"FileName", Replace("FileName=zn_7.zip", "FileName=zn_8.zip"), SignatureCheck::Invalid},
        {"Text", Replace("Text=1.0.7 release", "Text=1.0.7 beta"), SignatureCheck::Invalid},
        {"Sha256", Replace("ffff\r\n", "fffe\r\n"), SignatureCheck::Invalid},
        {"Size", Replace("Size=1048576", "Size=1048577"), SignatureCheck::Invalid},
        {"TextRemoved", Replace("Text=1.0.7 release\r\n", ""), SignatureCheck::Invalid},
        {"BlanksAndQuotes", Replace("GameVersion=1.0.7", "GameVersion = \"1.0.7\" "), SignatureCheck::Valid},
        {"OtherKeyAdded", Replace("Size=1048576\r\n", "Size=1048576\r\nMirror=http://x/\r\n"),
         SignatureCheck::Valid}}},
  };
  for (const auto& role : roles) {
    // Each role's file is signed once and every edit is applied to that same signed text, so edits
    // never build on one another.
    const std::string signedFile = Signed(role.file, role.role, m_key.secretKey);
    for (const Edit& edit : role.edits) {
      Write(edit.apply(signedFile));
      EXPECT_EQ(CheckVersionFileSignature(kFile, role.role, {m_key.publicKey}), edit.expected)
          << (role.role == VersionFileRole::Launcher ? "launcher " : "game ") << edit.name;
    }
  }
}

TEST(SigningKeysTest, KeyTextsAreStrictBase64OfTheirExactSize) {
  const SigningKeyPair pair = NewSigningKeyPair().value();
  // 43 characters and one "=" encode 32 bytes, and 86 characters and "==" encode 64 bytes.
  EXPECT_TRUE(std::regex_match(pair.publicKey, std::regex("[A-Za-z0-9+/]{43}=")));
  EXPECT_TRUE(std::regex_match(pair.secretKey, std::regex("[A-Za-z0-9+/]{86}==")));
  EXPECT_NE(NewSigningKeyPair().value().publicKey, pair.publicKey);
  // The public key can be recomputed from the secret key alone.
  EXPECT_EQ(PublicKeyOfSecretKey(pair.secretKey), pair.publicKey);
  EXPECT_TRUE(IsPublicKeyText(pair.publicKey));

  // The secret key's second half is its public key: one that does not match its seed is damaged.
  const SigningKeyPair other = NewSigningKeyPair().value();
  // The first 40 characters come from pair and the rest, which holds the public half, from other,
  // so the two halves disagree.
  const std::string mixed = pair.secretKey.substr(0, 40) + other.secretKey.substr(40);
  std::string lastBitsSet = pair.publicKey;
  lastBitsSet[42] = static_cast<char>(lastBitsSet[42] + 1);  // a canonical last digit is a multiple of 4
  const struct {
    const char* name;
    std::string text;
  } notSecretKeys[] = {{"Empty", ""},
                       {"PublicKey", pair.publicKey},
                       {"CutShort", pair.secretKey.substr(0, 84) + "=="},
                       {"HalvesOfTwoKeys", mixed},
                       {"WithoutPadding", pair.secretKey.substr(0, 86)},
                       {"WithALineEnd", pair.secretKey + "\n"}};
  for (const auto& c : notSecretKeys) {
    // Each malformed secret key is refused both for deriving a public key and for signing. Unlike
    // a Signature value, a key text with a trailing line end is refused rather than trimmed.
    EXPECT_FALSE(PublicKeyOfSecretKey(c.text)) << c.name;
    EXPECT_FALSE(SignVersionText("text", c.text)) << c.name;
  }
  for (const std::string& notPublic : {std::string(""), pair.secretKey, pair.publicKey.substr(0, 43),
                                       lastBitsSet, " " + pair.publicKey}) {
    EXPECT_FALSE(IsPublicKeyText(notPublic)) << notPublic;
  }
}

TEST(SigningKeysTest, SignaturesAreDeterministicAndBoundToTextAndKey) {
  const SigningKeyPair pair = NewSigningKeyPair().value();
  const std::string signature = SignVersionText("zarnoth-version-file-v1\nrole=game\n", pair.secretKey).value();
  // Signing the same text twice gives the same 88 characters. One added "\n" in the text makes
  // verification fail, and so does another pair's public key.
  EXPECT_EQ(signature.size(), 88u);
  EXPECT_EQ(SignVersionText("zarnoth-version-file-v1\nrole=game\n", pair.secretKey), signature);
  EXPECT_TRUE(VerifyVersionText("zarnoth-version-file-v1\nrole=game\n", signature, pair.publicKey));
  EXPECT_FALSE(VerifyVersionText("zarnoth-version-file-v1\nrole=game\n\n", signature, pair.publicKey));
  EXPECT_FALSE(VerifyVersionText("zarnoth-version-file-v1\nrole=game\n", signature,
                                 NewSigningKeyPair().value().publicKey));
}

TEST(DeployedSigningKeysTest, EveryKeyOfTheProfileIsAPublicKey) {
  // Every key of DeployedSigningKeys must pass the same public-key check as generated keys.
  for (const std::string& key : DeployedSigningKeys()) EXPECT_TRUE(IsPublicKeyText(key)) << key;
}

// The local profile trusts the repository's test key pair, so what the tests
// sign is what a local build accepts.
TEST(DeployedSigningKeysTest, LocalProfileTrustsTheTestKey) {
  // The deploy folder is taken as the parent of the test key file's folder. Its public key file
  // must hold TestPublicKey followed by one "\n".
  const fs::path deploy = TestSigningKeyFile().parent_path().parent_path();
  const std::string publicKey = ReadFileBytes(deploy / "test-keys" / "zarnoth-test-only.public");
  EXPECT_EQ(publicKey, TestPublicKey() + "\n");
  const std::string profile = ReadFileBytes(deploy / "local.profile");
  std::smatch line;
  // Because of the "\n" before VERSION_SIGNING_KEYS, the setting is found only at the start of a
  // line after the first, and its value must contain the test public key.
  ASSERT_TRUE(std::regex_search(profile, line, std::regex(R"(\nVERSION_SIGNING_KEYS[ \t]*=([^\n]*))")));
  EXPECT_NE(std::string(line[1]).find(TestPublicKey()), std::string::npos) << line[1];
}

// SignedVersionFile puts the Signature line right after the first version header, whatever its
// case, and adds a line end to a header that has none. When the file has no version section, it
// appends a "\r\n[VERSION]\r\n" header.
TEST_F(VersionSignatureTest, TestSupportSignsHandWrittenFilesForTheTestKey) {
  const struct {
    const char* name;
    std::string text;
    VersionFileRole role;
    std::string signedPrefix;  // what comes before "Signature="
  } cases[] = {
      {"Crlf", "[VERSION]\r\nLaunchVersion=2055\r\nFileName=launch.txt\r\n", VersionFileRole::Launcher,
       "[VERSION]\r\n"},
      {"LfAndLaterSection", "[Other]\nA=1\n[version]\nGameVersion=7\n[Next]\nText=x\n", VersionFileRole::Game,
       "[Other]\nA=1\n[version]\n"},
      {"HeaderWithoutLineEnd", "[VERSION]", VersionFileRole::Game, "[VERSION]\n"},
      {"NoVersionSection", "[Other]\nA=1", VersionFileRole::Game, "[Other]\nA=1\r\n[VERSION]\r\n"},
  };
  for (const auto& c : cases) {
    const std::string result = SignedVersionFile(c.text, c.role);
    // 10 is the length of "Signature=".
    EXPECT_EQ(result.substr(0, c.signedPrefix.size() + 10), c.signedPrefix + "Signature=") << c.name;
    Write(result);
    EXPECT_EQ(CheckVersionFileSignature(kFile, c.role, {TestPublicKey()}), SignatureCheck::Valid) << c.name;
    const VersionFileRole other = c.role == VersionFileRole::Game ? VersionFileRole::Launcher : VersionFileRole::Game;
    // The signature also binds the role, so the same file fails when checked as the other role.
    EXPECT_EQ(CheckVersionFileSignature(kFile, other, {TestPublicKey()}), SignatureCheck::Invalid) << c.name;
  }
}

}  // namespace
