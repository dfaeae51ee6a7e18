// A fire-and-forget HTTP GET (the install statistics request): the request is
// sent and the answer's status line and headers are awaited, but no byte of
// the body is read and nothing is reported. Every failure is silent.
#pragma once
#include <string>

namespace os {

// Sends the request on the calling thread with a user agent "Agent<tick>"
// from the millisecond tick count, "Accept: */*" and no-cache request
// headers (always from the server, never from or into a cache).
void HitUrl(const std::wstring& url);

}  // namespace os
