// The object page script reaches as window.external: its names, its answers
// and a reference count that never ends its life.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "web/imp_idispatch.h"

using namespace script;

namespace {

constexpr InterfaceId kIidNull = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
// {332C4425-26CB-11D0-B483-00C04FD90119}, an interface the object does not have.
constexpr InterfaceId kIidOther = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};

// Each of the seven names maps to ids 1 to 7. The other rows show that lookup is exact,
// case-sensitive and whole-string: near misses, padded names, a missing prefix and the empty
// string all give kDispIdUnknown with kDispUnknownName.
TEST(ScriptObjectNames, EachNameGivesItsIdInItsSlotAndUnknownNamesFail) {
  const struct {
    const wchar_t* name;
    DispId expectedId;
  } cases[] = {
      {L"CB_IsOurCustomBrowser", 1},
      {L"CB_Close", 2},
      {L"CB_CustomFunction", 3},
      {L"CB_CustomFunctionWithParams", 4},
      {L"CB_CustomFunctionAdd", 5},
      {L"CB_ShowModalDialog", 6},
      {L"CB_ShowModelessDialog", 7},
      // Names compare exactly: letter case, prefixes, padding all count.
      {L"cb_close", kDispIdUnknown},
      {L"CB_CLOSE", kDispIdUnknown},
      {L"CB_isOurCustomBrowser", kDispIdUnknown},
      {L"CB_Clos", kDispIdUnknown},
      {L"CB_Close ", kDispIdUnknown},
      {L" CB_Close", kDispIdUnknown},
      {L"CB_CustomFunctionWithParam", kDispIdUnknown},
      {L"CB_", kDispIdUnknown},
      {L"", kDispIdUnknown},
      {L"IsOurCustomBrowser", kDispIdUnknown},
      {L"close", kDispIdUnknown},
  };
  // One object serves every row, so no lookup may leave state that changes the next answer.
  CImpIDispatch object;
  for (const auto& c : cases) {
    const wchar_t* names[] = {c.name};
    // The value 12345 is never a result, so the check shows that the slot is overwritten on
    // success and on failure alike.
    DispId id = 12345;
    const HResult hr = object.GetIDsOfNames(kIidNull, names, 1, 0x0409, &id);
    EXPECT_EQ(id, c.expectedId) << c.name;
    EXPECT_EQ(hr, c.expectedId == kDispIdUnknown ? kDispUnknownName : kOk) << c.name;
  }
}

// Each entry of Members() must look up to its own id, and the table must list exactly ids 1 to 7
// in that order, so the table and the lookup cannot drift apart.
TEST(ScriptObjectNames, TheMemberTableIsWhatTheLookupAnswers) {
  CImpIDispatch object;
  std::vector<DispId> seen;
  for (const Member& member : Members()) {
    const wchar_t* names[] = {member.m_name};
    DispId id = 0;
    EXPECT_EQ(object.GetIDsOfNames(kIidNull, names, 1, 0, &id), kOk) << member.m_name;
    EXPECT_EQ(id, member.m_id) << member.m_name;
    seen.push_back(member.m_id);
  }
  EXPECT_EQ(seen, (std::vector<DispId>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(ScriptObjectNames, EverySlotGetsTheMembersIdOrMinusOneForAnUnknownName) {
  CImpIDispatch object;
  {
    // With an unknown first name, all three slots become -1 and the call fails, whatever the later
    // names are.
    const wchar_t* names[] = {L"cb_close", L"a", L"b"};
    DispId ids[3] = {7, 7, 7};
    EXPECT_EQ(object.GetIDsOfNames(kIidNull, names, 3, 0, ids), kDispUnknownName);
    EXPECT_EQ(std::vector<DispId>(ids, ids + 3), (std::vector<DispId>{-1, -1, -1}));
  }
  {
    // Only the first name counts, and every slot receives the member's id.
    const wchar_t* names[] = {L"CB_CustomFunctionWithParams", L"x", L"CB_Close"};
    DispId ids[3] = {0, 0, 0};
    EXPECT_EQ(object.GetIDsOfNames(kIidNull, names, 3, 0, ids), kOk);
    EXPECT_EQ(std::vector<DispId>(ids, ids + 3), (std::vector<DispId>{4, 4, 4}));
  }
  {
    // A null name pointer counts as an unknown name rather than an invalid argument, and the
    // unknown id is still written.
    const wchar_t* names[] = {nullptr};
    DispId id = 0;
    EXPECT_EQ(object.GetIDsOfNames(kIidNull, names, 1, 0, &id), kDispUnknownName);
    EXPECT_EQ(id, kDispIdUnknown);
  }
}

// A count of zero or a null names array returns kInvalidArgument and leaves id at 99; a null
// output array is refused as well.
TEST(ScriptObjectNames, MissingArraysOrNoNameAreRefusedWithoutWriting) {
  CImpIDispatch object;
  const wchar_t* names[] = {L"CB_Close"};
  DispId id = 99;
  EXPECT_EQ(object.GetIDsOfNames(kIidNull, names, 0, 0, &id), kInvalidArgument);
  EXPECT_EQ(id, 99);
  EXPECT_EQ(object.GetIDsOfNames(kIidNull, nullptr, 1, 0, &id), kInvalidArgument);
  EXPECT_EQ(id, 99);
  EXPECT_EQ(object.GetIDsOfNames(kIidNull, names, 1, 0, nullptr), kInvalidArgument);
}

// kMarker and 0x55 fill the result before each call, so a result the object left alone can be told
// apart from one it wrote.
constexpr uint16_t kMarker = 0x7777;

// A property read answers boolean true for ids 1 to 7. A method call answers only for id 1, the
// name CB_IsOurCustomBrowser, and method-plus-read counts as a read. Writes, zero flags and ids
// outside 1 to 7 leave the result alone. Every row returns kOk, so the return code never tells a
// known member from an unknown one.
TEST(ScriptObjectInvoke, OnlyValueReadsAndTheHostQuestionAnswerTrue) {
  enum Outcome { kTrue, kUntouched };
  const struct {
    DispId id;
    uint16_t flags;
    HResult expectedResult;
    Outcome expected;
  } cases[] = {
      // A property read of every member answers true.
      {1, kDispatchPropertyGet, kOk, kTrue},
      {2, kDispatchPropertyGet, kOk, kTrue},
      {3, kDispatchPropertyGet, kOk, kTrue},
      {4, kDispatchPropertyGet, kOk, kTrue},
      {5, kDispatchPropertyGet, kOk, kTrue},
      {6, kDispatchPropertyGet, kOk, kTrue},
      {7, kDispatchPropertyGet, kOk, kTrue},
      // A method call answers only the "is this the launcher" question.
      {1, kDispatchMethod, kOk, kTrue},
      {2, kDispatchMethod, kOk, kUntouched},
      {3, kDispatchMethod, kOk, kUntouched},
      {4, kDispatchMethod, kOk, kUntouched},
      {5, kDispatchMethod, kOk, kUntouched},
      {6, kDispatchMethod, kOk, kUntouched},
      {7, kDispatchMethod, kOk, kUntouched},
      // Script engines may ask for "method or value" at once: that is a read.
      {2, kDispatchMethod | kDispatchPropertyGet, kOk, kTrue},
      {7, kDispatchMethod | kDispatchPropertyGet, kOk, kTrue},
      // Writes are accepted and change nothing.
      {1, kDispatchPropertyPut, kOk, kUntouched},
      {2, kDispatchPropertyPut, kOk, kUntouched},
      {3, kDispatchPropertyPutRef, kOk, kUntouched},
      {1, 0, kOk, kUntouched},
      // Ids that no name gives are no members.
      {0, kDispatchPropertyGet, kOk, kUntouched},
      {8, kDispatchPropertyGet, kOk, kUntouched},
      {8, kDispatchMethod, kOk, kUntouched},
      {-1, kDispatchMethod, kOk, kUntouched},
      {0x7FFFFFFF, kDispatchPropertyGet, kOk, kUntouched},
  };
  CImpIDispatch object;
  for (const auto& c : cases) {
    Variant result;
    result.m_vt = kMarker;
    result.m_boolVal = 0x55;
    // Params, exception info and the argument-error slot are passed as null here; the next test
    // passes them non-null.
    const HResult hr = object.Invoke(c.id, kIidNull, 0x0409, c.flags, nullptr, &result, nullptr, nullptr);
    const std::string what = "id " + std::to_string(c.id) + " flags " + std::to_string(c.flags);
    EXPECT_EQ(hr, c.expectedResult) << what;
    if (c.expected == kTrue) {
      EXPECT_EQ(result.m_vt, kVtBool) << what;
      EXPECT_EQ(result.m_boolVal, 1) << what;  // 1, as pages have always been answered
    } else {
      EXPECT_EQ(result.m_vt, kMarker) << what;
      EXPECT_EQ(result.m_boolVal, 0x55) << what;
    }
  }
}

// For every member and both kinds of call, a null result slot is accepted with kOk, and the values
// 3, 4 and 5 passed in come back unchanged, so Invoke writes to none of those slots.
TEST(ScriptObjectInvoke, NoResultSlotAndTheCallersOtherSlotsAreLeftAlone) {
  CImpIDispatch object;
  for (DispId id = 1; id <= 7; ++id) {
    for (uint16_t flags : {kDispatchMethod, kDispatchPropertyGet}) {
      int params = 3;
      int exception = 4;
      unsigned argumentError = 5;
      EXPECT_EQ(object.Invoke(id, kIidNull, 0, flags, &params, nullptr, &exception, &argumentError), kOk);
      EXPECT_EQ(params, 3);
      EXPECT_EQ(exception, 4);
      EXPECT_EQ(argumentError, 5u);
    }
  }
}

// Both type-information calls return kNotImplemented, even with a null count pointer.
TEST(ScriptObjectInvoke, NoTypeInformation) {
  CImpIDispatch object;
  unsigned count = 9;
  void* info = &count;
  EXPECT_EQ(object.GetTypeInfoCount(&count), kNotImplemented);
  EXPECT_EQ(object.GetTypeInfo(0, 0, &info), kNotImplemented);
  EXPECT_EQ(object.GetTypeInfoCount(nullptr), kNotImplemented);
}

// The count starts at 0 and follows AddRef and Release exactly. Releasing five times past zero
// reaches -5 without ending the object: lookup and invoke still answer, and the singleton pointer
// still points to it.
TEST(ScriptObjectReferences, CountsUpAndDownAndNeverEndsTheObject) {
  CImpIDispatch object;
  EXPECT_EQ(object.ReferenceCount(), 0);
  EXPECT_EQ(object.AddRef(), 1);
  EXPECT_EQ(object.AddRef(), 2);
  EXPECT_EQ(object.Release(), 1);
  EXPECT_EQ(object.Release(), 0);
  // More releases than references (a page's leftovers): still alive, still answering.
  for (int i = 0; i < 5; ++i) object.Release();
  EXPECT_EQ(object.ReferenceCount(), -5);
  const wchar_t* names[] = {L"CB_IsOurCustomBrowser"};
  DispId id = 0;
  EXPECT_EQ(object.GetIDsOfNames(kIidNull, names, 1, 0, &id), kOk);
  Variant result;
  EXPECT_EQ(object.Invoke(id, kIidNull, 0, kDispatchMethod, nullptr, &result, nullptr, nullptr), kOk);
  EXPECT_EQ(result.m_vt, kVtBool);
  EXPECT_EQ(result.m_boolVal, 1);
  EXPECT_EQ(CImpIDispatch::getSingletonPtr(), &object);
}

// references mirrors the expected count. It rises by one only for the dispatch and unknown
// interfaces, which hand back the object itself. Other ids return kNoInterface, set out to null
// and leave the count alone.
TEST(ScriptObjectReferences, QueryInterfaceHandsOutTheObjectForItsInterfacesOnly) {
  const struct {
    const char* what;
    InterfaceId iid;
    bool known;
  } cases[] = {
      {"dispatch", kIidDispatch, true},
      {"unknown", kIidUnknown, true},
      {"null", kIidNull, false},
      {"other", kIidOther, false},
  };
  CImpIDispatch object;
  int32_t references = 0;
  for (const auto& c : cases) {
    // out starts non-null, so the check that a failed query writes null means something.
    void* out = &references;
    const HResult hr = object.QueryInterface(c.iid, &out);
    if (c.known) {
      ++references;
      EXPECT_EQ(hr, kOk) << c.what;
      EXPECT_EQ(out, &object) << c.what;
    } else {
      EXPECT_EQ(hr, kNoInterface) << c.what;
      EXPECT_EQ(out, nullptr) << c.what;
    }
    EXPECT_EQ(object.ReferenceCount(), references) << c.what;
  }
  // A null out pointer returns kNullPointer and adds no reference.
  EXPECT_EQ(object.QueryInterface(kIidDispatch, nullptr), kNullPointer);
  EXPECT_EQ(object.ReferenceCount(), references);
}

// The singleton pointer is null before construction, set while the object lives and null again
// after it is destroyed; the first check needs no other object alive at this point.
TEST(ScriptObjectReferences, TheProcessWideObjectIsFoundWhileItLives) {
  EXPECT_EQ(CImpIDispatch::getSingletonPtr(), nullptr);
  auto object = std::make_unique<CImpIDispatch>();
  EXPECT_EQ(CImpIDispatch::getSingletonPtr(), object.get());
  object.reset();
  EXPECT_EQ(CImpIDispatch::getSingletonPtr(), nullptr);
}

}  // namespace
