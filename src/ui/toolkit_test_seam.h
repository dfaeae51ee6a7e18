// For tests only: puts another toolkit in the process's place (a headless one
// with other options) and returns the previous one. Never called by the launcher.
#pragma once
#include <memory>

#include "ui/toolkit.h"

namespace ui {

std::unique_ptr<Toolkit> ReplaceToolkitForTest(std::unique_ptr<Toolkit> toolkit);

}  // namespace ui
