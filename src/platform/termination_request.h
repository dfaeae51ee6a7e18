// A request from outside to end the program (the session ends, a console
// interrupt, a service manager stopping it): the user interface treats it as
// the player closing the window, so the program still ends in order.
#pragma once

namespace os {

// Starts watching for termination requests (SIGTERM and SIGINT on posix).
void WatchTerminationRequests();
// True once a request has arrived; the request is taken (false afterwards).
bool TakeTerminationRequest();

}  // namespace os
