// An HTTP server that answers GET (and HEAD) with the files of one folder,
// each with its Content-Length, and logs every request as one line on
// standard error: "GET /path 200 1234".
#pragma once
#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <string>

class StaticFileServer {
 public:
  explicit StaticFileServer(std::filesystem::path root);

  // Binds `host`:`port` (0 = any free port); returns the bound port, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop(); false if the server could not run.
  bool Run();
  bool IsRunning() const { return m_server.is_running(); }
  // Safe to call from another thread once IsRunning().
  void Stop();

 private:
  void Serve(const httplib::Request& request, httplib::Response& response) const;
  void Log(const httplib::Request& request, const httplib::Response& response);

  std::filesystem::path m_root;
  httplib::Server m_server;
  std::mutex m_logLock;
};
