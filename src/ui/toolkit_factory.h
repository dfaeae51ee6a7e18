// Choosing the toolkit: headless when ZN_HEADLESS=1 or there is no display to
// show windows on, otherwise the windowed toolkit this build carries (headless
// again when it carries none). The only place that knows the backends.
#pragma once
#include <memory>

#include "ui/toolkit.h"

namespace ui {

std::unique_ptr<Toolkit> CreateToolkit();

}  // namespace ui
