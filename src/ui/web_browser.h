// The embedded web browser: what the launcher asks of it, and the events it
// reports to its host. A toolkit creates the browser (Toolkit::CreateBrowser);
// the companion dialog and the server list are its hosts and only consumers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace ui {

// A name page script may use on window.external, and what reading it as a
// property and calling it as a method answer (true, or nothing).
struct ScriptMember {
  std::wstring m_name;
  bool m_propertyAnswersTrue = false;
  bool m_callAnswersTrue = false;
};

// What the page does that its host may act on. Called on the UI thread.
class BrowserEvents {
 public:
  virtual ~BrowserEvents() = default;
  // Before a navigation starts; setting `cancel` stops it.
  virtual void OnBeforeNavigate(const std::wstring& url, bool& cancel) = 0;
  // A document has finished loading.
  virtual void OnDocumentComplete(const std::wstring& url) = 0;
  // The page opens a new window; setting `cancel` stops it.
  virtual void OnNewWindow(bool& cancel) = 0;
  // The page called a method of the launcher's script object
  // (window.external.<method>(arguments...)); the text is the call's result.
  virtual std::wstring OnScriptCall(const std::wstring& /*method*/,
                                    const std::vector<std::wstring>& /*arguments*/) {
    return std::wstring();
  }
  // The members of the launcher's script object (window.external); a name
  // not listed is a script error when a page uses it.
  virtual std::vector<ScriptMember> ScriptObjectMembers() { return {}; }
  // A key pressed in the page (a Windows virtual-key code); true swallows it.
  virtual bool FilterKey(uint32_t /*virtualKey*/) { return false; }
  // The page's context menu is about to open; true keeps it closed.
  virtual bool FilterContextMenu() { return false; }
};

class WebBrowser {
 public:
  virtual ~WebBrowser() = default;
  virtual void Navigate(const std::wstring& url) = 0;
  virtual void Refresh() = 0;
  // Silent: script errors of the page raise no dialogs.
  virtual void SetSilent(bool silent) = 0;
  // Runs a script in the current document; false when there is no document.
  virtual bool ExecScript(const std::wstring& script) = 0;
  virtual void Show(bool visible) = 0;
  // Moves and sizes the browser in its host window.
  virtual void Place(const Rect& bounds) = 0;
};

}  // namespace ui
