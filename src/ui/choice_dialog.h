// A small modal dialog in which the player picks one item of a list (the
// cache-drive dialog is one): a title, a labelled list, texts that describe
// the current pick, and OK and Cancel.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct ChoiceDialog {
  std::wstring m_title;
  std::wstring m_listLabel;
  std::wstring m_okText;
  std::wstring m_cancelText;
  std::vector<std::wstring> m_items;
  std::optional<size_t> m_selection;
  // The texts shown below the list for a pick (nullopt: none).
  std::function<std::vector<std::wstring>(std::optional<size_t>)> m_describe;
};

// OK with the pick at that moment (which may be none), or Cancel.
struct ChoiceResult {
  bool m_ok = false;
  std::optional<size_t> m_item;
};

}  // namespace ui
