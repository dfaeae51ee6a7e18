// zn-serve as the launcher meets it: whole files with their size announced,
// nothing outside the served folder, and a clean stop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <filesystem>
#include <random>

#include "support/temp_drive_root.h"
#include "tools/tool_process.h"

namespace {

namespace fs = std::filesystem;

// A served folder with a version file, a larger archive, an empty file and a
// folder, beside a secret that must stay unreachable even through a link.
class ServeTest : public DriveRootTest {
 protected:
  // The scratch folder sits at the drive root, with the served folder inside it and secret.txt
  // beside it. Two links sit in the served folder: link-out.txt points at the secret outside, and
  // link-in.ini points at mini/zn.ini inside.
  ServeTest() : m_scratch(m_drives.root()), m_served(m_scratch / "served") {
    WriteFileBytes(m_served / "mini" / "zn.ini", "[VERSION]\r\nGameVersion=1.0.0\r\n");
    // 3 × 1024 × 1024 + 17 = 3,145,745 bytes, so the archive's size is no round multiple of any
    // buffer size.
    WriteFileBytes(m_served / "mini" / "zn.zip", RandomBytes(3 * 1024 * 1024 + 17));
    WriteFileBytes(m_served / "empty.txt", "");
    WriteFileBytes(m_scratch / "secret.txt", "secret");
    fs::create_symlink(m_scratch / "secret.txt", m_served / "link-out.txt");
    fs::create_symlink(m_served / "mini" / "zn.ini", m_served / "link-in.ini");
  }

  static std::string RandomBytes(size_t size) {
    // The fixed seed 7 gives the same bytes on every run. Each byte keeps the low 8 bits of one
    // 32-bit draw.
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
  }

  httplib::Result Get(const ServeProcess& server, const std::string& path) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_url_encode(false);  // send the path exactly as written
    return client.Get(path.c_str());
  }

  fs::path m_scratch;
  fs::path m_served;
};

TEST_F(ServeTest, AnnouncesItsEphemeralPortAndStopsCleanly) {
  // A fresh server for each signal. Stop returning 0 means the server exited with code 0 on both
  // SIGTERM and SIGINT.
  for (const int signal : {SIGTERM, SIGINT}) {
    ServeProcess server(m_served, m_scratch);
    EXPECT_GT(server.port(), 0);
    // stdout must be exactly this one line, naming the served folder and the URL with the chosen
    // port.
    EXPECT_EQ(server.Out(), "zn-serve: serving " + m_served.string() + " on http://127.0.0.1:" +
                                std::to_string(server.port()) + "/\n");
    EXPECT_EQ(server.Stop(signal), 0) << "signal " << signal;
  }
}

struct ServedFileCase {
  const char* name;
  const char* path;
  const char* file;  // under the served folder
  const char* contentType;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ServedFileCase& value, std::ostream* out) { *out << value.name; }

class ServedFileTest : public ServeTest, public ::testing::WithParamInterface<ServedFileCase> {};

TEST_P(ServedFileTest, AnswersWithTheWholeFileAndItsSize) {
  ServeProcess server(m_served, m_scratch);
  // The expected body is read from disk, so a link case expects the bytes of its target.
  const std::string expected = ReadFileBytes(m_served / GetParam().file);
  const auto response = Get(server, GetParam().path);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 200);
  ASSERT_TRUE(response->has_header("Content-Length"));
  // The announced length must equal the file's size: 0 for empty.txt and 3,145,745 for the
  // archive.
  EXPECT_EQ(response->get_header_value("Content-Length"), std::to_string(expected.size()));
  EXPECT_EQ(response->get_header_value("Content-Type"), GetParam().contentType);
  // Compared with == so that a failure prints only the body's size, not megabytes of bytes.
  EXPECT_TRUE(response->body == expected) << "body of " << response->body.size() << " bytes";
}

// %2E decodes to '.', so /mini/zn%2Eini serves mini/zn.ini. link-in.ini resolves inside the folder
// and is served like its target.
INSTANTIATE_TEST_SUITE_P(
    Files, ServedFileTest,
    ::testing::Values(ServedFileCase{"VersionFile", "/mini/zn.ini", "mini/zn.ini", "text/plain"},
                      ServedFileCase{"LargeArchive", "/mini/zn.zip", "mini/zn.zip",
                                     "application/zip"},
                      ServedFileCase{"EmptyFile", "/empty.txt", "empty.txt", "text/plain"},
                      ServedFileCase{"EncodedName", "/mini/zn%2Eini", "mini/zn.ini",
                                     "text/plain"},
                      ServedFileCase{"LinkInsideTheFolder", "/link-in.ini", "mini/zn.ini",
                                     "text/plain"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  const char* path;
  int status;
};

void PrintTo(const RefusedCase& value, std::ostream* out) { *out << value.name; }

class RefusedPathTest : public ServeTest, public ::testing::WithParamInterface<RefusedCase> {};

// Besides the status, the body must not carry the secret's text or the version file's text.
TEST_P(RefusedPathTest, NeverAnswersWithAFile) {
  ServeProcess server(m_served, m_scratch);
  const auto response = Get(server, GetParam().path);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, GetParam().status);
  EXPECT_EQ(response->body.find("secret"), std::string::npos);
  EXPECT_EQ(response->body.find("GameVersion"), std::string::npos);
}

// Folders, the root and missing files give 404. Any path holding a ".." segment gives 403, in
// plain, percent-encoded or backslash form, even when it resolves back inside the folder. A link
// leading out of the folder gives 404, as if nothing were there.
INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTest,
    ::testing::Values(RefusedCase{"MissingFile", "/mini/missing.ini", 404},
                      RefusedCase{"FolderWithSlash", "/mini/", 404},
                      RefusedCase{"FolderWithoutSlash", "/mini", 404},
                      RefusedCase{"Root", "/", 404},
                      RefusedCase{"ParentOfTheRoot", "/../secret.txt", 403},
                      RefusedCase{"ParentAfterAFolder", "/mini/../../secret.txt", 403},
                      RefusedCase{"ParentInsideTheFolder", "/mini/../mini/zn.ini", 403},
                      RefusedCase{"EncodedParent", "/%2e%2e/secret.txt", 403},
                      RefusedCase{"EncodedSlashes", "/..%2fsecret.txt", 403},
                      RefusedCase{"Backslashes", "/mini\\..\\..\\secret.txt", 403},
                      RefusedCase{"LinkLeadingOut", "/link-out.txt", 404}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServeTest, LogsEachRequestAsOneLine) {
  ServeProcess server(m_served, m_scratch);
  ASSERT_TRUE(Get(server, "/mini/zn.zip"));
  ASSERT_TRUE(Get(server, "/nothing-here"));
  // The server is stopped before its stderr is read, so the log file is complete.
  ASSERT_EQ(server.Stop(SIGTERM), 0);
  const std::string log = server.Err();
  // Each line is method, path, status and bytes sent, here 3,145,745 for the archive. For the 404
  // only the prefix is checked, so any byte count is accepted.
  EXPECT_NE(log.find("GET /mini/zn.zip 200 " + std::to_string(3 * 1024 * 1024 + 17) + "\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("GET /nothing-here 404 "), std::string::npos) << log;
}

struct BadServeArguments {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const BadServeArguments& value, std::ostream* out) { *out << value.name; }

class BadServeArgumentsTest : public ServeTest,
                              public ::testing::WithParamInterface<BadServeArguments> {};

TEST_P(BadServeArgumentsTest, ExitsWithAReason) {
  // "SERVED" stands in for the served folder, because the case table is built before any fixture
  // exists. Each such argument is replaced with the real path.
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments) {
    if (argument == "SERVED") argument = m_served.string();
  }
  // Run to completion through RunTool, not ServeProcess, because bad arguments must end the tool.
  // Nothing may reach stdout, so no serving announcement appears.
  const ToolResult result = RunTool(ToolPath("zn-serve"), arguments, m_scratch);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

// 70000 lies above the largest port number, 65535.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadServeArgumentsTest,
    ::testing::Values(
        BadServeArguments{"NoRoot", {}, "zn-serve: --root is required"},
        BadServeArguments{"MissingRoot", {"--root", "/nonexistent-zn-root"}, "not a folder"},
        BadServeArguments{"PortTooLarge", {"--root", "SERVED", "--port", "70000"},
                          "not a port number: 70000"},
        BadServeArguments{"PortNotANumber", {"--root", "SERVED", "--port", "80a"},
                          "not a port number: 80a"},
        BadServeArguments{"UnknownOption", {"--root", "SERVED", "--list"},
                          "unknown option --list"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
