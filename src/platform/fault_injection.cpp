#include "platform/fault_injection.h"

#ifdef ZN_FAULT_INJECTION

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/processes.h"

namespace os {

namespace {

// The step ZN_FAULT_AT names and on which of its passes the process ends;
// an empty step ends nothing.
struct FaultTarget {
  std::wstring m_step;
  long m_pass = 1;
  std::wstring m_holdFile;  // empty: the step ends the process
};

// How often the named step has been reached so far.
std::atomic<long> g_reached{0};

FaultTarget ReadTarget() {
  FaultTarget target;
  const std::optional<std::wstring> value = GetEnvironmentVariableW(L"ZN_FAULT_AT");
  if (!value || value->empty()) return target;
  target.m_holdFile = GetEnvironmentVariableW(L"ZN_FAULT_HOLD_FILE").value_or(std::wstring());
  const size_t hash = value->find(L'#');
  if (hash == std::wstring::npos) {
    target.m_step = *value;
    return target;
  }
  const std::wstring count = value->substr(hash + 1);
  if (count.empty() || count.size() > 9 || count.find_first_not_of(L"0123456789") != std::wstring::npos) {
    return target;  // a count that is no number ends nothing
  }
  target.m_pass = std::wcstol(count.c_str(), nullptr, 10);
  if (target.m_pass > 0) target.m_step = value->substr(0, hash);
  return target;
}

const FaultTarget& Target() {
  static const FaultTarget target = ReadTarget();
  return target;
}

}  // namespace

void FaultPoint(const wchar_t* step) {
  const FaultTarget& target = Target();
  if (target.m_step.empty() || step == nullptr || target.m_step != step) return;
  if (g_reached.fetch_add(1) + 1 != target.m_pass) return;
  if (target.m_holdFile.empty()) {
#ifdef _WIN32
    // Leaving through ExitProcess lets the C runtime's DLL flush its streams as
    // it detaches; a kill is TerminateProcess.
    TerminateProcess(GetCurrentProcessId(), kFaultExitCode);
#endif
    std::_Exit(kFaultExitCode);
  }
  if (std::FILE* marker = WFOpen(target.m_holdFile, L"wb")) std::fclose(marker);
  while (PathFileExistsW(target.m_holdFile)) Sleep(10);
}

}  // namespace os

#endif  // ZN_FAULT_INJECTION
