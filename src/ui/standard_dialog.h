// The colour-keyed companion dialog laid exactly over a layered dialog; it
// hosts the web page and the text labels.
#pragma once
#include "ui/window.h"

class CStandardDialog : public ui::Window {
 public:
  CStandardDialog(int templateId, unsigned colorKey, ui::Window* parent)
      : templateId_(templateId), colorKey_(colorKey), parent_(parent) {}

  // Creates the dialog's controls and content.
  virtual bool OnInitDialog() {
    Show();
    return true;
  }
  int TemplateId() const { return templateId_; }
  unsigned ColorKey() const { return colorKey_; }
  ui::Window* Parent() const { return parent_; }

 private:
  int templateId_;
  unsigned colorKey_;
  ui::Window* parent_;
};
