#include "ui/win32/win32_script_object.h"

#include <oleauto.h>

namespace ui::win32 {

namespace {

// An argument as text for the host's report (what script's String() would give).
std::wstring TextOf(const VARIANT& argument) {
  VARIANT text;
  ::VariantInit(&text);
  std::wstring result;
  if (SUCCEEDED(::VariantChangeType(&text, const_cast<VARIANT*>(&argument), VARIANT_ALPHABOOL, VT_BSTR)) &&
      text.bstrVal != nullptr) {
    result.assign(text.bstrVal, ::SysStringLen(text.bstrVal));
  }
  ::VariantClear(&text);
  return result;
}

}  // namespace

ScriptObject::ScriptObject(BrowserEvents& events, std::vector<ScriptMember> members)
    : m_events(events), m_members(std::move(members)) {}

HRESULT ScriptObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT ScriptObject::GetTypeInfoCount(UINT* /*count*/) { return E_NOTIMPL; }

HRESULT ScriptObject::GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** /*info*/) { return E_NOTIMPL; }

HRESULT ScriptObject::GetIDsOfNames(REFIID /*iid*/, LPOLESTR* names, UINT count, LCID /*locale*/, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  DISPID id = DISPID_UNKNOWN;
  for (size_t i = 0; i < m_members.size(); ++i) {
    if (names[0] != nullptr && m_members[i].m_name == names[0]) id = static_cast<DISPID>(i + 1);
  }
  // Only the member's name counts; every slot gets its id.
  for (UINT slot = 0; slot < count; ++slot) ids[slot] = id;
  return id != DISPID_UNKNOWN ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT ScriptObject::Invoke(DISPID id, REFIID /*iid*/, LCID /*locale*/, WORD flags, DISPPARAMS* parameters,
                             VARIANT* result, EXCEPINFO* /*exception*/, UINT* /*argumentError*/) {
  // A page's call never fails, whatever it names.
  if (id < 1 || static_cast<size_t>(id) > m_members.size()) return S_OK;
  const ScriptMember& member = m_members[static_cast<size_t>(id) - 1];
  const bool answers = ((flags & DISPATCH_PROPERTYGET) != 0 && member.m_propertyAnswersTrue) ||
                       ((flags & DISPATCH_METHOD) != 0 && member.m_callAnswersTrue);
  if (result != nullptr && answers) {
    ::VariantClear(result);
    result->vt = VT_BOOL;
    result->boolVal = 1;  // not VARIANT_TRUE: pages have always been given 1
  }
  if ((flags & DISPATCH_METHOD) != 0) {
    std::vector<std::wstring> arguments;
    if (parameters != nullptr) {
      // The arguments come last first.
      for (UINT i = parameters->cArgs; i > 0; --i) arguments.push_back(TextOf(parameters->rgvarg[i - 1]));
    }
    m_events.OnScriptCall(member.m_name, arguments);
  }
  return S_OK;
}

}  // namespace ui::win32
