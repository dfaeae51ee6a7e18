/*
 * Holds the table of agents, built on the heap on first lookup and freed on demand, and settles
 * which agent id this process uses. GetAgent prefers the built-in id (which tests may replace),
 * then the cached id, then the id read from LaunchAgent.txt, then 2. Row lookups all go through
 * FindAgent. ColumnOf and the Get* accessors turn an id without a row into an empty string. The
 * agent id and the test-marker answer are kept in file-scope state that ResetAgentCachesForTest
 * clears.
 */
#include "config/agent_table.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

#include "config/agent_test_seam.h"
#include "config/build_constants.h"
#include "config/file_names.h"
#include "deploy_profile.h"
#include "platform/files.h"
#include "platform/special_folders.h"

namespace {

// -1: not replaced by a test; the edition's constant applies.
int g_builtInAgentIdForTest = -1;
// A value of 0 means not settled yet; GetAgent never leaves it at 0, since its last fallback is 2.
int g_cachedAgentId = 0;

// There are three states so that a missing marker is remembered too, and the file is tested at
// most once until a reset.
enum class MarkerState { NotTested, Absent, Present };
MarkerState g_testMarker = MarkerState::NotTested;

// Null until the first lookup and again after FreeAgentTable; references and row pointers handed
// out before a free dangle after it.
std::unique_ptr<std::vector<AgentRow>> g_agentTable;

std::vector<AgentRow> BuildAgentTable() {
  using namespace deploy;
  // Build order matters: a lookup returns the first row with the id.
  return {
      {1, L"develop", L"Kordrath", L"Kordrath", L"developzarnoth", UPDATE_GROUP_7, LOGIN_PAGE_1},
      {2, L"vexa", L"Kordrath", L"Kordrath", L"vexazarnoth", UPDATE_GROUP_1, LOGIN_PAGE_2},
      {3, L"360", L"360-Kordrath", L"Kordrath", L"360zarnoth", UPDATE_GROUP_2, LOGIN_PAGE_3},
      {4, L"baidu", L"Drevel", L"Drevel", L"baidudrevel", UPDATE_GROUP_2, LOGIN_PAGE_4},
      {5, L"2144", L"2144-Kordrath", L"Kordrath", L"2144zarnoth", UPDATE_GROUP_2, LOGIN_PAGE_5},
      {6, L"game2", L"哥们网-Kordrath", L"Kordrath", L"game2zarnoth", UPDATE_GROUP_2, LOGIN_PAGE_6},
      {7, L"shunwang", L"顺网-Kordrath", L"Kordrath", L"shunwangzarnoth", UPDATE_GROUP_2,
       LOGIN_PAGE_7},
      {8, L"qqgame", L"Morvane", L"Morvane", L"qqmorvzn", UPDATE_GROUP_3, LOGIN_PAGE_8},
      {9, L"talvkr", L"Drevelsaga", L"Drevelsaga", L"Drevelsaga", UPDATE_GROUP_4, LOGIN_PAGE_9},
      {12, L"naver", L"네이버_Drevelsaga", L"Drevelsaga", L"Naver_Drevelsaga", UPDATE_GROUP_4,
       LOGIN_PAGE_12},
      {201, L"hangame", L"Hangame_Drevelsaga", L"Drevelsaga", L"Hangame_Drevelsaga",
       UPDATE_GROUP_4, LOGIN_PAGE_201},
      {203, L"daum", L"다음게임_Drevelsaga", L"Drevelsaga", L"Daum Games_Drevelsaga",
       UPDATE_GROUP_4, LOGIN_PAGE_203},
      {202, L"imi", L"게임매니아_Drevelsaga", L"Drevelsaga", L"Gamemania_Drevelsaga",
       UPDATE_GROUP_4, LOGIN_PAGE_202},
      {22, L"7k7ksns", L"7k7ksns-Kordrath", L"Kordrath", L"7k7snskzarnoth", UPDATE_GROUP_2,
       LOGIN_PAGE_22},
      {15, L"178", L"178-Kordrath", L"Kordrath", L"178zarnoth", UPDATE_GROUP_2, LOGIN_PAGE_15},
      {16, L"kuaiwan", L"快玩-Kordrath", L"Kordrath", L"kuaiwanzarnoth", UPDATE_GROUP_2,
       LOGIN_PAGE_16},
      {11, L"xdwan", L"兄弟玩-Kordrath", L"Kordrath", L"xdwanzarnoth", UPDATE_GROUP_2,
       LOGIN_PAGE_11},
      {17, L"zongheng", L"纵横-Kordrath", L"Kordrath", L"zonghengzarnoth", UPDATE_GROUP_2,
       LOGIN_PAGE_17},
      {18, L"dahei", L"大黑-Kordrath", L"Kordrath", L"daheizarnoth", UPDATE_GROUP_2,
       LOGIN_PAGE_18},
      {19, L"qidian", L"起点-Kordrath", L"Kordrath", L"qidianzarnoth", UPDATE_GROUP_2,
       LOGIN_PAGE_19},
      {20, L"8090", L"8090-Kordrath", L"Kordrath", L"8090zarnoth", UPDATE_GROUP_2, LOGIN_PAGE_20},
      {21, L"602", L"602-Kordrath", L"Kordrath", L"602zarnoth", UPDATE_GROUP_2, LOGIN_PAGE_21},
      {23, L"kaixin001", L"开心网-Kordrath", L"Kordrath", L"kaixin001zarnoth", UPDATE_GROUP_2,
       LOGIN_PAGE_23},
      {24, L"v1", L"第一视频-Kordrath", L"Kordrath", L"v1zarnoth", UPDATE_GROUP_2, LOGIN_PAGE_24},
      {14, L"qqbanshu", L"Morvane", L"Morvane", L"qqbanshuzarnoth", UPDATE_GROUP_5,
       LOGIN_PAGE_14},
      {13, L"wenhuabu", L"Kordrath", L"Kordrath", L"wenhuabuzarnoth", UPDATE_GROUP_6,
       LOGIN_PAGE_13},
  };
}

// Reads one column through a pointer to member, such as &AgentRow::title; an id without a row
// gives an empty string instead of null.
std::wstring ColumnOf(int id, std::wstring AgentRow::*column) {
  const AgentRow* row = FindAgent(id);
  return row != nullptr ? row->*column : std::wstring();
}

}  // namespace

// Any test value of 0 or more wins, so a test can force 0 (no built-in agent) as well as another
// edition's id.
int BuiltInAgentId() { return g_builtInAgentIdForTest >= 0 ? g_builtInAgentIdForTest : kBuiltInAgentId; }

void SetBuiltInAgentIdForTest(int agentId) {
  g_builtInAgentIdForTest = agentId;
  // The cached answers were derived under the old id, so they are dropped together with it.
  ResetAgentCachesForTest();
}

void ResetAgentCachesForTest() {
  g_cachedAgentId = 0;
  g_testMarker = MarkerState::NotTested;
  FreeAgentTable();
}

int GetAgent() {
  // A built-in id is returned on every call without touching the cache or the file.
  if (BuiltInAgentId() != 0) return BuiltInAgentId();
  if (g_cachedAgentId != 0) return g_cachedAgentId;
  // The file is read only while the cache is 0. A missing file, a file holding 0 or text without
  // leading digits leaves 0, which falls through to the default.
  g_cachedAgentId = ReadLaunchAgentFile();
  if (g_cachedAgentId != 0) return g_cachedAgentId;
  // The default 2 is cached here but not written to LaunchAgent.txt; Config's constructor writes
  // it.
  g_cachedAgentId = 2;
  return g_cachedAgentId;
}

void CacheAgentId(int id) { g_cachedAgentId = id; }

bool IsQQAgentId(int id) { return id == 8 || id == 14; }
// The strict comparisons exclude 200 and 400, so the range is 201 to 399.
bool IsKoreanAgentId(int id) { return id == 9 || id == 12 || (id > 200 && id < 400); }
bool IsQQAgent() { return IsQQAgentId(GetAgent()); }
bool IsKoreanAgent() { return IsKoreanAgentId(GetAgent()); }
bool HasNoBuiltInAgent() { return BuiltInAgentId() == 0; }

const std::vector<AgentRow>& AgentRows() {
  // The reference returned stays valid until FreeAgentTable.
  if (!g_agentTable) g_agentTable = std::make_unique<std::vector<AgentRow>>(BuildAgentTable());
  return *g_agentTable;
}

const AgentRow* FindAgent(int id) {
  // A linear scan in build order; an id absent from the table, such as 10, gives null.
  for (const AgentRow& row : AgentRows()) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

void FreeAgentTable() { g_agentTable.reset(); }

std::wstring GetAgentKey(int id) { return ColumnOf(id, &AgentRow::key); }
std::wstring GetAgentDisplayName(int id) { return ColumnOf(id, &AgentRow::displayName); }
std::wstring GetAgentTitle(int id) { return ColumnOf(id, &AgentRow::title); }
std::wstring GetAgentFolder(int id) { return ColumnOf(id, &AgentRow::folder); }

std::wstring GetAgentDefaultFolder(int id, const std::wstring& driveLetter) {
  const AgentRow* row = FindAgent(id);
  if (row == nullptr) return std::wstring();
  // With drive letter D this gives D:\, then the row's folder, then a backslash; the letter is
  // used exactly as passed.
  return driveLetter + L":\\" + row->folder + L"\\";
}

bool IsTestEnvironment() {
  if (g_testMarker == MarkerState::NotTested) {
    // The answer is kept for the rest of the run, even if the marker file later appears or
    // disappears.
    g_testMarker = os::PathFileExistsW(kTestEnvironmentMarker) ? MarkerState::Present
                                                                : MarkerState::Absent;
  }
  return g_testMarker == MarkerState::Present;
}

std::wstring GetAgentDataFolder() {
  // kAgentDataFolder ends with a backslash, so callers append file names to this result directly.
  return os::SHGetFolderPathW(os::SpecialFolder::CommonAppData) + L"\\" + kAgentDataFolder;
}

namespace {

std::wstring EnsuredAgentDataFolder() {
  const std::wstring folder = GetAgentDataFolder();
  // A failed creation is not reported here; the caller's open that follows is what meets it.
  if (!os::PathFileExistsW(folder)) os::CreateDirectoryW(folder);
  return folder;
}

}  // namespace

void WriteLaunchAgentFile(int id) {
  const std::wstring path = EnsuredAgentDataFolder() + kLaunchAgentFileName;
  char digits[64];
  // 64 bytes hold any int in decimal, with its sign and terminator.
  std::snprintf(digits, sizeof digits, "%d", id);
  // Mode w truncates, so the file holds only the latest id; when the open fails, the id is not
  // recorded.
  std::FILE* file = os::WFOpen(path, L"w");
  if (file == nullptr) return;
  std::fputs(digits, file);
  std::fclose(file);
}

int ReadLaunchAgentFile() {
  const std::wstring path = EnsuredAgentDataFolder() + kLaunchAgentFileName;
  std::FILE* file = os::WFOpen(path, L"r");
  if (file == nullptr) return 0;
  // fgets reads at most 62 characters of the first line; strtoll stops at the trailing newline.
  char line[63] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  if (!read) return 0;
  // atoi's rule, without its undefined behaviour on overflow. (A long is 32
  // bits on Windows, where strtol would pin an overflow at INT32_MAX.)
  const long long value = std::strtoll(line, nullptr, 10);
  // strtoll gives LLONG_MAX or LLONG_MIN on overflow and 0 when no digits start the line, so each
  // of these ends as 0, meaning no id. For example, 99999999999 gives 0, while 42 gives 42.
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int>(value);
}
