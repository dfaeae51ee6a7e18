// Which addresses may become the update server. The launcher downloads and
// runs a new launcher from its update server, so an address that a page or a
// command line hands it is accepted only when its scheme and host (any port)
// are those of a known update server: an agent's update address, the test
// update host, or a trusted resource host of the deployment.
#pragma once
#include <string>

bool IsTrustedUpdateServer(const std::wstring& url);
