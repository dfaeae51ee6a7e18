/*
 * A SIGTERM or SIGINT after WatchTerminationRequests only sets an atomic flag;
 * TakeTerminationRequest reads and clears it, so each request is reported once.
 */
#include "platform/termination_request.h"

#include <signal.h>

#include <atomic>

namespace os {

namespace {

std::atomic<bool> g_requested{false};

void OnTerminationSignal(int) { g_requested.store(true); }

}  // namespace

void WatchTerminationRequests() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TakeTerminationRequest() { return g_requested.exchange(false); }

}  // namespace os
