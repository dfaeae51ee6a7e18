// The colour-keyed companion dialog laid exactly over a layered dialog; it
// hosts the web page and the text labels.
#pragma once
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
  int TemplateId() const { return m_templateId; }
  unsigned ColorKey() const { return m_colorKey; }
  ui::Window* Parent() const { return m_parent; }

 private:
  int m_templateId;
  unsigned m_colorKey;
  ui::Window* m_parent;
};
