#include "platform/posix/case_fold.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

#include "platform/posix/text_coding.h"

namespace os::posix {

namespace {

// The upper-case table of the "C.UTF-8" locale covers all of Unicode; it is
// loaded once and used through towupper_l so the process's own locale (often
// plain "C", which knows only ASCII) does not matter.
locale_t UnicodeCaseLocale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

wchar_t FoldCase(wchar_t c) {
  if (c < 0x80) return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  const locale_t locale = UnicodeCaseLocale();
  if (locale == static_cast<locale_t>(0)) return c;
  return static_cast<wchar_t>(::towupper_l(static_cast<wint_t>(c), locale));
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::wstring UpperCaseName(const std::wstring& name) {
  std::wstring out = name;
  for (wchar_t& c : out) c = FoldCase(c);
  return out;
}

bool NamesEqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a == b) return true;
  return EqualIgnoringCase(WideFromUtf8(a), WideFromUtf8(b));
}

}  // namespace os::posix
