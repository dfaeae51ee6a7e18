// What a headless browser was asked to do, for assertions on the pages.
#pragma once
#include <gtest/gtest.h>

#include "ui/headless/recording_browser.h"

inline const ui::headless::RecordingBrowser& Recorded(const ui::WebBrowser* browser) {
  const auto* recorded = dynamic_cast<const ui::headless::RecordingBrowser*>(browser);
  EXPECT_NE(recorded, nullptr) << "not a headless browser";
  static const ui::headless::RecordingBrowser kNone;
  return recorded != nullptr ? *recorded : kNone;
}
inline const ui::headless::RecordingBrowser& Recorded(const ui::WebBrowser& browser) {
  return Recorded(&browser);
}
