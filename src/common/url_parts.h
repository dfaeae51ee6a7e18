// An address split at its first "?": the base before it, the query after it.
#pragma once
#include <optional>
#include <string>

struct UrlParts {
  std::wstring base;
  std::wstring query;
};

// None when the address has no "?".
std::optional<UrlParts> SplitAtQuestionMark(const std::wstring& url);
