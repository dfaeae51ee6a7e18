// Shell links (IShellLinkW + IPersistFile). On posix a link is a small text
// file that records the target and the working folder and can be read back.
#pragma once
#include <string>

namespace os {

struct ShellLink {
  std::wstring targetPath;
  std::wstring workingDirectory;
};

// IPersistFile::Load + IShellLinkW::GetPath / GetWorkingDirectory.
bool LoadShellLink(const std::wstring& linkPath, ShellLink& link);
// IShellLinkW::SetPath / SetWorkingDirectory + IPersistFile::Save.
bool SaveShellLink(const std::wstring& linkPath, const ShellLink& link);

}  // namespace os
