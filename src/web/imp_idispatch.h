// The object that page script reaches as window.external. It tells a page that
// it runs inside the launcher ("CB_IsOurCustomBrowser" answers true) and
// accepts six further names so that pages written for this host can call them
// without a script error; none of them does anything to the launcher.
//
// The object is portable: the automation values are small plain types here.
// The Windows build wraps it in an IDispatch; a WebKit backend exposes its
// member table to script. One object per process, made by start-up before
// the main window and deleted at exit; every browser hands out this one.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "common/singleton.h"
#include "ui/web_browser.h"

namespace script {

// Result codes with the values of their Windows counterparts.
using HResult = int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kNotImplemented = static_cast<HResult>(0x80004001u);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kNullPointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult kInvalidArgument = static_cast<HResult>(0x80070057u);
inline constexpr HResult kDispUnknownName = static_cast<HResult>(0x80020006u);

using DispId = int32_t;
inline constexpr DispId kDispIdUnknown = -1;

// The call kinds of an invocation; a call may carry more than one.
inline constexpr uint16_t kDispatchMethod = 1;
inline constexpr uint16_t kDispatchPropertyGet = 2;
inline constexpr uint16_t kDispatchPropertyPut = 4;
inline constexpr uint16_t kDispatchPropertyPutRef = 8;

// Variant type tags, with the values of the automation ones.
inline constexpr uint16_t kVtEmpty = 0;
inline constexpr uint16_t kVtBool = 11;
// The "true" the object answers with: 1, not the canonical -1 of an
// automation boolean. Pages have always received 1 and read it as true.
inline constexpr int16_t kVariantTrue = 1;
inline constexpr int16_t kVariantFalse = 0;

// The part of an automation variant that this object ever writes.
struct Variant {
  uint16_t m_vt = kVtEmpty;
  int16_t m_boolVal = 0;
};

// An interface identifier in the layout of the Windows one.
struct InterfaceId {
  uint32_t m_data1;
  uint16_t m_data2;
  uint16_t m_data3;
  uint8_t m_data4[8];
  friend bool operator==(const InterfaceId&, const InterfaceId&) = default;
};
// {00000000-0000-0000-C000-000000000046}
inline constexpr InterfaceId kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00020400-0000-0000-C000-000000000046}
inline constexpr InterfaceId kIidDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct Member {
  const wchar_t* m_name;
  DispId m_id;
};

// The names page script may use, with their dispatch ids.
std::span<const Member> Members();

}  // namespace script

class CImpIDispatch : public Singleton<CImpIDispatch> {
 public:
  CImpIDispatch() = default;

  // Answers for the automation interface and for the base interface: stores
  // this object and adds a reference. Any other interface gets kNoInterface
  // and a null pointer.
  script::HResult QueryInterface(const script::InterfaceId& iid, void** object);
  // The counter is kept for the interface's sake only: the application owns
  // the object, and a count of zero never deletes it.
  int32_t AddRef();
  int32_t Release();
  int32_t ReferenceCount() const { return m_nRefCount; }

  script::HResult GetTypeInfoCount(unsigned* count);
  script::HResult GetTypeInfo(unsigned index, uint32_t locale, void** typeInfo);
  // names[0] is the member's name (exact case), names[1..count) would be names
  // of its parameters, which no member has. ids receives one id per name,
  // kDispIdUnknown for every name that is not known; kDispUnknownName then.
  script::HResult GetIDsOfNames(const script::InterfaceId& iid, const wchar_t* const* names, unsigned count,
                                uint32_t locale, script::DispId* ids);
  // Arguments, locale, exception record and argument-error slot are never
  // touched. A property read of any member, and a method call of
  // "CB_IsOurCustomBrowser", puts a true boolean into result when one is given;
  // nothing else happens. Every call succeeds, an id that is no member too, so
  // that a page's call never raises a script error.
  script::HResult Invoke(script::DispId id, const script::InterfaceId& iid, uint32_t locale, uint16_t flags,
                         const void* params, script::Variant* result, void* exception, unsigned* argumentError);

 private:
  int32_t m_nRefCount = 0;
};

// The process's script object as a browser exposes it to script: each
// member with the answers a property read and a method call give. Empty when
// the process has no script object.
std::vector<ui::ScriptMember> ExposedScriptMembers();
