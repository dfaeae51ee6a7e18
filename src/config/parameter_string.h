// "key=value&key=value" texts (login queries, the saved hall command line) as
// an ordered map, and addresses split at their "?".
#pragma once
#include <map>
#include <string>

class CParamString {
 public:
  // Stores the text and reads every key=value pair of it; always true.
  bool Parse(const std::wstring& text);
  // The value of the key, or an empty text; never inserts the key.
  std::wstring Get(const std::wstring& key) const;
  void Set(const std::wstring& key, const std::wstring& value);
  // "k1=v1&k2=v2" in key order; empty for an empty map.
  std::wstring ToString() const;
  void Clear();

  const std::wstring& RawText() const { return m_strRaw; }
  const std::map<std::wstring, std::wstring>& Params() const { return m_params; }

 private:
  void AddPair(const std::wstring& piece);

  std::wstring m_strRaw;
  std::map<std::wstring, std::wstring> m_params;
};

class CParamUrl : public CParamString {
 public:
  // Splits at the first "?": the base before it, the parameters after it. An
  // address without "?" leaves everything empty.
  void ParseUrl(const std::wstring& url);
  const std::wstring& Base() const { return m_strBase; }

 private:
  std::wstring m_strBase;
};
