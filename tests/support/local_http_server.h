// An HTTP server on 127.0.0.1 (ephemeral port) for one test. Register the
// handlers on server() first, then Start(). Handlers that stream slowly poll
// Pause(), which gives up as soon as the server is being torn down.
#pragma once
#include <httplib.h>
#ifdef _WIN32
// httplib.h brings <windows.h> along, whose GetMessage macro would rename the
// message table's lookup in every test that includes this header.
#undef GetMessage
#endif

#include <atomic>
#include <string>
#include <thread>

class LocalHttpServer {
 public:
  LocalHttpServer();
  // On a fixed port, for a host that the launcher has built in; port() is 0
  // when the port is taken (the caller skips then) and Start() must not be called.
  explicit LocalHttpServer(int fixedPort);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return m_server; }
  void Start();
  int port() const { return m_port; }
  // "http://127.0.0.1:<port>" + path, as the launcher's addresses are wide.
  std::wstring Url(const std::string& path) const;
  std::string NarrowUrl(const std::string& path) const;
  // Sleeps `milliseconds` in small steps; false once the server is stopping.
  bool Pause(int milliseconds) const;

 private:
  httplib::Server m_server;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::thread m_listener;
};

// A port on 127.0.0.1 where nothing listens.
int UnusedLocalPort();
