// The partners ("agents") this launcher can be built for, and the per-process
// agent id that selects one of them.
#pragma once
#include <string>
#include <vector>

struct AgentRow {
  int id = 0;
  std::wstring key;          // part of the single-instance mutex name and update paths
  std::wstring displayName;  // desktop shortcut name
  std::wstring title;        // game title: caption, cache notice, game command line
  std::wstring folder;       // install folder name
  std::wstring updateServerUrl;  // folder address ending with "/"
  std::wstring loginPageUrl;     // may be empty
};

// The agent id of this process: the built-in id, else LaunchAgent.txt, else 2.
int GetAgent();
bool IsQQAgent();      // ids 8 and 14
bool IsKoreanAgent();  // ids 9 and 12, and 201..399
bool HasNoBuiltInAgent();
// The predicates for a given id.
bool IsQQAgentId(int id);
bool IsKoreanAgentId(int id);

// Every row, in build order (the table is built on first use).
const std::vector<AgentRow>& AgentRows();
// Builds the table on first use; null when the id has no row.
const AgentRow* FindAgent(int id);
std::wstring GetAgentKey(int id);
std::wstring GetAgentDisplayName(int id);
std::wstring GetAgentTitle(int id);
std::wstring GetAgentFolder(int id);
// Drive letter + ":\" + folder + "\"; empty when the id has no row.
std::wstring GetAgentDefaultFolder(int id, const std::wstring& driveLetter);
// Frees the table (the application's end); a later lookup builds it again.
void FreeAgentTable();

// The test-environment marker file exists (tested once per process).
bool IsTestEnvironment();

// The agent folder under the common application data folder, ending with "\".
std::wstring GetAgentDataFolder();
void WriteLaunchAgentFile(int id);
int ReadLaunchAgentFile();

// Caches an id as the process's agent id (construction of Config).
void CacheAgentId(int id);
