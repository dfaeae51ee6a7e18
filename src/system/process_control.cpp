/*
 * Walks a snapshot of running processes and matches by substring of the image name. On NT-family
 * systems the shutdown privilege is enabled only once a match is found, before checking whether
 * that process may be ended.
 */
#include "system/process_control.h"

#include "platform/processes.h"

namespace {

void EnableShutdownPrivilege() {
  if (os::IsNtFamily()) os::EnableProcessPrivilege(L"SeShutdownPrivilege");
}

}  // namespace

uint32_t FindProcessByName(const std::wstring& name) {
  for (const os::ProcessEntry& entry : os::SnapshotProcesses()) {
    if (entry.exeFile.find(name) == std::wstring::npos) continue;
    EnableShutdownPrivilege();
    return os::CanTerminateProcess(entry.processId) ? entry.processId : 0;
  }
  return 0;
}

int KillProcessesByName(const std::wstring& name, uint32_t keepId) {
  for (const os::ProcessEntry& entry : os::SnapshotProcesses()) {
    if (entry.exeFile.find(name) == std::wstring::npos) continue;
    EnableShutdownPrivilege();
    if (entry.processId == keepId) continue;
    if (!os::CanTerminateProcess(entry.processId)) break;
    os::TerminateProcess(entry.processId, 0);
  }
  // Returns 0 however many processes were ended or skipped.
  return 0;
}
