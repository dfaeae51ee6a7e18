// The remembered per-agent values of "LaunchData.txt" (one section per agent
// id) in the agent folder of the common application data folder.
#pragma once
#include <string>

#include "common/singleton.h"

class LaunchSettings : public Singleton<LaunchSettings> {
 public:
  // Creates the agent folder and an empty file when missing, so that the
  // values written at the very first start are kept.
  LaunchSettings();

  std::wstring ReadPath(int agent) const { return Read(agent, L"Path"); }
  std::wstring ReadLastResUrl(int agent) const { return Read(agent, L"LastResUrl"); }
  std::wstring ReadLastServer(int agent) const { return Read(agent, L"LastServer"); }
  std::wstring ReadPos(int agent) const { return Read(agent, L"Pos"); }
  std::wstring ReadCmdLine(int agent) const { return Read(agent, L"CmdLine"); }

  void WritePath(int agent, const std::wstring& value) { Write(agent, L"Path", value); }
  void WriteLastResUrl(int agent, const std::wstring& value) { Write(agent, L"LastResUrl", value); }
  void WriteLastServer(int agent, const std::wstring& value) { Write(agent, L"LastServer", value); }
  void WritePos(int agent, const std::wstring& value) { Write(agent, L"Pos", value); }
  void WriteCmdLine(int agent, const std::wstring& value) { Write(agent, L"CmdLine", value); }

  const std::wstring& FilePath() const { return m_strFilePath; }

 private:
  std::wstring Read(int agent, const wchar_t* key) const;
  void Write(int agent, const wchar_t* key, const std::wstring& value);

  std::wstring m_strFilePath;
};
