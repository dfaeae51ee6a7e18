// nginx serving a folder on a loopback port, as a publisher serves the update
// tree: started with a minimal configuration written into a folder of the
// test's own (pid file, logs and temporary folders all there, no root
// needed), in the foreground, stopped when the object goes. Its access log
// records each request's status and range headers.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class NginxServer {
 public:
  struct Request {
    std::string path;
    int status = 0;
    std::string range;    // "-" when the request had none
    std::string ifRange;  // "-" when the request had none
  };

  // The nginx program, empty when it is not installed.
  static std::filesystem::path Program();

  // `work` must exist; the configuration and logs go there.
  NginxServer(std::filesystem::path root, std::filesystem::path work);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // Starts nginx and waits until it answers; false (with its error log in
  // `why`) when it did not.
  bool Start(std::string& why);
  int port() const { return m_port; }
  // Requests logged since the last call.
  std::vector<Request> TakeRequests();

 private:
  std::filesystem::path m_root;
  std::filesystem::path m_work;
  int m_port = 0;
  pid_t m_pid = -1;
  size_t m_linesSeen = 0;
};
