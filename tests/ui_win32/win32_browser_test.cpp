// The browser's host side on Windows: the host UI handler's answers (no
// context menu, flags, the key filter, window.external), the event sink's
// translation of the control's events, and the control itself as far as
// this machine has it (Wine brings the control but runs no page without
// its HTML engine, which the test prefix leaves out).
#include "ui/win32/win32_headers.h"

#include <exdisp.h>
#include <exdispid.h>
#include <oleauto.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit.h"
#include "ui/web_browser.h"
#include "ui/win32/win32_browser_event_sink.h"
#include "ui/win32/win32_browser_site.h"
#include "ui/win32/win32_native_window.h"
#include "ui/win32/win32_web_browser.h"
#include "ui_win32/win32_test_support.h"

namespace {

// A host that records the browser's events and answers as the launcher's
// companion does: its script object's members, logins cancelled.
class RecordingHost : public ui::Window, public ui::BrowserEvents {
 public:
  // Every URL offered to OnBeforeNavigate, in arrival order, whether or not it was cancelled;
  // tests read back() for the latest one.
  std::vector<std::wstring> m_navigations;
  std::vector<std::wstring> m_completed;
  int m_newWindows = 0;
  // Each script call as its method name and its arguments already turned into text, in arrival
  // order.
  std::vector<std::pair<std::wstring, std::vector<std::wstring>>> m_calls;

  void OnBeforeNavigate(const std::wstring& url, bool& cancel) override {
    m_navigations.push_back(url);
    // A URL is refused only if it contains "userid": the login URL with "&userid=3" gets cancel
    // set, while "page.html" and "about:blank" go through.
    if (url.find(L"userid") != std::wstring::npos) cancel = true;
  }
  void OnDocumentComplete(const std::wstring& url) override { m_completed.push_back(url); }
  void OnNewWindow(bool& cancel) override {
    ++m_newWindows;
    // The count rises before the check, so requests 1, 2 and 3 are cancelled and request 4 onwards
    // is let through.
    cancel = m_newWindows <= 3;
  }
  std::wstring OnScriptCall(const std::wstring& method, const std::vector<std::wstring>& arguments) override {
    m_calls.push_back({method, arguments});
    // An empty answer for every call; the tests only check that each call arrives with its name
    // and arguments.
    return L"";
  }
  std::vector<ui::ScriptMember> ScriptObjectMembers() override {
    // The order of this list gives the ids the script object hands out, 1, 2 and 3, as the
    // GetExternal test expects. Only the first entry has its second flag set, and it alone returns
    // a value when called as a method.
    return {{L"CB_IsOurCustomBrowser", true, true}, {L"CB_Close", true, false}, {L"CB_CustomFunction", true, false}};
  }
};

// A real dialog window stands in for the host and a BrowserSite is built over it, so the handler's
// answers are tested without any browser control.
class BrowserHostTest : public Win32WindowTest {
 protected:
  void SetUp() override {
    Win32WindowTest::SetUp();
    m_host.SetBounds({0, 0, 400, 300});
    m_host.CreateNativeWindow(ui::NativeWindowKind::Dialog);
    // The site needs the host's native handle, so the window must exist before the site is made.
    m_site = new ui::win32::BrowserSite(ui::win32::HandleOf(&m_host), m_host);
  }
  void TearDown() override {
    // The site is reference counted, so the test drops its reference rather than deleting it.
    m_site->Release();
    Win32WindowTest::TearDown();
  }
  // Hands out the site through its IDocHostUIHandler face, so the tests call it as the control
  // would.
  IDocHostUIHandler& Handler() { return *m_site; }

  RecordingHost m_host;
  ui::win32::BrowserSite* m_site = nullptr;
};

// Changes the thread's keyboard state rather than posting key messages, so the filter sees Ctrl as
// set here; 0x80 is the key-down bit.
void SetControlKey(bool down) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

// An event's arguments, last first as the control passes them.
struct EventArguments {
  // The vector must outlive the DISPPARAMS from Parameters(), which points into its storage and
  // has no named arguments.
  std::vector<VARIANT> values;
  DISPPARAMS Parameters() { return {values.data(), nullptr, static_cast<UINT>(values.size()), 0}; }
};

// The wrapper only points at the caller's VARIANT, the way the control passes BeforeNavigate2's
// URL; the caller still owns and clears the value.
VARIANT ByRefVariant(VARIANT* value) {
  VARIANT wrapper;
  ::VariantInit(&wrapper);
  wrapper.vt = VT_BYREF | VT_VARIANT;
  wrapper.pvarVal = value;
  return wrapper;
}

// Lets the sink write its cancel flag straight into the test's VARIANT_BOOL.
VARIANT ByRefBool(VARIANT_BOOL* flag) {
  VARIANT wrapper;
  ::VariantInit(&wrapper);
  wrapper.vt = VT_BYREF | VT_BOOL;
  wrapper.pboolVal = flag;
  return wrapper;
}

// Gives an empty string when the call fails or yields no string; otherwise copies exactly
// SysStringLen characters and then frees the BSTR.
std::wstring Location(ui::win32::Win32WebBrowser& browser) {
  BSTR location = nullptr;
  if (FAILED(browser.Control()->get_LocationURL(&location)) || location == nullptr) return L"";
  std::wstring text(location, ::SysStringLen(location));
  ::SysFreeString(location);
  return text;
}

VARIANT Empty() {
  VARIANT value;
  ::VariantInit(&value);
  return value;
}

}  // namespace

TEST_F(BrowserHostTest, HostUiHandlerShowsNoMenuNoBorderNoScrollBarsAndNoBrowserUi) {
  DOCHOSTUIINFO info{};
  info.cbSize = sizeof(info);
  // Starting from 0xFFFF and 7 shows GetHostInfo replaces these fields: OR-ing bits in could never
  // bring 0xFFFF down to 0x0C.
  info.dwFlags = 0xFFFF;
  info.dwDoubleClick = 7;
  ASSERT_EQ(Handler().GetHostInfo(&info), S_OK);
  // 0x0C is 0x04 for no 3-D border plus 0x08 for no scroll bars.
  EXPECT_EQ(info.dwFlags, 0x0Cu) << "no 3-D border, no scroll bars";
  EXPECT_EQ(info.dwDoubleClick, 0u);
  POINT at{10, 10};
  // S_OK tells the control the host dealt with the menu, so none is shown.
  EXPECT_EQ(Handler().ShowContextMenu(0, &at, nullptr, nullptr), S_OK) << "handled: no menu";
  EXPECT_EQ(Handler().ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Handler().HideUI(), S_OK);
  EXPECT_EQ(Handler().UpdateUI(), S_OK);
  // The rest is left to the browser.
  EXPECT_EQ(Handler().EnableModeless(TRUE), E_NOTIMPL);
  EXPECT_EQ(Handler().TranslateUrl(0, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(Handler().GetDropTarget(nullptr, nullptr), E_NOTIMPL);
  // The site answers for every interface the control asks it for.
  for (REFIID iid : {IID_IOleClientSite, IID_IOleInPlaceSite, IID_IDocHostUIHandler}) {
    IUnknown* answer = nullptr;
    // Each successful QueryInterface adds a reference, which is released at once.
    EXPECT_EQ(m_site->QueryInterface(iid, reinterpret_cast<void**>(&answer)), S_OK);
    if (answer != nullptr) answer->Release();
  }
}

TEST_F(BrowserHostTest, KeyFilterSwallowsReloadAndTheCtrlCommandsOnly) {
  const struct {
    UINT message;
    WPARAM key;
    bool control;
    HRESULT expected;
  } cases[] = {
      {WM_KEYDOWN, VK_F5, false, S_OK},       {WM_KEYDOWN, 'O', true, S_OK},
      {WM_KEYDOWN, 'P', true, S_OK},          {WM_KEYDOWN, 'N', true, S_OK},
      {WM_KEYDOWN, 'N', false, S_FALSE},      {WM_KEYDOWN, 'A', true, S_FALSE},
      {WM_KEYDOWN, VK_ESCAPE, false, S_FALSE}, {WM_KEYDOWN, VK_RETURN, false, S_FALSE},
      {WM_KEYDOWN, VK_TAB, false, S_FALSE},   {WM_KEYDOWN, VK_BACK, false, S_FALSE},
      {WM_CHAR, 'n', true, S_FALSE},
  };
  // Ctrl is set before every case. S_OK means the key is swallowed and S_FALSE passes it on. The
  // WM_CHAR case shows that only key-down messages are filtered.
  for (const auto& c : cases) {
    SetControlKey(c.control);
    MSG message{ui::win32::HandleOf(&m_host), c.message, c.key, 0, 0, {}};
    EXPECT_EQ(Handler().TranslateAccelerator(&message, nullptr, 0), c.expected)
        << "key " << c.key << (c.control ? " with Ctrl" : "");
  }
  // Leaves Ctrl up so later tests do not inherit a held key.
  SetControlKey(false);
}

TEST_F(BrowserHostTest, GetExternalAnswersTheHostsScriptObject) {
  IDispatch* external = nullptr;
  ASSERT_EQ(Handler().GetExternal(&external), S_OK);
  ASSERT_NE(external, nullptr);
  IDispatch* again = nullptr;
  ASSERT_EQ(Handler().GetExternal(&again), S_OK);
  EXPECT_EQ(again, external) << "one object for every page of the browser";
  // Each GetExternal adds a reference, so the second one is dropped here and the first at the end
  // of the test.
  again->Release();

  // Names are looked up exactly; every slot gets the member's id.
  const struct {
    const wchar_t* name;
    HRESULT expected;
    DISPID id;
  } names[] = {{L"CB_IsOurCustomBrowser", S_OK, 1},
               {L"CB_Close", S_OK, 2},
               {L"cb_close", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
               {L"Navigate", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}};
  for (const auto& n : names) {
    // The extra name "argument" shows that every slot gets the first name's id. An unknown first
    // name puts DISPID_UNKNOWN in both slots, and the lookup is case-sensitive: "cb_close" fails.
    LPOLESTR request[2] = {const_cast<LPOLESTR>(n.name), const_cast<LPOLESTR>(L"argument")};
    // Filled with 123 so the test can show the call overwrites both slots.
    DISPID ids[2] = {123, 123};
    EXPECT_EQ(external->GetIDsOfNames(IID_NULL, request, 2, 0, ids), n.expected) << n.name;
    EXPECT_EQ(ids[0], n.id) << n.name;
    EXPECT_EQ(ids[1], n.id) << n.name;
  }

  // What script gets: a property read of any member is true (1), a call
  // only of the member that answers calls; every call reaches the host.
  const struct {
    DISPID id;
    WORD flags;
    VARTYPE type;
  } calls[] = {{1, DISPATCH_METHOD, VT_BOOL},
               {2, DISPATCH_METHOD, VT_EMPTY},
               {2, DISPATCH_PROPERTYGET, VT_BOOL},
               {2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, VT_BOOL},
               {99, DISPATCH_METHOD, VT_EMPTY}};
  // Id 1 called as a method answers a bool, and id 2 answers nothing. Any flags that include a
  // property read give a bool. The unknown id 99 still returns S_OK with an empty result.
  for (const auto& c : calls) {
    VARIANT result;
    ::VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(external->Invoke(c.id, IID_NULL, 0, c.flags, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, c.type) << "id " << c.id << " flags " << c.flags;
    if (result.vt == VT_BOOL) {
      // VARIANT_TRUE would be -1; this object answers 1.
      EXPECT_EQ(result.boolVal, 1) << "the object's true is 1";
    }
  }
  // rgvarg[0] holds the last argument (5) and rgvarg[1] the first ("x"); the host gets them in
  // script order, with the number as text: {"x", "5"}.
  VARIANT arguments[2];  // last first: ("x", 5)
  ::VariantInit(&arguments[0]);
  arguments[0].vt = VT_I4;
  arguments[0].lVal = 5;
  ::VariantInit(&arguments[1]);
  arguments[1].vt = VT_BSTR;
  arguments[1].bstrVal = ::SysAllocString(L"x");
  DISPPARAMS withArguments{arguments, nullptr, 2, 0};
  m_host.m_calls.clear();
  // Id 3 is CB_CustomFunction, the third member in ScriptObjectMembers.
  EXPECT_EQ(external->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &withArguments, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(m_host.m_calls.size(), 1u);
  EXPECT_EQ(m_host.m_calls[0].first, L"CB_CustomFunction");
  EXPECT_EQ(m_host.m_calls[0].second, (std::vector<std::wstring>{L"x", L"5"}));
  ::VariantClear(&arguments[1]);
  // Drops the reference from the first GetExternal.
  external->Release();
}

TEST_F(BrowserHostTest, EventSinkPassesNavigationsAndNewWindowsToTheHostWithTheirCancelFlags) {
  // Reference counted; released at the end of the test.
  auto* sink = new ui::win32::BrowserEventSink(m_host);
  const struct {
    const wchar_t* url;
    VARIANT_BOOL expectedCancel;
  } navigations[] = {{L"http://127.0.0.1/page.html", VARIANT_FALSE},
                     {L"http://127.0.0.1/login?ip=1&port=2&userid=3&fatigue=0&signature=x", VARIANT_TRUE}};
  for (const auto& n : navigations) {
    VARIANT url;
    ::VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = ::SysAllocString(n.url);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // (browser, url, flags, target frame, post data, headers, cancel), last first.
    EventArguments event{{ByRefBool(&cancel), Empty(), Empty(), Empty(), Empty(), ByRefVariant(&url), Empty()}};
    DISPPARAMS parameters = event.Parameters();
    EXPECT_EQ(sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr,
                           nullptr),
              S_OK);
    EXPECT_EQ(m_host.m_navigations.back(), n.url);
    EXPECT_EQ(cancel, n.expectedCancel);
    ::VariantClear(&url);
  }

  VARIANT url;
  ::VariantInit(&url);
  url.vt = VT_BSTR;
  url.bstrVal = ::SysAllocString(L"http://127.0.0.1/done.html");
  // DocumentComplete's (browser, url) reversed puts the URL at index 0.
  EventArguments complete{{ByRefVariant(&url), Empty()}};
  DISPPARAMS completeParameters = complete.Parameters();
  sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &completeParameters, nullptr, nullptr, nullptr);
  EXPECT_EQ(m_host.m_completed, (std::vector<std::wstring>{L"http://127.0.0.1/done.html"}));
  ::VariantClear(&url);

  // The host refuses three new windows, then lets the fourth open.
  for (int request = 1; request <= 4; ++request) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // (new browser, cancel, flags, url context, url), last first.
    EventArguments event{{Empty(), Empty(), Empty(), ByRefBool(&cancel), Empty()}};
    DISPPARAMS parameters = event.Parameters();
    sink->Invoke(DISPID_NEWWINDOW3, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
    EXPECT_EQ(cancel, request <= 3 ? VARIANT_TRUE : VARIANT_FALSE) << "request " << request;
  }
  IUnknown* events = nullptr;
  EXPECT_EQ(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&events)), S_OK);
  if (events != nullptr) events->Release();
  sink->Release();
}

TEST_F(BrowserHostTest, ControlIsCreatedInItsHostOrFailsCleanly) {
  std::unique_ptr<ui::WebBrowser> created = ui::CurrentToolkit().CreateBrowser(m_host, m_host);
  // A null result would mean the current toolkit did not hand out its Win32 browser.
  auto* browser = dynamic_cast<ui::win32::Win32WebBrowser*>(created.get());
  ASSERT_NE(browser, nullptr);
  browser->Place({10, 20, 300, 200});
  browser->Show(true);
  RECT area{};
  ::GetWindowRect(browser->Window(), &area);
  EXPECT_EQ(area.right - area.left, 300);
  EXPECT_EQ(::GetParent(browser->Window()), ui::win32::HandleOf(&m_host));
  // When the control could not start, every call must do nothing, ExecScript reports false, and
  // the rest of the test is skipped.
  if (!browser->IsActive()) {
    // Without the control every call is harmless and nothing runs.
    browser->Navigate(L"about:blank");
    browser->SetSilent(true);
    EXPECT_FALSE(browser->ExecScript(L"1"));
    GTEST_SKIP() << "this machine has no web browser control";
  }
  browser->SetSilent(true);
  VARIANT_BOOL silent = VARIANT_FALSE;
  ASSERT_EQ(browser->Control()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_TRUE);
  // The control's own window lies inside the browser's.
  HWND inner = ::GetWindow(browser->Window(), GW_CHILD);
  EXPECT_NE(inner, nullptr);
  EXPECT_TRUE(browser->Contains(inner));
  EXPECT_FALSE(browser->Contains(ui::win32::HandleOf(&m_host)));
  // A navigation is offered to the host first: one it cancels goes nowhere,
  // one it lets through is made.
  const std::wstring login = L"http://127.0.0.1:9/login?ip=1&port=2&userid=3&fatigue=0&signature=x";
  // The host cancels this URL because it contains "userid", so the control's location must never
  // become it.
  browser->Navigate(login);
  // BeforeNavigate2 only comes while messages are being dispatched, so the queue is pumped for up
  // to five seconds.
  EXPECT_TRUE(PumpUntil([&] { return !m_host.m_navigations.empty(); }, 5000)) << "BeforeNavigate2 did not come";
  EXPECT_EQ(m_host.m_navigations, (std::vector<std::wstring>{login}));
  EXPECT_NE(Location(*browser), login);
  browser->Navigate(L"about:blank");
  EXPECT_TRUE(PumpUntil([&] { return Location(*browser) == L"about:blank"; }, 5000));
  // about:blank is offered to the host too, and the host lets it through.
  EXPECT_EQ(m_host.m_navigations.back(), L"about:blank");
}
