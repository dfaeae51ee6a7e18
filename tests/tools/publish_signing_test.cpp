// Signed version files: zn-publish makes key pairs and signs what it
// publishes so that the launcher's own check accepts it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "config/version_signature.h"
#include "support/signed_version_file.h"
#include "tools/publish_fixture.h"

namespace {

namespace fs = std::filesystem;

// Fixture adding the paths of the two version files that the tests read back from m_out after a
// publish, and a shorthand for the launcher's signature check that trusts exactly one public key.
class PublishSigningTest : public PublishTest {
 protected:
  fs::path LauncherVersionFile() const { return m_out / "mini" / "newlaunch" / "vexa" / "launch.ini"; }
  fs::path GameVersionFile() const { return m_out / "mini" / "zn.ini"; }
  // The key goes in as a one-element trusted list. An empty list is tested separately, where it
  // yields NotRequired.
  SignatureCheck Check(const fs::path& file, VersionFileRole role, const std::string& publicKey) const {
    return CheckVersionFileSignature(WindowsPath(file), role, {publicKey});
  }
};

TEST_F(PublishSigningTest, NewKeyWritesAPairWhoseSecretSignsForItsPublicHalf) {
  fs::create_directories(m_scratch / "keys");
  const std::string prefix = (m_scratch / "keys" / "publisher").string();
  // --new-key takes a path prefix and is expected to write prefix.secret and prefix.public beside
  // each other.
  const ToolResult made = PublishWith({"--new-key", prefix});
  ASSERT_EQ(made.exitCode, 0) << made.err;

  const std::string secretKey = ReadFileBytes(prefix + ".secret");
  const std::string publicKey = ReadFileBytes(prefix + ".public");
  // 43 base64 characters plus one '=' make 44, which encodes 32 bytes: 32 bytes is 11 groups of 3,
  // and the last group is short by one byte, hence the single pad. The file ends with one newline.
  ASSERT_TRUE(std::regex_match(publicKey, std::regex("[A-Za-z0-9+/]{43}=\n"))) << publicKey;
  // The secret file's trailing newline is stripped before deriving its public half. If the
  // derivation fails, value_or("") gives "\n", which can never equal the 45-byte public file.
  EXPECT_EQ(PublicKeyOfSecretKey(secretKey.substr(0, secretKey.size() - 1)).value_or("") + "\n", publicKey);
  EXPECT_EQ(secretKey.back(), '\n');
  struct stat status {};
  ASSERT_EQ(::stat((prefix + ".secret").c_str(), &status), 0);
  // Masking with 0777 drops the file-type bits, so only owner read and write may remain.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The tool's stdout must show the public key without its newline, and must not contain even the
  // first 20 characters of the secret.
  EXPECT_NE(made.out.find(publicKey.substr(0, 44)), std::string::npos) << made.out;
  EXPECT_EQ(made.out.find(secretKey.substr(0, 20)), std::string::npos) << "the secret key is printed";

  const ToolResult published = Publish({"--signing-key", prefix + ".secret"});
  ASSERT_EQ(published.exitCode, 0) << published.err;
  // The trusted key is the public file without its newline. A signature made with the new pair
  // must fail against the fixture's own test key, so a signature is tied to one key pair.
  const std::string trusted = publicKey.substr(0, 44);
  EXPECT_EQ(Check(LauncherVersionFile(), VersionFileRole::Launcher, trusted), SignatureCheck::Valid);
  EXPECT_EQ(Check(GameVersionFile(), VersionFileRole::Game, trusted), SignatureCheck::Valid);
  EXPECT_EQ(Check(GameVersionFile(), VersionFileRole::Game, TestPublicKey()), SignatureCheck::Invalid);
}

// Each refusal must exit with 2, give a reason prefixed "zn-publish: ", and leave the keys folder
// exactly as it was before.
TEST_F(PublishSigningTest, NewKeyNeverReplacesAFileAndWritesNothingOnRefusal) {
  fs::create_directories(m_scratch / "keys");
  const fs::path prefix = m_scratch / "keys" / "publisher";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* existing;  // a file there before, or nullptr
    const char* reason;
  } cases[] = {
      {"SecretThere", {"--new-key", prefix.string()}, ".secret", "will not replace "},
      {"PublicThere", {"--new-key", prefix.string()}, ".public", "will not replace "},
      {"MissingFolder", {"--new-key", (m_scratch / "none" / "publisher").string()}, nullptr, "not a folder: "},
      {"FolderOnly", {"--new-key", (m_scratch / "keys").string() + "/"}, nullptr,
       "--new-key needs a file name prefix"},
      {"WithPublishOptions", {"--new-key", prefix.string(), "--game", m_game.string()}, nullptr,
       "--new-key takes no other option"},
  };
  for (const auto& c : cases) {
    // The folder is rebuilt for every case so that a file left by one case cannot satisfy or spoil
    // the next.
    fs::remove_all(m_scratch / "keys");
    fs::create_directories(m_scratch / "keys");
    // c.existing is a suffix, so for "SecretThere" the file prefix + ".secret" already holds
    // "kept". The refusal must also keep the other half from being written.
    if (c.existing) WriteFileBytes(prefix.string() + c.existing, "kept");
    const ToolResult result = PublishWith(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.name;
    // find rather than equality, since the message may continue with the offending path.
    EXPECT_NE(result.err.find(std::string("zn-publish: ") + c.reason), std::string::npos) << c.name << result.err;
    std::vector<std::string> expected;
    if (c.existing) expected.push_back(std::string("publisher") + c.existing);
    // The folder afterwards holds only the pre-placed file, or nothing at all. A refusal therefore
    // writes neither half, even the one that was absent.
    EXPECT_EQ(Tree(m_scratch / "keys"), expected) << c.name;
    if (c.existing) {
      EXPECT_EQ(ReadFileBytes(prefix.string() + c.existing), "kept") << c.name;
    }
  }
}

// Each published file is checked in both roles with the fixture's test key. A signed file is Valid
// only for its own role and Invalid for the other, and an unsigned file is Missing in every role.
TEST_F(PublishSigningTest, EachVersionFileVerifiesForItsOwnRoleOnly) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    SignatureCheck launcherAsLauncher, launcherAsGame, gameAsGame, gameAsLauncher;
  } cases[] = {
      {"Signed", {"--signing-key", TestSigningKeyFile().string()}, SignatureCheck::Valid,
       SignatureCheck::Invalid, SignatureCheck::Valid, SignatureCheck::Invalid},
      // Written as UTF-16LE: the reader, not the bytes, decides what is covered.
      {"SignedWithNonAsciiText", {"--signing-key", TestSigningKeyFile().string(), "--text", "当前版本 1.0.0"},
       SignatureCheck::Valid, SignatureCheck::Invalid, SignatureCheck::Valid, SignatureCheck::Invalid},
      {"SignedWithEveryOption",
       {"--signing-key", TestSigningKeyFile().string(), "--launcher-version", "2055", "--game-version",
        "1.2.3-beta", "--text", "Version 1.2.3 (beta)", "--archive-name", "zn.txt", "--launcher-name",
        "launch.txt"},
       SignatureCheck::Valid, SignatureCheck::Invalid, SignatureCheck::Valid, SignatureCheck::Invalid},
      {"Unsigned", {}, SignatureCheck::Missing, SignatureCheck::Missing, SignatureCheck::Missing,
       SignatureCheck::Missing},
  };
  for (const auto& c : cases) {
    // Output is cleared so that every case checks files written by its own publish.
    fs::remove_all(m_out);
    const ToolResult result = Publish(c.arguments);
    ASSERT_EQ(result.exitCode, 0) << c.name << result.err;
    EXPECT_EQ(Check(LauncherVersionFile(), VersionFileRole::Launcher, TestPublicKey()), c.launcherAsLauncher)
        << c.name;
    EXPECT_EQ(Check(LauncherVersionFile(), VersionFileRole::Game, TestPublicKey()), c.launcherAsGame) << c.name;
    EXPECT_EQ(Check(GameVersionFile(), VersionFileRole::Game, TestPublicKey()), c.gameAsGame) << c.name;
    EXPECT_EQ(Check(GameVersionFile(), VersionFileRole::Launcher, TestPublicKey()), c.gameAsLauncher) << c.name;
    // With no trusted keys the check reports NotRequired, whether or not the file carries a
    // signature.
    EXPECT_EQ(CheckVersionFileSignature(WindowsPath(GameVersionFile()), VersionFileRole::Game, {}),
              SignatureCheck::NotRequired)
        << c.name;
  }
}

// Signing adds one last key and changes nothing else an older launcher reads.
TEST_F(PublishSigningTest, SignatureIsOneMoreKeyAfterTheOthers) {
  // An unsigned publish comes first, and its bytes are kept to compare against the signed ones.
  ASSERT_EQ(Publish().exitCode, 0);
  const std::string unsignedLauncher = ReadFileBytes(LauncherVersionFile());
  const std::string unsignedGame = ReadFileBytes(GameVersionFile());
  const ToolResult result = Publish({"--signing-key", TestSigningKeyFile().string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // stdout names each file, its version key and value, and "signed".
  EXPECT_NE(result.out.find("launch.ini: LaunchVersion=2054, signed"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("zn.ini: GameVersion=1.0.0, signed"), std::string::npos) << result.out;
  // 86 characters plus "==" make 88, which encodes 64 bytes: 64 = 21 × 3 + 1, so the last group
  // carries one byte and two pads. The line ends with CRLF like the rest of the file.
  const std::regex signatureLine("Signature=[A-Za-z0-9+/]{86}==\r\n");
  for (const auto& [file, before] : {std::pair{LauncherVersionFile(), unsignedLauncher},
                                     std::pair{GameVersionFile(), unsignedGame}}) {
    const std::string after = ReadFileBytes(file);
    // The unsigned bytes must be an exact prefix of the signed file, and the rest exactly one
    // Signature line.
    ASSERT_EQ(after.substr(0, before.size()), before) << file;
    EXPECT_TRUE(std::regex_match(after.substr(before.size()), signatureLine)) << after;
  }
}

// Files that are missing, a public key, m_launcher or a folder are all rejected the same way. Exit
// code 2 and no m_out show the key is refused before anything is written.
TEST_F(PublishSigningTest, RefusesASigningKeyFileWithoutASecretKey) {
  const fs::path publicKey = TestSigningKeyFile().parent_path() / "zarnoth-test-only.public";
  const struct {
    const char* name;
    std::string keyFile;
  } cases[] = {{"Missing", (m_scratch / "none.secret").string()},
               {"PublicKey", publicKey.string()},
               {"Launcher", m_launcher.string()},
               {"Folder", m_scratch.string()}};
  for (const auto& c : cases) {
    const ToolResult result = Publish({"--signing-key", c.keyFile});
    EXPECT_EQ(result.exitCode, 2) << c.name;
    EXPECT_NE(result.err.find("zn-publish: not a secret key file: " + c.keyFile), std::string::npos)
        << c.name << result.err;
    EXPECT_FALSE(fs::exists(m_out)) << c.name;
  }
}

}  // namespace
