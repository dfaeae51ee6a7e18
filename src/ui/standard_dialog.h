// The colour-keyed companion dialog laid exactly over a layered dialog; it
// hosts the web page and the text labels.
#pragma once
#include <functional>
#include <vector>

#include "ui/translucent_static.h"
#include "ui/window.h"

class CStandardDialog : public ui::Window {
 public:
  CStandardDialog(int templateId, unsigned colorKey, ui::Window* parent)
      : m_templateId(templateId), m_colorKey(colorKey), m_parent(parent) {}

  // Creates the dialog's controls and content.
  virtual bool OnInitDialog() {
    Show();
    return true;
  }
  // The dialog's text labels, in the order they were added.
  void AddLabel(CTranslucentStatic* label) {
    m_labels.push_back(label);
    label->SetChangeListener([this] {
      if (m_labelsChanged) m_labelsChanged();
    });
  }
  // Told when a label's text or visibility changes (the window that shows
  // the labels in its picture).
  void OnLabelsChanged(std::function<void()> handler) { m_labelsChanged = std::move(handler); }
  const std::vector<CTranslucentStatic*>& Labels() const { return m_labels; }
  // Closing the companion (its close box, Alt+F4) closes the window it lies over.
  void OnCloseRequest() override {
    if (m_parent != nullptr) m_parent->OnCloseRequest();
  }
  int TemplateId() const { return m_templateId; }
  unsigned ColorKey() const { return m_colorKey; }
  ui::Window* Parent() const { return m_parent; }

 private:
  int m_templateId;
  unsigned m_colorKey;
  ui::Window* m_parent;
  std::vector<CTranslucentStatic*> m_labels;
  std::function<void()> m_labelsChanged;
};
