/*
 * Splits an address at its first question mark into the base and the query, dropping the mark
 * itself.
 */
#include "common/url_parts.h"

std::optional<UrlParts> SplitAtQuestionMark(const std::wstring& url) {
  const size_t question = url.find(L'?');
  if (question == std::wstring::npos) return std::nullopt;
  return UrlParts{url.substr(0, question), url.substr(question + 1)};
}
