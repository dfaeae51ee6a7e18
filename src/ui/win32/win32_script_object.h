// The launcher's script object as page script sees it (window.external): an
// automation object over the host's member list. Each member's dispatch id
// is its place in the list plus one; names are compared exactly. Reading a
// member as a property, or calling one whose call answers, gives the
// boolean 1 (the value pages have always received); every call is reported
// to the host.
#pragma once
#include <string>
#include <vector>

#include "ui/web_browser.h"
#include "ui/win32/win32_com_references.h"
#include "ui/win32/win32_headers.h"

#include <oaidl.h>

namespace ui::win32 {

class ScriptObject : public IDispatch, public ComReferences<ScriptObject> {
 public:
  // Starts with one reference, the creator's.
  ScriptObject(BrowserEvents& events, std::vector<ScriptMember> members);
  virtual ~ScriptObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  BrowserEvents& m_events;
  std::vector<ScriptMember> m_members;
};

}  // namespace ui::win32
