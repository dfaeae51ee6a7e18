/*
 * Keeps the launcher's named-mutex handles in file-level globals that close through
 * CloseMutexHandle when reset. AcquireSingleInstance creates the edition's mutex. The hall signals
 * need RegisterWithHall first, because RaiseSignal does nothing while the hall key is empty.
 * ReleaseAll ends everything at exit.
 */
#include "system/single_instance.h"

#include "config/agent_table.h"
#include "config/log.h"
#include "platform/clock.h"
#include "platform/last_error.h"
#include "platform/named_mutex.h"
#include "platform/paths.h"

namespace {

os::MutexHandle NoMutex() { return os::MutexHandle(nullptr, &os::CloseMutexHandle); }

os::MutexHandle g_singleInstance = NoMutex();
// The first handle stays open until the process ends when the second attempt replaces it.
os::MutexHandle g_firstAttempt = NoMutex();
os::MutexHandle g_hallLaunch = NoMutex();
os::MutexHandle g_hall = NoMutex();
os::MutexHandle g_signal = NoMutex();
std::wstring g_hallKey;

os::MutexHandle CreateLogged(const std::wstring& name) {
  os::MutexHandle handle = os::CreateMutexW(name, true);
  WriteLog(L"CreateMutex:" + name);
  return handle;
}

// Gives up ownership before closing; an empty handle is skipped, so repeated calls do nothing
// more.
void ReleaseAndClose(os::MutexHandle& handle) {
  if (!handle) return;
  os::ReleaseMutex(*handle);
  handle.reset();
}

// Each signal replaces the previous one, so at most one signal mutex is held; the call then waits
// 100 ms before returning.
void RaiseSignal(const wchar_t* suffix) {
  if (g_hallKey.empty()) return;
  ReleaseAndClose(g_signal);
  g_signal = CreateLogged(g_hallKey + suffix);
  os::Sleep(100);
}

}  // namespace

bool AcquireSingleInstance() {
  std::wstring name = L"kelngszarnoth" + GetAgentKey(GetAgent());
  if (name.size() > os::kMaxPath - 1) name.resize(os::kMaxPath - 1);
  g_singleInstance = os::CreateMutexW(name, true);
  // Checked straight after the create, before another call can change the last error.
  if (os::GetLastError() == os::kErrorAlreadyExists) {
    g_firstAttempt = std::move(g_singleInstance);
    g_singleInstance = os::CreateMutexW(name, true);
    if (os::GetLastError() == os::kErrorAlreadyExists) return false;
  }
  return true;
}

void ReleaseSingleInstance() { ReleaseAndClose(g_singleInstance); }

void CloseSingleInstanceHandle() {
  g_singleInstance.reset();
  g_firstAttempt.reset();
}

void RegisterWithHall(const std::wstring& hallKey) {
  g_hallKey = hallKey;
  g_hallLaunch = CreateLogged(hallKey + L"_launch");
  g_hall = os::OpenMutexW(hallKey + L"_hall");
}

void RaiseExitSignal() { RaiseSignal(L"_launchexit"); }
void RaiseCloseSignal() { RaiseSignal(L"_launchclose"); }

void ReleaseAll() {
  ReleaseAndClose(g_singleInstance);
  ReleaseAndClose(g_hallLaunch);
  ReleaseAndClose(g_signal);
  // The hall mutex was only opened, never created as owner, so it is closed without a release.
  g_hall.reset();
  g_firstAttempt.reset();
}

const std::wstring& HallKey() { return g_hallKey; }
