/*
 * Implements the script object's dispatch methods over a fixed table of seven names with ids 1 to
 * 7. A name resolves to its id by an exact, case-sensitive match. Invoke writes a true boolean for
 * a property read of any member and for a method call of id 1, and succeeds for every id.
 * ExposedScriptMembers calls Invoke twice per member, once as a property read and once as a method
 * call, so what a browser exposes is whatever Invoke answers.
 */
#include "web/imp_idispatch.h"

#include <cwchar>

namespace script {

namespace {

constexpr DispId kIsOurCustomBrowser = 1;

// Table order is the order in which ExposedScriptMembers reports the members.
constexpr Member kMembers[] = {
    {L"CB_IsOurCustomBrowser", kIsOurCustomBrowser},
    {L"CB_Close", 2},
    {L"CB_CustomFunction", 3},
    {L"CB_CustomFunctionWithParams", 4},
    {L"CB_CustomFunctionAdd", 5},
    {L"CB_ShowModalDialog", 6},
    {L"CB_ShowModelessDialog", 7},
};

DispId FindMember(const wchar_t* name) {
  if (name == nullptr) return kDispIdUnknown;
  for (const Member& member : kMembers) {
    // wcscmp is case-sensitive, so "cb_close" is not found and yields kDispIdUnknown.
    if (std::wcscmp(member.m_name, name) == 0) return member.m_id;
  }
  return kDispIdUnknown;
}

bool IsMember(DispId id) {
  // A linear scan of the seven entries; ids 0 or 8, for example, are no members.
  for (const Member& member : kMembers) {
    if (member.m_id == id) return true;
  }
  return false;
}

}  // namespace

std::span<const Member> Members() { return kMembers; }

}  // namespace script

using namespace script;

HResult CImpIDispatch::QueryInterface(const InterfaceId& iid, void** object) {
  if (object == nullptr) return kNullPointer;
  if (iid == kIidDispatch || iid == kIidUnknown) {
    *object = this;
    AddRef();
    return kOk;
  }
  *object = nullptr;
  return kNoInterface;
}

int32_t CImpIDispatch::AddRef() { return ++m_nRefCount; }

int32_t CImpIDispatch::Release() { return --m_nRefCount; }

HResult CImpIDispatch::GetTypeInfoCount(unsigned* /*count*/) { return kNotImplemented; }

HResult CImpIDispatch::GetTypeInfo(unsigned /*index*/, uint32_t /*locale*/, void** /*typeInfo*/) {
  return kNotImplemented;
}

HResult CImpIDispatch::GetIDsOfNames(const InterfaceId& /*iid*/, const wchar_t* const* names, unsigned count,
                                     uint32_t /*locale*/, DispId* ids) {
  // A count of zero is refused before names[0] is read.
  if (names == nullptr || ids == nullptr || count == 0) return kInvalidArgument;
  // Only the member's name counts; every slot receives its id (pages have
  // always been answered this way).
  const DispId id = FindMember(names[0]);
  // For example, names {"CB_Close", "x"} with count 2 give ids {2, 2} and kOk; an unknown first
  // name fills both slots with -1 and gives kDispUnknownName.
  for (unsigned slot = 0; slot < count; ++slot) ids[slot] = id;
  return id != kDispIdUnknown ? kOk : kDispUnknownName;
}

HResult CImpIDispatch::Invoke(DispId id, const InterfaceId& /*iid*/, uint32_t /*locale*/, uint16_t flags,
                              const void* /*params*/, Variant* result, void* /*exception*/,
                              unsigned* /*argumentError*/) {
  // Every call succeeds, for ids outside the table too: a page's call never fails.
  if (!IsMember(id)) return kOk;
  const bool readsValue = (flags & kDispatchPropertyGet) != 0;
  // Flags may combine. Id 2 with flags 3 (method and property read) counts as a read and gets
  // true, while id 2 with flags 1 leaves result untouched.
  const bool asksIfOurs = id == kIsOurCustomBrowser && (flags & kDispatchMethod) != 0;
  if (result != nullptr && (readsValue || asksIfOurs)) {
    *result = Variant{};
    result->m_vt = kVtBool;
    result->m_boolVal = kVariantTrue;
  }
  return kOk;
}

std::vector<ui::ScriptMember> ExposedScriptMembers() {
  std::vector<ui::ScriptMember> members;
  CImpIDispatch* object = CImpIDispatch::getSingletonPtr();
  if (object == nullptr) return members;
  // result starts as an empty variant, so a call that leaves it untouched reads as false.
  const auto answersTrue = [object](script::DispId id, uint16_t flags) {
    script::Variant result;
    object->Invoke(id, script::kIidDispatch, 0, flags, nullptr, &result, nullptr, nullptr);
    return result.m_vt == script::kVtBool && result.m_boolVal != script::kVariantFalse;
  };
  for (const script::Member& member : script::Members()) {
    members.push_back({member.m_name, answersTrue(member.m_id, script::kDispatchPropertyGet),
                       answersTrue(member.m_id, script::kDispatchMethod)});
  }
  return members;
}
