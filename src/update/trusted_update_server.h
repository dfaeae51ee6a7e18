// Which addresses may become the update server. The launcher downloads and
// runs a new launcher from its update server, so an address that a page or a
// command line hands it is accepted only when its scheme and host (any port)
// are those of a known update server: an agent's update address, the test
// update host, or a trusted resource host of the deployment.
//
// The host is read by the same parser the downloads use (CHttpAddress), and
// an address it refuses (user information, a backslash in the host part, a
// scheme other than http or https, anything it cannot parse) is never
// trusted, so the host checked here is the host a transfer connects to.
#pragma once
#include <optional>
#include <string>

// The address as the parser writes it back when it names a trusted update
// server; nothing otherwise. Callers keep and fetch the returned text.
std::optional<std::wstring> TrustedUpdateServer(const std::wstring& url);
bool IsTrustedUpdateServer(const std::wstring& url);
