// The demo game records exactly the parameter text the launcher gave it: its
// arguments written back as a Windows command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_drive_root.h"
#include "tools/tool_process.h"

namespace {

namespace fs = std::filesystem;

// Runs the demo game with its working folder at the drive root and its record file named through
// the ZN_DEMO_GAME_RECORD variable.
class DemoGameTest : public DriveRootTest {
 protected:
  fs::path m_scratch = m_drives.root();
  fs::path m_record = m_drives.root() / "record" / "command-lines.txt";

  // The record's folder must exist before a start, because the game exits with code 1 when it
  // cannot write the record.
  void SetUp() override { fs::create_directories(m_record.parent_path()); }

  ToolResult Start(const std::string& program, const std::vector<std::string>& arguments) {
    return RunTool(program, arguments, m_scratch, {{"ZN_DEMO_GAME_RECORD", m_record.string()}});
  }
};

// One parameter set: the argument list to pass, and the single line expected both on standard
// output and in the record.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* line;
};

// Lets gtest print the case name instead of the bytes of the struct.
void PrintTo(const CommandLineCase& value, std::ostream* out) { *out << value.name; }

class RecordedCommandLineTest : public DemoGameTest,
                                public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(RecordedCommandLineTest, RecordsAndPrintsTheParameterText) {
  const ToolResult result = Start(ToolPath("zn-demo-game"), GetParam().arguments);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Standard output carries a fixed prefix before the line, and both outputs end with exactly one
  // newline.
  EXPECT_EQ(result.out, std::string("Kordrath demo game started with: ") + GetParam().line + "\n");
  EXPECT_EQ(ReadFileBytes(m_record), std::string(GetParam().line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RecordedCommandLineTest,
    ::testing::Values(
        // The launcher passes its whole parameter text as one argument.
        CommandLineCase{"LauncherLine",
                        {"?resserver=http://127.0.0.1:18080/vexa/zarnoth/&mac=00-1A-2B-3C-4D-5E"
                         "&FullClient=false&GameName=Kordrath&ip=127.0.0.1&port=7000"
                         "&userid=alice&fatigue=0&signature=9f3c1a2b"},
                        "?resserver=http://127.0.0.1:18080/vexa/zarnoth/&mac=00-1A-2B-3C-4D-5E"
                        "&FullClient=false&GameName=Kordrath&ip=127.0.0.1&port=7000"
                        "&userid=alice&fatigue=0&signature=9f3c1a2b"},
        CommandLineCase{"TrailingAmpersand", {"?resserver=x&GameName=Kordrath&"},
                        "?resserver=x&GameName=Kordrath&"},
        CommandLineCase{"SeveralArguments", {"one", "two", "three"}, "one two three"},
        // Arguments that need quotes get them back, as Windows would show them.
        CommandLineCase{"ArgumentWithBlanks", {"one", "two  spaced", "three"},
                        "one \"two  spaced\" three"},
        CommandLineCase{"EmbeddedQuotes", {"say \"hi\"", "C:\\dir\\"},
                        "\"say \\\"hi\\\"\" C:\\dir\\"},
        CommandLineCase{"EmptyArgument", {"", "x"}, "\"\" x"},
        CommandLineCase{"NonAsciiText", {"GameName=科德拉斯"}, "GameName=科德拉斯"},
        CommandLineCase{"NoArguments", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoGameTest, AppendsOneLinePerStart) {
  // ASSERT is used because the record check below depends on both starts succeeding.
  ASSERT_EQ(Start(ToolPath("zn-demo-game"), {"first"}).exitCode, 0);
  ASSERT_EQ(Start(ToolPath("zn-demo-game"), {"second", "start"}).exitCode, 0);
  // The second start appends rather than overwriting, and its two arguments join with one blank.
  EXPECT_EQ(ReadFileBytes(m_record), "first\nsecond start\n");
}

TEST_F(DemoGameTest, WithoutARecordFileNamedWritesBesideItsExecutable) {
  // Installed as the launcher installs the game: "zn.exe" in its own folder.
  const fs::path installed = m_drives.root() / "install" / "zn.exe";
  fs::create_directories(installed.parent_path());
  fs::copy_file(ToolPath("zn-demo-game"), installed);
  // A nullopt value removes the variable, so the game falls back to a file in its own executable's
  // folder, which differs from the working folder.
  const ToolResult result =
      RunTool(installed.string(), {"?resserver=x&"}, m_scratch, {{"ZN_DEMO_GAME_RECORD", std::nullopt}});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(installed.parent_path() / "zn-command-line.txt"), "?resserver=x&\n");
}

TEST_F(DemoGameTest, FailsWhenItCannotRecord) {
  // The named file lies in a folder that does not exist, and the game does not create it.
  const ToolResult result =
      RunTool(ToolPath("zn-demo-game"), {"x"}, m_scratch,
              {{"ZN_DEMO_GAME_RECORD", (m_drives.root() / "no-such-folder" / "r.txt").string()}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("cannot record the command line"), std::string::npos) << result.err;
}

}  // namespace
