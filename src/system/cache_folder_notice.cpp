#include "system/cache_folder_notice.h"

#include <cstdio>

#include "common/wide_format.h"
#include "config/agent_table.h"
#include "config/install_folder.h"
#include "config/message_table.h"
#include "platform/code_pages.h"
#include "platform/files.h"
#include "system/path_join.h"

void WriteCacheFolderNotice() {
  const std::wstring title = GetAgentTitle(GetAgent());
  const std::wstring fileName = FormatWide(PortableWideFormat(GetMessage(13)).c_str(), title.c_str());
  const std::wstring text = FormatWide(PortableWideFormat(GetMessage(14)).c_str(), title.c_str());
  std::wstring path;
  if (!JoinPath(GetInstallFolder(), fileName, path, L"")) return;
  if (os::PathFileExistsW(path)) return;
  // Other programs read it in the system's ANSI code page; binary mode keeps
  // the text's CR LF as it is.
  const std::string bytes = os::WideCharToMultiByte(os::kCodePageAnsi, text);
  std::FILE* file = os::WFOpen(path, L"wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}
