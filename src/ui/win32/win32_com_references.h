// The reference count of a COM object this backend implements: it starts
// with its creator's reference, and the last release deletes the object.
#pragma once
#include "ui/win32/win32_headers.h"

namespace ui::win32 {

template <typename Object>
class ComReferences {
 protected:
  ULONG AddReference() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
  ULONG ReleaseReference() {
    const LONG left = ::InterlockedDecrement(&m_references);
    if (left == 0) delete static_cast<Object*>(this);
    return static_cast<ULONG>(left);
  }

 private:
  LONG m_references = 1;
};

}  // namespace ui::win32
