/*
 * Splits "key=value&..." text into a key-sorted map, reads and sets values, and joins the map back
 * into text. CParamUrl first cuts an address at its question mark, then passes the query to the
 * same parser.
 */
#include "config/parameter_string.h"

#include "common/url_parts.h"
#include "config/log.h"

bool CParamString::Parse(const std::wstring& text) {
  m_strRaw = text;
  m_params.clear();
  size_t position = 0;
  // Each '&' ends one piece. For "x=1&&y=2" the pieces are "x=1", "" and "y=2", and AddPair drops
  // the empty one because it has no '='.
  for (size_t amp = text.find(L'&'); amp != std::wstring::npos; amp = text.find(L'&', position)) {
    AddPair(text.substr(position, amp - position));
    position = amp + 1;
    // A trailing '&' stops the loop here, so no empty final piece is added.
    if (position >= text.size()) break;
  }
  if (position < text.size()) AddPair(text.substr(position));
  return true;
}

void CParamString::AddPair(const std::wstring& piece) {
  const size_t equals = piece.find(L'=');
  if (equals == std::wstring::npos) return;
  const std::wstring key = piece.substr(0, equals);
  // A repeated key is logged, and then the later value replaces the earlier one: "a=1&a=2" keeps
  // a=2.
  if (m_params.count(key) != 0) {
    WriteLogF(L"strParam:%ls, %ls duplicate", m_strRaw.c_str(), key.c_str());
  }
  // The split is at the first '=' only, so "k=a=b" gives the key k and the value "a=b".
  m_params[key] = piece.substr(equals + 1);
}

std::wstring CParamString::Get(const std::wstring& key) const {
  const auto it = m_params.find(key);
  return it != m_params.end() ? it->second : std::wstring();
}

void CParamString::Set(const std::wstring& key, const std::wstring& value) { m_params[key] = value; }

std::wstring CParamString::ToString() const {
  std::wstring text;
  bool first = true;
  // The map's order replaces the input order: parsing "b=2&a=1" gives back "a=1&b=2".
  for (const auto& [key, value] : m_params) {
    if (!first) text += L'&';
    first = false;
    text += key;
    text += L'=';
    text += value;
  }
  return text;
}

void CParamString::Clear() {
  m_strRaw.clear();
  m_params.clear();
}

void CParamUrl::ParseUrl(const std::wstring& url) {
  m_strBase.clear();
  Clear();
  const std::optional<UrlParts> parts = SplitAtQuestionMark(url);
  if (!parts) return;
  m_strBase = parts->base;
  Parse(parts->query);
}
