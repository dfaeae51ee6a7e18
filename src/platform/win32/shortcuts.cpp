// Shell links through COM: IShellLinkW for the target and working folder,
// IPersistFile to load and save the .lnk file. COM is started for the call on
// threads where nobody started it yet, and stopped again afterwards.
#include "platform/shortcuts.h"

#include "platform/win32/win32_headers.h"
#include "platform/win32/win32_values.h"
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace os {

namespace {

class ComScope {
 public:
  ComScope() : m_started(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (m_started) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool m_started;
};

template <typename T>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (m_pointer != nullptr) m_pointer->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;

  T** out() { return &m_pointer; }
  T* operator->() const { return m_pointer; }

 private:
  T* m_pointer = nullptr;
};

// A failed HRESULT as the thread's last error: its Windows error number when
// it carries one.
bool FailWithResult(HRESULT result) {
  return win32::FailWith(HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result)
                                                                    : static_cast<DWORD>(result));
}

// A new shell link object and its file interface.
HRESULT CreateLink(ComPointer<IShellLinkW>& link, ComPointer<IPersistFile>& file) {
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(link.out()));
  if (FAILED(result)) return result;
  return link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()));
}

}  // namespace

bool LoadShellLink(const std::wstring& linkPath, ShellLink& link) {
  ComScope com;
  ComPointer<IShellLinkW> shellLink;
  ComPointer<IPersistFile> file;
  HRESULT result = CreateLink(shellLink, file);
  if (SUCCEEDED(result)) result = file->Load(linkPath.c_str(), STGM_READ);
  wchar_t target[MAX_PATH] = {};
  wchar_t folder[MAX_PATH] = {};
  if (SUCCEEDED(result)) result = shellLink->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  if (SUCCEEDED(result)) result = shellLink->GetWorkingDirectory(folder, MAX_PATH);
  if (FAILED(result)) return FailWithResult(result);
  link.targetPath = target;
  link.workingDirectory = folder;
  return true;
}

bool SaveShellLink(const std::wstring& linkPath, const ShellLink& link) {
  ComScope com;
  ComPointer<IShellLinkW> shellLink;
  ComPointer<IPersistFile> file;
  HRESULT result = CreateLink(shellLink, file);
  if (SUCCEEDED(result)) result = shellLink->SetPath(link.targetPath.c_str());
  if (SUCCEEDED(result)) result = shellLink->SetWorkingDirectory(link.workingDirectory.c_str());
  if (SUCCEEDED(result)) result = file->Save(linkPath.c_str(), TRUE);
  if (FAILED(result)) return FailWithResult(result);
  return true;
}

}  // namespace os
