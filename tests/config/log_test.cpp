/*
 * Tests the launcher log. PrepareLogFile makes launchlog.txt in the install folder start with a
 * byte-order mark and empties it once it has grown past 1 MiB. WriteLog and WriteLogF append
 * UTF-16LE lines, each led by a bracketed timestamp. Lines from several threads stay whole, and
 * inside a LogFileHold each line still reaches the file at once and follows a change of install
 * folder. A log that cannot be opened drops its lines.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

#include "config/install_folder.h"
#include "config/log.h"
#include "support/launcher_test.h"

namespace {

class LogTest : public LauncherTest {};

// The UTF-16LE byte-order mark that the log file starts with.
const std::string kBom("\xFF\xFE", 2);

}  // namespace

TEST_F(LogTest, FirstRunCreatesTheFileWithItsMarkAndLinesFollowIt) {
  PrepareLogFile();
  EXPECT_EQ(ReadFileBytes(LogFile()), kBom);
  WriteLog(L"InitInstance:launch");
  const std::string bytes = ReadFileBytes(LogFile());
  ASSERT_EQ(bytes.substr(0, 2), kBom);
  const std::wstring text = DecodeUtf16Le(bytes.substr(2));
  EXPECT_TRUE(std::regex_match(Utf8(text), std::regex(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\]InitInstance:launch\n)")))
      << Utf8(text);
}

TEST_F(LogTest, SizeRuleEmptiesOnlyAFileLargerThanOneMebibyte) {
  const struct {
    size_t size;
    bool emptied;
  } cases[] = {{1048576, false}, {1048577, true}};
  for (const auto& c : cases) {
    // The mark's 2 bytes count toward the size, so each file is exactly c.size bytes: 1048576
    // bytes are kept, and one byte more is emptied back to the mark alone.
    const std::string old = kBom + std::string(c.size - 2, 'a');
    WriteFileBytes(LogFile(), old);
    PrepareLogFile();
    EXPECT_EQ(ReadFileBytes(LogFile()), c.emptied ? kBom : old) << c.size;
  }
}

TEST_F(LogTest, LinesKeepTheirTextVerbatim) {
  PrepareLogFile();
  WriteLog(L"first\nsecond");
  WriteLog(L"");
  WriteLogF(L"当前路径:%ls %d", L"C:\\Zarnoth\\", 2054);
  // LogLines(false) keeps the stamps, while LogLines() gives only the text after them.
  const std::vector<std::wstring> raw = LogLines(false);
  ASSERT_EQ(raw.size(), 4u);
  EXPECT_EQ(raw[1], L"second");  // the continuation carries no stamp
  // 21 is "[", the 19-character stamp and "]", with nothing after it for the empty line.
  EXPECT_EQ(raw[2].size(), 21u);  // a stamp alone
  EXPECT_EQ(LogLines()[3], L"当前路径:C:\\Zarnoth\\ 2054");
}

TEST_F(LogTest, ConcurrentWritersProduceWholeLinesInNonDecreasingTime) {
  PrepareLogFile();
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) WriteLogF(L"thread %d line %d %ls", t, i, std::wstring(40, L'x').c_str());
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::wstring> lines = LogLines(false);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  const std::wregex shape(LR"(\[[0-9 :-]{19}\]thread \d line \d+ x{40})");
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], shape)) << i;
    if (i > 0) {
      // The stamp has fixed-width fields from year down to second, so comparing its 21 characters
      // as text compares the times.
      EXPECT_LE(lines[i - 1].substr(0, 21), lines[i].substr(0, 21));
    }
  }
}

TEST_F(LogTest, AnUnopenableLogDropsLinesSilently) {
  SetInstallFolder(L"C:\\Missing\\Folder\\");
  PrepareLogFile();
  WriteLog(L"lost");
  // The write neither fails loudly nor creates the missing folder.
  EXPECT_FALSE(std::filesystem::exists(m_drives.Native(L"C:\\Missing")));
}

TEST_F(LogTest, AHeldLogWritesEveryLineAtOnceAndInOrderWithOtherThreads) {
  PrepareLogFile();
  WriteLog(L"before");
  {
    const LogFileHold held;
    WriteLog(L"entry 1");
    // Each line is in the file as soon as it is written, not when the hold ends.
    EXPECT_EQ(LogLines().back(), L"entry 1");
    std::thread([] { WriteLog(L"from another thread"); }).join();
    WriteLog(L"entry 2");
    EXPECT_EQ(LogLines().back(), L"entry 2");
  }
  WriteLog(L"after");
  EXPECT_EQ(LogLines(), (std::vector<std::wstring>{L"before", L"entry 1", L"from another thread", L"entry 2", L"after"}));
}

TEST_F(LogTest, AHeldLogFollowsTheInstallFolder) {
  PrepareLogFile();
  const LogFileHold held;
  WriteLog(L"first folder");
  SetInstallFolder(L"C:\\Other\\");
  // The new folder is created after the switch; the next line goes there, not to the old file.
  std::filesystem::create_directories(m_drives.Native(L"C:\\Other"));
  WriteLog(L"second folder");
  const std::string moved = ReadFileBytes(m_drives.Native(L"C:\\Other\\launchlog.txt"));
  EXPECT_NE(DecodeUtf16Le(moved).find(L"second folder"), std::wstring::npos);
  const std::wstring first = DecodeUtf16Le(ReadFileBytes(LogFile()).substr(2));
  EXPECT_EQ(first.find(L"second folder"), std::wstring::npos) << Utf8(first);
}

TEST_F(LogTest, AHeldLogThatCannotBeOpenedDropsLinesSilently) {
  SetInstallFolder(L"C:\\Missing\\Folder\\");
  {
    const LogFileHold held;
    WriteLog(L"lost");
  }
  EXPECT_FALSE(std::filesystem::exists(m_drives.Native(L"C:\\Missing")));
}
