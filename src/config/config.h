// The addresses and names in effect for this run: the agent's update server
// (replaceable by the login flow) and login page, the game executable name
// and the game version text.
#pragma once
#include <string>

#include "common/singleton.h"

class Config : public Singleton<Config> {
 public:
  // Settles the agent id, records it in LaunchAgent.txt, logs it, and takes
  // the agent's addresses (moved to the test host when the marker exists).
  Config();

  std::wstring GetLoginUrl() const { return m_strLoginUrl; }
  std::wstring GetResUrl() const { return m_strResUrl; }
  void SetResUrl(const std::wstring& url) { m_strResUrl = url; }
  // Reads the game version text from the install folder's downloaded version file.
  void LoadVersionText();

  std::wstring m_strGameExe;
  std::wstring m_strVersion;

 private:
  std::wstring m_strResUrl;
  std::wstring m_strLoginUrl;
};

// The update server address on the test host: the last character dropped,
// "_rsync/" appended, and a production host's origin replaced by the test host's.
std::wstring ToTestUpdateServerUrl(const std::wstring& url);
