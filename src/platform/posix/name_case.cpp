#include "platform/posix/name_case.h"

#include <locale.h>
#include <wctype.h>

#include "platform/posix/wide_utf8.h"

namespace os::posix {

namespace {

// The process's own locale may be "C", which upper-cases only ASCII; file
// names need the full Unicode mapping whatever the program set.
locale_t UnicodeLocale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::wstring UpperCaseName(const std::wstring& name) {
  const locale_t locale = UnicodeLocale();
  std::wstring out = name;
  for (wchar_t& c : out) {
    if (locale != static_cast<locale_t>(nullptr)) {
      c = static_cast<wchar_t>(::towupper_l(static_cast<wint_t>(c), locale));
    } else if (c >= L'a' && c <= L'z') {
      c = static_cast<wchar_t>(c - L'a' + L'A');
    }
  }
  return out;
}

bool NamesEqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a == b) return true;
  return UpperCaseName(WideFromUtf8(a)) == UpperCaseName(WideFromUtf8(b));
}

}  // namespace os::posix
