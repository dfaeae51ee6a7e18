// Pictures the program carries as resources, by id and resource type.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/module_resources.h"
#include "ui/drawing.h"

namespace ui {

// The module that holds resources; null means the program itself (the only
// module this program loads pictures from).
using ModuleHandle = os::ModuleHandle;

// The bitmap resource type, an integer type id as Windows names it.
inline const wchar_t* const kBitmapResourceType = reinterpret_cast<const wchar_t*>(std::uintptr_t{2});

// Loads picture `id` of resource type `type` ("PNG", or the bitmap type).
// Never null: a missing or damaged picture is a 0 x 0 image, and a window or
// control built from it is 0 x 0 and draws nothing.
std::unique_ptr<Image> LoadResourceImage(int id, const wchar_t* type, ModuleHandle module);

}  // namespace ui
