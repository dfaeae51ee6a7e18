// The Win32 toolkit as the factory asks for it, without the system's
// headers in the factory's way.
#pragma once
#include <memory>

#include "ui/toolkit.h"

namespace ui::win32 {

std::unique_ptr<Toolkit> CreateToolkit();

}  // namespace ui::win32
