/*
 * Wraps a WebKitWebView as the launcher's WebBrowser inside a GtkHostWindow. The constructor
 * builds a user content manager that injects ExternalObjectScript at document start in every frame
 * and receives the script's reports on one message channel. It then creates the view on a shared
 * ephemeral context and connects WebKit's signals to free functions, each forwarding to the
 * matching member through its data pointer. Navigation and new-window decisions, finished loads,
 * keys and script reports all end in BrowserEvents. The destructor disconnects these handlers
 * before releasing the view and the content manager.
 */
#include "ui/gtk/gtk_web_browser.h"

#include <string>

#include "ui/browser_keys.h"

namespace ui::gtk {

namespace {

// The same name is used by the page script's window.webkit.messageHandlers lookup, the signal
// detail and the handler registration, so all three must match.
constexpr const char* kExternalChannel = "znExternal";
// Separates the method from its arguments in a report from the page.
constexpr char kUnitSeparator = '\x1f';

// One context for every page of the process, keeping nothing on disk: the
// login lives as long as the launcher runs.
WebKitWebContext* SharedContext() {
  // Created on the first call and kept for the rest of the process.
  static WebKitWebContext* context = webkit_web_context_new_ephemeral();
  return context;
}

// Wraps text in double quotes and escapes only quote and backslash: a"b becomes "a\"b".
std::string JsString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  return static_cast<GtkWebBrowser*>(data)->DecidePolicy(decision, type);
}
GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  return static_cast<GtkWebBrowser*>(data)->CreatePopup(action);
}
void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  static_cast<GtkWebBrowser*>(data)->LoadChanged(event);
}
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
  return TRUE;  // the page never gets a context menu
}
gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer data) {
  // TRUE marks the dialog as handled, so a silent browser suppresses alert, confirm and prompt.
  return static_cast<GtkWebBrowser*>(data)->ScriptDialog();
}
gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) { return static_cast<GtkWebBrowser*>(data)->Key(event); }
void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
  static_cast<GtkWebBrowser*>(data)->ScriptMessage(message);
}

// A page the host let open a window of its own gets one: an ordinary
// window with a browser that shares the page's session.
GtkWidget* NewPopupView(WebKitWebView* opener) {
  // The related view shares the opener's web context and therefore its ephemeral session.
  GtkWidget* view = webkit_web_view_new_with_related_view(opener);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  // The window appears only once WebKit signals ready-to-show, and a page that closes itself
  // destroys its window; the swapped connections pass the window as the callback's argument.
  g_signal_connect_swapped(view, "ready-to-show", G_CALLBACK(gtk_widget_show_all), window);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  return view;
}

}  // namespace

// report joins the member name and each argument, converted with String, using U+001F, which is
// kUnitSeparator, so ScriptMessage can split them again.
std::string ExternalObjectScript(const std::vector<ScriptMember>& members) {
  std::string table;
  for (const ScriptMember& member : members) {
    // A comma goes before every entry but the first.
    if (!table.empty()) table += ",";
    // For a member named Login whose property answers true and whose call answers false, the entry
    // is "Login":[true,false].
    table += JsString(Utf8Of(member.m_name)) + ":[" + (member.m_propertyAnswersTrue ? "true" : "false") + "," +
             (member.m_callAnswersTrue ? "true" : "false") + "]";
  }
  // A read gives a callable member: calling it answers what a method call
  // answers, and as a value it is what a property read answers. Names the
  // object does not have are script errors, as the name lookup fails.
  return "(function () {\n"
         "  var members = {" + table + "};\n"
         "  function report(name, args) {\n"
         "    try {\n"
         "      var parts = [name];\n"
         "      for (var i = 0; i < args.length; ++i) parts.push(String(args[i]));\n"
         "      window.webkit.messageHandlers." + std::string(kExternalChannel) +
         ".postMessage(parts.join('\\u001f'));\n"
         "    } catch (e) {}\n"
         "  }\n"
         "  var external = new Proxy({}, {\n"
         "    get: function (target, name) {\n"
         "      if (typeof name !== 'string') return undefined;\n"
         "      if (!Object.prototype.hasOwnProperty.call(members, name))\n"
         "        throw new TypeError(\"Object doesn't support property or method '\" + name + \"'\");\n"
         "      var answers = members[name];\n"
         "      var member = function () { report(name, arguments); return answers[1] ? true : undefined; };\n"
         "      member.valueOf = function () { return answers[0] ? true : undefined; };\n"
         "      member.toString = function () { return answers[0] ? 'true' : ''; };\n"
         "      return member;\n"
         "    },\n"
         "    has: function (target, name) { return Object.prototype.hasOwnProperty.call(members, name); },\n"
         "    set: function () { return true; }\n"
         "  });\n"
         "  try { Object.defineProperty(window, 'external', {value: external, configurable: true}); } catch (e) {}\n"
         "})();\n";
}

// m_content is created here with its own reference and released in the destructor.
GtkWebBrowser::GtkWebBrowser(GtkHostWindow& host, BrowserEvents& events)
    : m_host(host), m_events(events), m_content(webkit_user_content_manager_new()) {
  const std::vector<ScriptMember> members = m_events.ScriptObjectMembers();
  // With no members there is neither a script nor a message handler, so window.external is left as
  // the engine defines it.
  if (!members.empty()) {
    WebKitUserScript* script =
        webkit_user_script_new(ExternalObjectScript(members).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content, script);
    // The content manager holds its own reference to the script, so this one is dropped.
    webkit_user_script_unref(script);
    g_signal_connect(m_content, (std::string("script-message-received::") + kExternalChannel).c_str(),
                     G_CALLBACK(OnScriptMessage), this);
    webkit_user_content_manager_register_script_message_handler(m_content, kExternalChannel);
  }
  m_view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedContext(), "user-content-manager", m_content, nullptr));
  // Sinking the floating reference makes this object the view's owner, so the view survives
  // RemoveChild until the destructor's unref.
  g_object_ref_sink(m_view);
  // Pages may open windows from script; whether one opens is the host's decision.
  webkit_settings_set_javascript_can_open_windows_automatically(webkit_web_view_get_settings(m_view), TRUE);
  g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(m_view, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(m_view, "context-menu", G_CALLBACK(OnContextMenu), this);
  g_signal_connect(m_view, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(m_view, "key-press-event", G_CALLBACK(OnKey), this);
  // Press and release both go through Key, so a swallowed key is held back in both directions.
  g_signal_connect(m_view, "key-release-event", G_CALLBACK(OnKey), this);
  m_host.AddChild(GTK_WIDGET(m_view));
}

GtkWebBrowser::~GtkWebBrowser() {
  // Disconnecting first keeps stop_loading and RemoveChild from calling back into a browser that
  // is being destroyed.
  g_signal_handlers_disconnect_by_data(m_view, this);
  g_signal_handlers_disconnect_by_data(m_content, this);
  webkit_web_view_stop_loading(m_view);
  m_host.RemoveChild(GTK_WIDGET(m_view));
  g_object_unref(m_view);
  g_object_unref(m_content);
}

void GtkWebBrowser::Navigate(const std::wstring& url) { webkit_web_view_load_uri(m_view, Utf8Of(url).c_str()); }

void GtkWebBrowser::Refresh() { webkit_web_view_reload(m_view); }

bool GtkWebBrowser::ExecScript(const std::wstring& script) {
  // Without a URI nothing has been loaded, so the call reports false and runs nothing. Otherwise
  // it returns true at once, since evaluation is asynchronous and its result is ignored.
  if (webkit_web_view_get_uri(m_view) == nullptr) return false;
  const std::string text = Utf8Of(script);
  webkit_web_view_evaluate_javascript(m_view, text.c_str(), static_cast<gssize>(text.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return true;
}

void GtkWebBrowser::Show(bool visible) {
  if (visible) {
    gtk_widget_show(GTK_WIDGET(m_view));
  } else {
    gtk_widget_hide(GTK_WIDGET(m_view));
  }
  m_host.Reshape();
}

void GtkWebBrowser::Place(const Rect& bounds) { m_host.PlaceChild(GTK_WIDGET(m_view), bounds); }

gboolean GtkWebBrowser::DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    bool cancel = false;
    // cancel starts false, so a handler that leaves it unchanged lets the navigation go ahead.
    m_events.OnBeforeNavigate(WideOf(uri), cancel);
    if (cancel) {
      webkit_policy_decision_ignore(decision);
    } else {
      webkit_policy_decision_use(decision);
    }
    // TRUE tells WebKit the decision is made here; FALSE below leaves response and other decisions
    // to WebKit's defaults.
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // A link or form aimed at another window: the host decides here, and the
    // engine asks for the window itself (the create signal) when allowed.
    bool cancel = false;
    m_events.OnNewWindow(cancel);
    m_newWindowAllowed = !cancel;
    if (cancel) {
      webkit_policy_decision_ignore(decision);
    } else {
      webkit_policy_decision_use(decision);
    }
    return TRUE;
  }
  return FALSE;
}

GtkWidget* GtkWebBrowser::CreatePopup(WebKitNavigationAction* /*action*/) {
  // window.open asks here directly; a link's target was decided already.
  bool cancel = false;
  // The link's earlier permission is used up once: a link-target window asks the host only in
  // DecidePolicy, while window.open, with no earlier decision, asks here.
  if (m_newWindowAllowed) {
    m_newWindowAllowed = false;
  } else {
    m_events.OnNewWindow(cancel);
  }
  // Returning null tells WebKit not to open the window.
  return cancel ? nullptr : NewPopupView(m_view);
}

void GtkWebBrowser::LoadChanged(WebKitLoadEvent event) {
  // Only a finished load is reported; the start, redirect and commit events are ignored.
  if (event == WEBKIT_LOAD_FINISHED) m_events.OnDocumentComplete(WideOf(webkit_web_view_get_uri(m_view)));
}

gboolean GtkWebBrowser::Key(GdkEventKey* event) {
  // Upper-casing makes Ctrl+o and Ctrl+O the same, and letters map onto 'A'..'Z': GDK_KEY_p
  // becomes GDK_KEY_P and then 'P'. Other keys stay 0 and go to the page.
  const guint keyval = gdk_keyval_to_upper(event->keyval);
  uint32_t virtualKey = 0;
  if (keyval == GDK_KEY_F5) {
    virtualKey = kVirtualKeyF5;
  } else if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) {
    virtualKey = 'A' + (keyval - GDK_KEY_A);
  }
  const bool control = (event->state & GDK_CONTROL_MASK) != 0;
  // A swallowed key stops here without reaching FilterKey.
  if (virtualKey != 0 && IsSwallowedBrowserKey(virtualKey, control)) return TRUE;
  // FALSE lets the view handle the key itself.
  return (virtualKey != 0 && m_events.FilterKey(virtualKey)) ? TRUE : FALSE;
}

void GtkWebBrowser::ScriptMessage(WebKitJavascriptResult* message) {
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  char* text = jsc_value_to_string(value);
  // A value that cannot be converted becomes an empty report, which yields an empty method name
  // with no arguments.
  std::string report = text != nullptr ? text : "";
  g_free(text);
  std::vector<std::wstring> parts;
  size_t start = 0;
  // Splitting "Login\x1fa\x1fb" gives Login, a and b, and two separators in a row give an empty
  // part.
  for (size_t at = report.find(kUnitSeparator); at != std::string::npos; at = report.find(kUnitSeparator, start)) {
    parts.push_back(WideOf(report.substr(start, at - start).c_str()));
    start = at + 1;
  }
  parts.push_back(WideOf(report.substr(start).c_str()));
  // parts always holds at least one element, because the last piece is pushed after the loop.
  const std::wstring method = parts.front();
  parts.erase(parts.begin());
  m_events.OnScriptCall(method, parts);
}

}  // namespace ui::gtk
