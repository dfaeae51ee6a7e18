#include "support/local_http_server.h"

#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LocalHttpServer::LocalHttpServer() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a local port");
}

namespace {

// The server library binds with SO_REUSEPORT, which would share a port that
// another listener holds; a plain bind tells whether the port is free.
bool LocalPortIsFree(int port) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return false;
  const int yes = 1;
  ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);  // TIME_WAIT is no owner
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool free = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return free;
}

}  // namespace

LocalHttpServer::LocalHttpServer(int fixedPort) {
  if (LocalPortIsFree(fixedPort) && server_.bind_to_port("127.0.0.1", fixedPort)) port_ = fixedPort;
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  server_.stop();
  if (listener_.joinable()) listener_.join();
}

void LocalHttpServer::Start() {
  listener_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalHttpServer::NarrowUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::wstring LocalHttpServer::Url(const std::string& path) const {
  const std::string narrow = NarrowUrl(path);
  return std::wstring(narrow.begin(), narrow.end());
}

bool LocalHttpServer::Pause(int milliseconds) const {
  for (int waited = 0; waited < milliseconds; waited += 5) {
    if (stopping_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !stopping_;
}

int UnusedLocalPort() {
  // Bound and closed again without listening: connecting there is refused.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(probe);
  return port;
}
