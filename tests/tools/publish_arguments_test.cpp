// zn-publish refuses what it cannot publish faithfully, and a failure never
// leaves anything behind or half-replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "tools/publish_fixture.h"

namespace {

namespace fs = std::filesystem;

// Every file and its bytes below a folder, to show nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Anything that is not a regular file, such as a folder or a pipe, is stored as "<folder>".
  // Swapping a file for a folder therefore still shows as a change.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    files[name] = entry.is_regular_file() ? ReadFileBytes(entry.path()) : "<folder>";
  }
  return files;
}

struct BadArguments {
  const char* name;
  const char* dropped;  // option left out of the usual --game/--launcher/--out, or ""
  std::vector<std::string> extra;  // GAME, LAUNCHER and OUT stand for the fixture's paths
  const char* reason;
};

void PrintTo(const BadArguments& value, std::ostream* out) { *out << value.name; }

class PublishBadArgumentsTest : public PublishTest,
                                public ::testing::WithParamInterface<BadArguments> {
 protected:
  // Builds the usual --game, --launcher and --out options, minus the dropped one, then appends the
  // extras. An extra whose text before its first "/" is GAME, LAUNCHER or OUT has that word
  // replaced by the fixture's path. For example, "GAME/zn_Data/server" becomes the game path
  // followed by "/zn_Data/server". Other extras pass through unchanged.
  std::vector<std::string> Arguments() const {
    const std::map<std::string, std::string> paths = {
        {"GAME", m_game.string()}, {"LAUNCHER", m_launcher.string()}, {"OUT", m_out.string()}};
    std::vector<std::string> arguments;
    for (const auto& [option, placeholder] :
         {std::pair{"game", "GAME"}, {"launcher", "LAUNCHER"}, {"out", "OUT"}}) {
      // An empty dropped name matches no option, so all three stay.
      if (std::string(option) == GetParam().dropped) continue;
      arguments.insert(arguments.end(), {std::string("--") + option, paths.at(placeholder)});
    }
    for (const std::string& extra : GetParam().extra) {
      // Without a "/", find returns npos and substr takes the whole text, so a bare "GAME" also
      // maps to its path.
      const auto path = paths.find(extra.substr(0, extra.find('/')));
      arguments.push_back(path == paths.end() ? extra
                                              : path->second + extra.substr(path->first.size()));
    }
    return arguments;
  }
};

TEST_P(PublishBadArgumentsTest, FailsWithItsReasonAndWritesNothing) {
  // The whole drive root is compared, so any output, partial layout or working folder left behind
  // would fail the test.
  const auto before = Snapshot(m_drives.root());
  const ToolResult result = PublishWith(Arguments());
  // Argument errors exit with 2, unlike failures found while publishing, which exit with 1.
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find(std::string("zn-publish: ") + GetParam().reason), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("usage: zn-publish"), std::string::npos);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Snapshot(m_drives.root()), before);
}

// RepeatedOption adds a second --game to the usual one, and OutIsTheGame counts as lying inside
// the game. A leading zero makes a launcher version invalid. The 260-character text is one over
// the limit that the next test accepts. The byte 0xE9 at the end of the text begins a multi-byte
// UTF-8 sequence with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, PublishBadArgumentsTest,
    ::testing::Values(
        BadArguments{"NoGame", "game", {}, "--game is required"},
        BadArguments{"NoLauncher", "launcher", {}, "--launcher is required"},
        BadArguments{"NoOut", "out", {}, "--out is required"},
        BadArguments{"GameIsAFile", "game", {"--game", "LAUNCHER"}, "not a folder: "},
        BadArguments{"LauncherMissing", "launcher", {"--launcher", "GAME/launch.exe"},
                     "not a file: "},
        BadArguments{"OutIsAFile", "out", {"--out", "LAUNCHER"},
                     "the output exists and is not a folder"},
        BadArguments{"OutInsideTheGame", "out", {"--out", "GAME/zn_Data/server"},
                     "the output folder must not lie inside the game folder"},
        BadArguments{"OutIsTheGame", "out", {"--out", "GAME"},
                     "the output folder must not lie inside the game folder"},
        BadArguments{"UnknownOption", "", {"--version", "3"}, "unknown option --version"},
        BadArguments{"PositionalArgument", "", {"zn.zip"}, "unexpected argument \"zn.zip\""},
        BadArguments{"RepeatedOption", "", {"--game", "GAME"},
                     "option --game is given more than once"},
        BadArguments{"MissingValue", "", {"--text"}, "option --text needs a value"},
        BadArguments{"FlagWithAValue", "", {"--with-login-page=yes"},
                     "option --with-login-page takes no value"},
        BadArguments{"LeadingZeroLauncherVersion", "", {"--launcher-version", "02054"},
                     "the launcher version must be a build number"},
        BadArguments{"NonNumericLauncherVersion", "", {"--launcher-version", "2054a"},
                     "the launcher version must be a build number"},
        BadArguments{"ArchiveNameWithAFolder", "", {"--archive-name", "../zn.zip"},
                     "not a plain file name: ../zn.zip"},
        BadArguments{"ArchiveNameNeedingEscapes", "", {"--archive-name", "zn 1.zip"},
                     "not a plain file name: zn 1.zip"},
        BadArguments{"ArchiveNamedAsTheVersionFile", "", {"--archive-name", "ZN.INI"},
                     "the archive name collides with the layout"},
        BadArguments{"LauncherNamedAsItsVersionFile", "", {"--launcher-name", "launch.ini"},
                     "the launcher name collides with the layout"},
        BadArguments{"AgentKeyWithASlash", "", {"--agent-key", "vexa/x"},
                     "not a plain agent key: vexa/x"},
        BadArguments{"EmptyGameVersion", "", {"--game-version", ""},
                     "the game version must not be empty"},
        BadArguments{"GameVersionWithALineBreak", "",
                     {"--game-version", "1.0\r\nFileName=other.zip"},
                     "the game version must not contain line breaks"},
        BadArguments{"TextWithBlanksAround", "", {"--text", " 1.0 "},
                     "the text must not begin or end with blanks"},
        BadArguments{"QuotedText", "", {"--text", "\"1.0\""},
                     "the text must not be enclosed in quotes"},
        BadArguments{"TextLongerThanTheReaderTakes", "", {"--text", std::string(260, 'v')},
                     "the text is longer than the 259 characters"},
        BadArguments{"TextNotUtf8", "", {"--text", "caf\xE9"}, "the text is not UTF-8 text"},
        BadArguments{"SiteRootWithoutLoginPage", "", {"--site-root", "GAME"},
                     "--site-root only makes sense with --with-login-page"},
        BadArguments{"SiteRootMissing", "", {"--with-login-page", "--site-root", "GAME/none"},
                     "not a folder: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublishTest, LongestTextTheReaderTakesIsAccepted) {
  // 259 characters is the boundary; ReadVersionKey reads with a size of 260, which matches the
  // limit named in the rejection message.
  const std::string text(259, 'v');
  ASSERT_EQ(Publish({"--text", text}).exitCode, 0);
  EXPECT_EQ(ReadVersionKey(m_out / "mini" / "zn.ini", L"Text"), std::wstring(259, L'v'));
}

// Failures found only while publishing: the layout published before must
// survive untouched, and the working folder must be gone.
struct FailedPublish {
  const char* name;
  // Changes the game or the output after a good publish, to cause a failure only the publish
  // itself can find.
  void (*spoil)(const fs::path& game, const fs::path& out);
  const char* reason;
};

void PrintTo(const FailedPublish& value, std::ostream* out) { *out << value.name; }

class FailedPublishTest : public PublishTest, public ::testing::WithParamInterface<FailedPublish> {
};

TEST_P(FailedPublishTest, KeepsThePreviousLayout) {
  // Publishing with the login page first gives a complete previous layout to protect.
  ASSERT_EQ(Publish({"--with-login-page"}).exitCode, 0);
  GetParam().spoil(m_game, m_out);
  // The snapshot is taken after spoiling, so the spoiled state is what must survive.
  const auto before = Snapshot(m_drives.root());

  // A new game version ensures the second publish would change the version file had it succeeded.
  const ToolResult result = Publish({"--game-version", "2.0.0", "--with-login-page"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find(std::string("zn-publish: ") + GetParam().reason), std::string::npos)
      << result.err;
  EXPECT_EQ(Snapshot(m_drives.root()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedPublishTest,
    ::testing::Values(
        FailedPublish{"PipeInTheGame",
                      [](const fs::path& game, const fs::path&) {
                        // A named pipe is neither a regular file nor a folder.
                        mkfifo((game / "zn_Data" / "pipe").c_str(), 0644);
                      },
                      "not a file or folder: "},
        FailedPublish{"LinkedFolderInTheGame",
                      [](const fs::path& game, const fs::path&) {
                        // A link from inside the game to the game folder itself would loop if it
                        // were followed.
                        fs::create_directory_symlink(game, game / "zn_Data" / "loop");
                      },
                      "linked folders are not published: "},
        // Found only when the finished files are moved into place.
        FailedPublish{"FolderWhereTheVersionFileGoes",
                      [](const fs::path&, const fs::path& out) {
                        fs::remove(out / "mini" / "zn.ini");
                        // A folder where zn.ini goes lets the earlier steps pass and fails only
                        // the final move into place.
                        fs::create_directory(out / "mini" / "zn.ini");
                      },
                      "cannot put "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
