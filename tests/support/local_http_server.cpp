#include "support/local_http_server.h"

#include <chrono>
#include <stdexcept>

// The socket calls below come with httplib.h: the BSD headers on Linux,
// Winsock (started by the library) on Windows.
#ifndef _WIN32
#include <unistd.h>
#endif

LocalHttpServer::LocalHttpServer() {
  m_port = m_server.bind_to_any_port("127.0.0.1");
  if (m_port <= 0) throw std::runtime_error("cannot bind a local port");
}

namespace {

void CloseSocket(socket_t socket) {
#ifdef _WIN32
  ::closesocket(socket);
#else
  ::close(socket);
#endif
}

// The server library binds with SO_REUSEPORT, which would share a port that
// another listener holds; a plain bind tells whether the port is free.
bool LocalPortIsFree(int port) {
  const socket_t probe = ::socket(AF_INET, SOCK_STREAM, 0);
  if (probe == INVALID_SOCKET) return false;
#ifndef _WIN32
  // TIME_WAIT is no owner. (On Windows the option would let the probe share
  // a port that a listener holds; a closed port's TIME_WAIT never blocks there.)
  const int yes = 1;
  ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool free = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  CloseSocket(probe);
  return free;
}

}  // namespace

LocalHttpServer::LocalHttpServer(int fixedPort) {
  if (LocalPortIsFree(fixedPort) && m_server.bind_to_port("127.0.0.1", fixedPort)) m_port = fixedPort;
}

LocalHttpServer::~LocalHttpServer() {
  m_stopping = true;
  m_server.stop();
  if (m_listener.joinable()) m_listener.join();
}

void LocalHttpServer::Start() {
  m_listener = std::thread([this] { m_server.listen_after_bind(); });
  while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LocalHttpServer::NarrowUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::wstring LocalHttpServer::Url(const std::string& path) const {
  const std::string narrow = NarrowUrl(path);
  return std::wstring(narrow.begin(), narrow.end());
}

bool LocalHttpServer::Pause(int milliseconds) const {
  for (int waited = 0; waited < milliseconds; waited += 5) {
    if (m_stopping) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !m_stopping;
}

int UnusedLocalPort() {
  // Bound and closed again without listening: connecting there is refused.
  const socket_t probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  CloseSocket(probe);
  return port;
}
