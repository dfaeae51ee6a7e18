// The browser control's events as the launcher takes them: an automation
// sink on the control's DWebBrowserEvents2 connection point. Before a
// navigation and before a new window the host may cancel; a finished
// document is reported with its address.
#pragma once
#include "ui/web_browser.h"
#include "ui/win32/win32_com_references.h"
#include "ui/win32/win32_headers.h"

#include <oaidl.h>

namespace ui::win32 {

class BrowserEventSink : public IDispatch, public ComReferences<BrowserEventSink> {
 public:
  // Starts with one reference, the creator's.
  explicit BrowserEventSink(BrowserEvents& events) : m_events(events) {}
  virtual ~BrowserEventSink() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

 private:
  BrowserEvents& m_events;
};

}  // namespace ui::win32
