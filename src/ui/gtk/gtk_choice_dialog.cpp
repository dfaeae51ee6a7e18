// The list choice as a GTK dialog: a labelled drop-down list, the texts that
// describe the pick below it, and OK and Cancel.
#include <memory>

#include "ui/gtk/gtk_native_window.h"
#include "ui/gtk/gtk_toolkit.h"

namespace ui::gtk {

namespace {

// Connects the dialog's describe callback to the labels under the list. It holds a reference to
// the dialog and is passed to GTK by address, so it lives only as long as RunChoiceDialog's call.
struct Describer {
  const ChoiceDialog& dialog;
  std::vector<GtkWidget*> texts;

  // Asks m_describe for the lines of the current pick and writes line i into label i. An active
  // index of -1 (nothing picked) becomes nullopt. Labels without a line are cleared, and lines
  // beyond the label count are dropped.
  void Update(GtkComboBox* list) const {
    const int active = gtk_combo_box_get_active(list);
    const std::optional<size_t> pick = active >= 0 ? std::optional<size_t>(active) : std::nullopt;
    const std::vector<std::wstring> lines = dialog.m_describe ? dialog.m_describe(pick) : std::vector<std::wstring>();
    for (size_t i = 0; i < texts.size(); ++i) {
      gtk_label_set_text(GTK_LABEL(texts[i]), i < lines.size() ? Utf8Of(lines[i]).c_str() : "");
    }
  }
};

}  // namespace

ChoiceResult GtkToolkit::RunChoiceDialog(Window* owner, const ChoiceDialog& dialog) {
  GtkWidget* parent = WidgetOf(owner);
  GtkWidget* box = gtk_dialog_new_with_buttons(
      Utf8Of(dialog.m_title).c_str(), parent != nullptr ? GTK_WINDOW(parent) : nullptr, GTK_DIALOG_MODAL,
      Utf8Of(dialog.m_okText).c_str(), GTK_RESPONSE_OK, Utf8Of(dialog.m_cancelText).c_str(), GTK_RESPONSE_CANCEL,
      nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(box));
  gtk_container_set_border_width(GTK_CONTAINER(content), 12);
  gtk_box_set_spacing(GTK_BOX(content), 8);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_box_pack_start(GTK_BOX(row), gtk_label_new(Utf8Of(dialog.m_listLabel).c_str()), FALSE, FALSE, 0);
  GtkWidget* list = gtk_combo_box_text_new();
  for (const std::wstring& item : dialog.m_items) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), Utf8Of(item).c_str());
  }
  gtk_box_pack_start(GTK_BOX(row), list, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(content), row, FALSE, FALSE, 0);

  Describer describer{dialog, {}};
  // The number of labels is fixed by what m_describe returns for the initial selection. A later
  // pick with more lines loses the extra ones; one with fewer leaves labels blank.
  const size_t lines = dialog.m_describe ? dialog.m_describe(dialog.m_selection).size() : 0;
  for (size_t i = 0; i < lines; ++i) {
    GtkWidget* text = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
    gtk_box_pack_start(GTK_BOX(content), text, FALSE, FALSE, 0);
    describer.texts.push_back(text);
  }
  // An initial selection out of range is not applied, so the list starts with no active item and
  // Update passes nullopt.
  if (dialog.m_selection && *dialog.m_selection < dialog.m_items.size()) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(list), static_cast<int>(*dialog.m_selection));
  }
  // Fills the labels once before the signal is connected, so the first showing already matches the
  // initial pick.
  describer.Update(GTK_COMBO_BOX(list));
  // The unary + turns the captureless lambda into the plain function pointer GLib expects. Its
  // data is the local Describer, which stays valid because the dialog is destroyed before this
  // function returns.
  g_signal_connect(list, "changed", G_CALLBACK(+[](GtkComboBox* combo, gpointer data) {
                     static_cast<const Describer*>(data)->Update(combo);
                   }),
                   &describer);
  gtk_widget_show_all(box);

  ChoiceResult result;
  // gtk_dialog_run runs its own modal loop. Any response but OK, such as Cancel or closing the
  // window, counts as not OK.
  result.m_ok = gtk_dialog_run(GTK_DIALOG(box)) == GTK_RESPONSE_OK;
  const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(list));
  // The item is set only on OK with something picked. For example, OK with an empty list gives
  // m_ok true and no item.
  if (result.m_ok && active >= 0) result.m_item = static_cast<size_t>(active);
  // Destroyed only after the list has been read, since the combo box belongs to the dialog.
  gtk_widget_destroy(box);
  return result;
}

}  // namespace ui::gtk
