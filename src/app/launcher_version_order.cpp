/*
 * Orders two version texts: two decimal texts by their numeric value, whatever their length, and
 * any other pair code unit by code unit.
 */
#include "app/launcher_version_order.h"

#include <algorithm>

namespace {

bool IsDecimal(const std::wstring& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t ch) { return ch >= L'0' && ch <= L'9'; });
}

std::wstring WithoutLeadingZeros(const std::wstring& digits) {
  const size_t first = digits.find_first_not_of(L'0');
  // An all-zero text becomes "0", so "000" and "0" compare equal.
  return first == std::wstring::npos ? std::wstring(L"0") : digits.substr(first);
}

// Maps the any-sized result of compare to -1, 0 or 1.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int CompareLauncherVersions(const std::wstring& installed, const std::wstring& own) {
  if (IsDecimal(installed) && IsDecimal(own)) {
    // Numbers of any length: the longer is larger, equal lengths compare by digit.
    const std::wstring a = WithoutLeadingZeros(installed);
    const std::wstring b = WithoutLeadingZeros(own);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return Sign(a.compare(b));
  }
  // For example "1.2" against "2054" gives -1, since '1' sorts before '2'.
  return Sign(installed.compare(own));
}
