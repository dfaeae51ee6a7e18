// The WebKit browser with pages from a loopback server: navigations by link,
// by a form in a frame and by script reach the host and stop when it says
// so; new windows open only when the host allows them; window.external
// answers as the launcher's script object in every frame; F5 reloads nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "support/local_http_server.h"
#include "ui/gtk/gtk_native_window.h"
#include "ui/gtk/gtk_web_browser.h"
#include "ui/toolkit.h"
#include "ui_gtk/gtk_test_support.h"
#include "web/imp_idispatch.h"

namespace {

// The top page holds a link the host stops, a link aimed at a new window, and an iframe holding
// kForm.
const char* const kPage = R"(<!doctype html><html><body>
<a id="link" href="/login?via=link">log in</a>
<a id="blank" href="/news.html" target="_blank">news</a>
<iframe id="frame" src="/form.html"></iframe>
</body></html>)";
// The GET form submits to /login?via=form, which the host cancels.
const char* const kForm = R"(<!doctype html><html><body>
<form action="/login" method="get"><input name="via" value="form"></form>
</body></html>)";

// The host's side: records every event, cancels navigations to /login and
// /report, and refuses the first `m_refusals` new windows.
class Host : public ui::BrowserEvents {
 public:
  void OnBeforeNavigate(const std::wstring& url, bool& cancel) override {
    m_navigations.push_back(url);
    // A substring match, so any URL holding /login or /report, with any query, is cancelled.
    cancel = url.find(L"/login") != std::wstring::npos || url.find(L"/report") != std::wstring::npos;
  }
  void OnDocumentComplete(const std::wstring& url) override { m_completed.push_back(url); }
  // The count is raised before the comparison: with m_refusals at 3, calls one to three are
  // cancelled and the fourth and later are allowed.
  void OnNewWindow(bool& cancel) override { cancel = ++m_newWindows <= m_refusals; }
  std::wstring OnScriptCall(const std::wstring& method, const std::vector<std::wstring>&) override {
    m_scriptCalls.push_back(method);
    // Every script call is answered with an empty string; only the method name is kept.
    return L"";
  }
  std::vector<ui::ScriptMember> ScriptObjectMembers() override { return ExposedScriptMembers(); }

  // True when some recorded URL ends with `tail`, so a path and query match the absolute URL the
  // browser reports; an empty tail matches once anything is recorded.
  bool Navigated(const std::wstring& tail) const {
    for (const std::wstring& url : m_navigations) {
      if (url.size() >= tail.size() && url.compare(url.size() - tail.size(), tail.size(), tail) == 0) return true;
    }
    return false;
  }

  std::vector<std::wstring> m_navigations;
  std::vector<std::wstring> m_completed;
  std::vector<std::wstring> m_scriptCalls;
  int m_newWindows = 0;
  int m_refusals = 3;
};

class GtkBrowserTest : public GtkWindowTest {
 protected:
  void SetUp() override {
    GtkWindowTest::SetUp();
    m_server.server().Get("/page.html", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(kPage, "text/html");
    });
    m_server.server().Get("/form.html", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(kForm, "text/html");
    });
    // Only this route counts its hits, which shows whether a refused or allowed window actually
    // loaded its page.
    m_server.server().Get("/news.html", [this](const httplib::Request&, httplib::Response& response) {
      ++m_newsRequests;
      response.set_content("<p>news</p>", "text/html");
    });
    // Started only after every route is registered.
    m_server.Start();
    m_window.CreateNativeWindow(ui::NativeWindowKind::Dialog);
    m_window.SetBounds({0, 0, 800, 600});
    m_window.Show();
    // m_host receives every navigation, new-window and script event from this browser.
    m_browser = ui::CurrentToolkit().CreateBrowser(m_window, m_host);
    m_browser->Place({0, 0, 800, 600});
    m_browser->Show(true);
  }
  void TearDown() override {
    // The browser is destroyed here, before the base TearDown pumps the main context and
    // LauncherTest tears down, rather than later along with the other members.
    m_browser.reset();
    GtkWindowTest::TearDown();
  }
  void OpenPage() {
    m_browser->Navigate(m_server.Url("/page.html"));
    // Waits for the first completed document; the tests later check that this count stays at 1
    // when their navigations are stopped.
    ASSERT_TRUE(RunUntil([&] { return m_host.m_completed.size() == 1; })) << "the page never loaded";
  }

  CImpIDispatch m_scriptObject;
  LocalHttpServer m_server;
  // Atomic because the server's handler writes it while the test thread reads it.
  std::atomic<int> m_newsRequests{0};
  ui::Window m_window;
  Host m_host;
  std::unique_ptr<ui::WebBrowser> m_browser;
};

}  // namespace

TEST_F(GtkBrowserTest, EveryKindOfNavigationReachesTheHostWhichCanStopIt) {
  // Before any page has loaded, ExecScript reports failure.
  EXPECT_FALSE(m_browser->ExecScript(L"1")) << "no document yet";
  OpenPage();
  const struct {
    const wchar_t* script;
    const wchar_t* navigation;
  } cases[] = {
      {L"document.getElementById('link').click()", L"/login?via=link"},
      {L"document.getElementById('frame').contentDocument.forms[0].submit()", L"/login?via=form"},
      {L"location.href = '/login?via=script'", L"/login?via=script"},
  };
  // Each script starts a navigation by a different route, and each must reach OnBeforeNavigate,
  // where its /login URL is cancelled.
  for (const auto& c : cases) {
    ASSERT_TRUE(m_browser->ExecScript(c.script));
    EXPECT_TRUE(RunUntil([&] { return m_host.Navigated(c.navigation); })) << c.navigation;
  }
  // A pause, so that a navigation the cancel failed to stop would have time to complete and add a
  // second entry.
  RunFor(300);
  EXPECT_EQ(m_host.m_completed.size(), 1u) << "every login navigation was stopped: the page stays";
}

TEST_F(GtkBrowserTest, NewWindowsOpenOnlyWhenTheHostAllowsThem) {
  OpenPage();
  // Three window.open calls meet the three refusals; waiting for each counter value keeps the
  // attempts to one request each.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(m_browser->ExecScript(L"window.open('/news.html')"));
    ASSERT_TRUE(RunUntil([&] { return m_host.m_newWindows == attempt; })) << attempt;
  }
  RunFor(300);
  EXPECT_EQ(m_newsRequests, 0) << "refused windows load nothing";
  // A link aimed at another window asks the host too; this time it allows.
  ASSERT_TRUE(m_browser->ExecScript(L"document.getElementById('blank').click()"));
  // The fourth request is allowed, so news.html is fetched once.
  EXPECT_TRUE(RunUntil([&] { return m_host.m_newWindows == 4 && m_newsRequests == 1; }));
}

TEST_F(GtkBrowserTest, WindowExternalIsTheScriptObjectInEveryFrame) {
  OpenPage();
  // Run against the frame's window `w`: CB_IsOurCustomBrowser must return true, CB_Close must be
  // loosely true and return undefined, and reading the lower-case cb_close must throw, so member
  // names match case-sensitively.
  const std::wstring probe =
      L"var r = [];"
      L"r.push(w.external.CB_IsOurCustomBrowser() === true);"
      L"r.push(w.external.CB_Close == true);"
      L"r.push(w.external.CB_Close() === undefined);"
      L"try { w.external.cb_close; r.push('no error'); } catch (e) { r.push('error'); }";
  const struct {
    const wchar_t* frame;
    const wchar_t* report;
  } cases[] = {
      {L"var w = window;", L"/report?top=true,true,true,error"},
      {L"var w = document.getElementById('frame').contentWindow;", L"/report?frame=true,true,true,error"},
  };
  for (const auto& c : cases) {
    // The report's key: "/report?" is 8 characters, so for "/report?top=..." the '=' at 11 gives
    // substr(8, 3), which is "top".
    const std::wstring name = std::wstring(c.report).substr(8, std::wstring(c.report).find(L'=') - 8);
    // The results leave the page as a /report navigation, which the host records and cancels, so
    // the page stays.
    ASSERT_TRUE(m_browser->ExecScript(c.frame + probe + L"location.href = '/report?" + name + L"=' + r.join(',');"));
    EXPECT_TRUE(RunUntil([&] { return m_host.Navigated(c.report); })) << c.report;
  }
  // Two calls per frame, CB_IsOurCustomBrowser and CB_Close, over two frames make at least 4, with
  // CB_IsOurCustomBrowser the first.
  EXPECT_TRUE(RunUntil([&] { return m_host.m_scriptCalls.size() >= 4; }));
  EXPECT_EQ(m_host.m_scriptCalls.front(), L"CB_IsOurCustomBrowser");
}

TEST_F(GtkBrowserTest, F5AndCtrlKeysDoNothingWhileTheLaunchersOwnRefreshReloads) {
  OpenPage();
  GtkWidget* view = GTK_WIDGET(dynamic_cast<ui::gtk::GtkWebBrowser&>(*m_browser).View());
  const struct {
    guint keyval;
    GdkModifierType state;
  } keys[] = {{GDK_KEY_F5, GdkModifierType(0)},
              {GDK_KEY_n, GDK_CONTROL_MASK},
              {GDK_KEY_o, GDK_CONTROL_MASK},
              {GDK_KEY_p, GDK_CONTROL_MASK}};
  // Each key is sent as a press and a release straight to the web view; gtk_widget_event returning
  // true means the view handled it.
  for (const auto& key : keys) {
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
      GdkEvent* event = gdk_event_new(type);
      // gdk_event_free releases this added reference together with the event.
      event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
      event->key.keyval = key.keyval;
      event->key.state = key.state;
      gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
      EXPECT_TRUE(gtk_widget_event(view, event)) << key.keyval;
      gdk_event_free(event);
    }
  }
  // After the pause there is still one completed document and no new window: none of the keys
  // reloaded or opened anything.
  RunFor(500);
  EXPECT_EQ(m_host.m_completed.size(), 1u);
  EXPECT_EQ(m_host.m_newWindows, 0);
  // The launcher's own Refresh does reload, which gives a second completed document.
  m_browser->Refresh();
  EXPECT_TRUE(RunUntil([&] { return m_host.m_completed.size() == 2; }));
}
