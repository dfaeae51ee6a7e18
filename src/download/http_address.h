// An http or https address, parsed once by libcurl's URL parser. Whoever
// decides about an address (is this our update server?) and the transfer that
// fetches it read the same parse, so they always see the same host.
#pragma once
#include <optional>
#include <string>

class CHttpAddress {
 public:
  // Parses `url`. Refused: anything the URL parser rejects, a scheme other
  // than http or https, user information ("user@", "user:password@"), and a
  // backslash or an "@" anywhere in the host part. On refusal `reason` (when
  // given) says why.
  static std::optional<CHttpAddress> Parse(const std::wstring& url, std::wstring* reason = nullptr);

  // The whole address as the parser writes it back; this is what is fetched.
  const std::wstring& GetUrl() const { return m_url; }
  // "http" or "https".
  const std::wstring& GetScheme() const { return m_scheme; }
  // Lower-case; IPv4 numbers in their dotted form, IPv6 in brackets.
  const std::wstring& GetHost() const { return m_host; }
  // The explicit port, or the scheme's default.
  int GetPort() const { return m_port; }

 private:
  CHttpAddress() = default;

  std::wstring m_url;
  std::wstring m_scheme;
  std::wstring m_host;
  int m_port = 0;
};
