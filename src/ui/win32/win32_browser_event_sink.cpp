#include "ui/win32/win32_browser_event_sink.h"

#include <exdisp.h>
#include <exdispid.h>
#include <string>

namespace ui::win32 {

namespace {

// An argument as the control passes it: by value, or a reference to a
// variant that holds the value.
const VARIANT* ValueOf(const VARIANT& argument) {
  if (argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal != nullptr) return argument.pvarVal;
  return &argument;
}

std::wstring TextOf(const VARIANT& argument) {
  const VARIANT* value = ValueOf(argument);
  if (value->vt == VT_BSTR && value->bstrVal != nullptr) {
    return std::wstring(value->bstrVal, ::SysStringLen(value->bstrVal));
  }
  if (value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal != nullptr && *value->pbstrVal != nullptr) {
    return std::wstring(*value->pbstrVal, ::SysStringLen(*value->pbstrVal));
  }
  return std::wstring();
}

// The cancel flag: a reference to an automation boolean the host may set.
VARIANT_BOOL* CancelFlagOf(const VARIANT& argument) {
  const VARIANT* value = ValueOf(argument);
  return value->vt == (VT_BYREF | VT_BOOL) ? value->pboolVal : nullptr;
}

// The arguments come last first: argument i of n is rgvarg[n - 1 - i].
const VARIANT* Argument(const DISPPARAMS* parameters, UINT index) {
  if (parameters == nullptr || index >= parameters->cArgs) return nullptr;
  return &parameters->rgvarg[parameters->cArgs - 1 - index];
}

// Runs the host's decision and writes it into the control's cancel flag.
template <typename Decide>
void AskToCancel(const VARIANT* flagArgument, Decide decide) {
  VARIANT_BOOL* flag = flagArgument != nullptr ? CancelFlagOf(*flagArgument) : nullptr;
  bool cancel = flag != nullptr && *flag != VARIANT_FALSE;
  decide(cancel);
  if (flag != nullptr) *flag = cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

HRESULT BrowserEventSink::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT BrowserEventSink::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT BrowserEventSink::Invoke(DISPID id, REFIID /*iid*/, LCID /*locale*/, WORD /*flags*/, DISPPARAMS* parameters,
                                 VARIANT* /*result*/, EXCEPINFO* /*exception*/, UINT* /*argumentError*/) {
  switch (id) {
    case DISPID_BEFORENAVIGATE2: {
      // (browser, url, flags, target frame, post data, headers, cancel)
      const VARIANT* url = Argument(parameters, 1);
      const std::wstring address = url != nullptr ? TextOf(*url) : std::wstring();
      AskToCancel(Argument(parameters, 6), [&](bool& cancel) { m_events.OnBeforeNavigate(address, cancel); });
      return S_OK;
    }
    case DISPID_DOCUMENTCOMPLETE: {
      // (browser, url)
      const VARIANT* url = Argument(parameters, 1);
      m_events.OnDocumentComplete(url != nullptr ? TextOf(*url) : std::wstring());
      return S_OK;
    }
    case DISPID_NEWWINDOW3:
      // (new browser, cancel, flags, url context, url)
      AskToCancel(Argument(parameters, 1), [&](bool& cancel) { m_events.OnNewWindow(cancel); });
      return S_OK;
    default:
      return S_OK;
  }
}

}  // namespace ui::win32
