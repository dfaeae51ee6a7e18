/*
 * Reads and writes per-agent values in a private profile file in the agent data folder, with the
 * agent id in decimal as the section name. The constructor fixes the file path and creates the
 * folder and an empty file, so later reads and writes find both. A missing key reads as an empty
 * string.
 */
#include "config/launch_settings.h"

#include <cstdio>

#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/file_names.h"
#include "platform/files.h"
#include "platform/private_profile.h"

namespace {

// For example, agent 12 uses section 12.
std::wstring SectionOf(int agent) { return FormatWide(L"%d", agent); }

}  // namespace

LaunchSettings::LaunchSettings() {
  const std::wstring folder = GetAgentDataFolder();
  m_strFilePath = folder + kLaunchDataFileName;
  // Without the folder, the install path chosen at the first start would be lost.
  if (!os::PathFileExistsW(folder)) os::CreateDirectoryW(folder);
  if (!os::PathFileExistsW(m_strFilePath)) {
    // The file is opened for writing and closed at once, only so that an empty file exists.
    if (std::FILE* file = os::WFOpen(m_strFilePath, L"w")) std::fclose(file);
  }
}

std::wstring LaunchSettings::Read(int agent, const wchar_t* key) const {
  std::wstring value;
  os::GetPrivateProfileStringW(SectionOf(agent), key, L"", value, 259, m_strFilePath);
  return value;
}

void LaunchSettings::Write(int agent, const wchar_t* key, const std::wstring& value) {
  os::WritePrivateProfileStringW(SectionOf(agent), key, value, m_strFilePath);
}
