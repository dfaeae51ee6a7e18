/*
 * Declares MoveFileW over two wide strings, with a bool result.
 */
#include <string>
bool MoveFileW(const std::wstring& from, const std::wstring& to);
