// The list choice as a Win32 dialog built in memory with the layout of the
// cache-drive dialog's template: a labelled drop-down list of the items, the
// texts that describe the pick below it, and OK and Cancel.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/win32/win32_native_window.h"
#include "ui/win32/win32_toolkit.h"

namespace ui::win32 {

namespace {

// The description texts take consecutive ids: kFirstTextId, kFirstTextId + 1, and so on, one per
// line.
constexpr WORD kListId = 1026;
constexpr WORD kFirstTextId = 1027;
// These are predefined class atoms; each one is written into an item after a 0xFFFF marker.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kComboBoxClass = 0x0085;

// A dialog template in memory (DLGTEMPLATE and its items), in dialog units.
class DialogTemplate {
 public:
  // Writes the header, then the menu, class, title and font as 16-bit words; DS_SETFONT is what
  // makes the dialog manager read the point size and face after the title.
  DialogTemplate(const std::wstring& title, short width, short height) {
    m_words.resize(sizeof(DLGTEMPLATE) / 2);
    auto* header = reinterpret_cast<DLGTEMPLATE*>(m_words.data());
    header->style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header->cx = width;
    header->cy = height;
    m_words.push_back(0);  // no menu
    m_words.push_back(0);  // the standard dialog class
    AddText(title);
    m_words.push_back(8);  // "MS Shell Dlg", 8 points
    AddText(L"MS Shell Dlg");
  }

  void AddItem(WORD classAtom, WORD id, DWORD style, short x, short y, short cx, short cy, const std::wstring& text) {
    // An odd word count ends the data on a 2-byte offset, so one padding word realigns it; for
    // example, 33 words become 34, which is 68 bytes.
    if (m_words.size() % 2 != 0) m_words.push_back(0);  // items start on a 4-byte boundary
    const size_t at = m_words.size();
    m_words.resize(at + sizeof(DLGITEMTEMPLATE) / 2);
    auto* item = reinterpret_cast<DLGITEMTEMPLATE*>(m_words.data() + at);
    item->style = style | WS_CHILD | WS_VISIBLE;
    item->x = x;
    item->y = y;
    item->cx = cx;
    item->cy = cy;
    item->id = id;
    m_words.push_back(0xFFFF);
    m_words.push_back(classAtom);
    AddText(text);
    m_words.push_back(0);  // no creation data
    // The header is fetched again from data() because the resizes above may have moved the
    // storage; cdit is the item count the dialog manager reads.
    ++reinterpret_cast<DLGTEMPLATE*>(m_words.data())->cdit;
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

 private:
  void AddText(const std::wstring& text) {
    for (wchar_t c : text) m_words.push_back(static_cast<WORD>(c));
    m_words.push_back(0);
  }

  // DWORD-aligned storage, filled as 16-bit words.
  std::vector<WORD> m_words;
};

// Reaches the procedure through DWLP_USER; lines is the number of description texts, and result is
// filled only when OK is pressed.
struct ChoiceState {
  const ChoiceDialog& dialog;
  size_t lines = 0;
  ChoiceResult result;
};

std::optional<size_t> Pick(HWND dialog) {
  const LRESULT selected = ::SendDlgItemMessageW(dialog, kListId, CB_GETCURSEL, 0, 0);
  // With no selection CB_GETCURSEL returns CB_ERR, which is negative, so it becomes an empty pick.
  return selected >= 0 ? std::optional<size_t>(static_cast<size_t>(selected)) : std::nullopt;
}

void Describe(HWND dialog, const ChoiceState& state) {
  const std::vector<std::wstring> texts =
      state.dialog.m_describe ? state.dialog.m_describe(Pick(dialog)) : std::vector<std::wstring>();
  // Every slot is written, and slots beyond what the callback now returns are blanked.
  for (size_t i = 0; i < state.lines; ++i) {
    ::SetDlgItemTextW(dialog, static_cast<int>(kFirstTextId + i), i < texts.size() ? texts[i].c_str() : L"");
  }
}

INT_PTR CALLBACK ChoiceProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // This is null until WM_INITDIALOG stores the state passed through DialogBoxIndirectParamW.
  auto* state = reinterpret_cast<ChoiceState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<ChoiceState*>(lParam);
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      for (const std::wstring& item : state->dialog.m_items) {
        ::SendDlgItemMessageW(dialog, kListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
      }
      // A preset selection past the end of the items is ignored, so the list opens with no pick.
      if (state->dialog.m_selection && *state->dialog.m_selection < state->dialog.m_items.size()) {
        ::SendDlgItemMessageW(dialog, kListId, CB_SETCURSEL, *state->dialog.m_selection, 0);
      }
      Describe(dialog, *state);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kListId && HIWORD(wParam) == CBN_SELCHANGE) {
        Describe(dialog, *state);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) {
        state->result.m_ok = true;
        // OK with nothing picked still sets m_ok, with m_item left empty.
        state->result.m_item = Pick(dialog);
        ::EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Cancel, which includes Escape and the close box, leaves the result at its defaults.
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

ChoiceResult Win32Toolkit::RunChoiceDialog(Window* owner, const ChoiceDialog& dialog) {
  ChoiceState state{dialog};
  // Describing the initial selection fixes the number of text items for the dialog's whole
  // lifetime.
  state.lines = dialog.m_describe ? dialog.m_describe(dialog.m_selection).size() : 0;
  // The cache-drive dialog's layout; a pick described by more lines grows downwards.
  const short extra = static_cast<short>(state.lines > 2 ? (state.lines - 2) * 19 : 0);
  DialogTemplate shape(dialog.m_title, 176, static_cast<short>(104 + extra));
  shape.AddItem(kButtonClass, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 42, static_cast<short>(73 + extra), 33, 14,
                dialog.m_okText);
  shape.AddItem(kButtonClass, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 94, static_cast<short>(74 + extra), 33, 14,
                dialog.m_cancelText);
  // A list the player picks from, never types into.
  shape.AddItem(kComboBoxClass, kListId, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 96, 16, 24, 60, L"");
  // 0xFFFF is the usual id of a static that is never addressed.
  shape.AddItem(kStaticClass, 0xFFFF, SS_LEFT, 54, 18, 42, 11, dialog.m_listLabel);
  for (size_t i = 0; i < state.lines; ++i) {
    // Text i sits at y 36 + 19i, in step with the 19 units the dialog grows for each extra line.
    shape.AddItem(kStaticClass, static_cast<WORD>(kFirstTextId + i), SS_LEFT | SS_NOPREFIX, 54,
                  static_cast<short>(36 + 19 * i), 88, 11, L"");
  }
  ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), shape.Get(), HandleOf(owner), ChoiceProcedure,
                            reinterpret_cast<LPARAM>(&state));
  // Only what the procedure recorded is returned; the return value of DialogBoxIndirectParamW is
  // not consulted.
  return state.result;
}

}  // namespace ui::win32
