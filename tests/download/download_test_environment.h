// What every download test needs: its own drive root with the install folder
// (so the log has a place), libcurl initialised by the request queue as at
// start-up, and helpers to wait for workers and to read the log.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include <httplib.h>

#include <thread>

#include "download/request_queue.h"
#include "support/temp_drive_root.h"

class DownloadTest : public DriveRootTest {
 protected:
  DownloadTest();

  // Polls `condition` until it holds or `limit` passes; returns the last value.
  static bool WaitFor(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(30));
  // The whole log written so far, as text.
  std::wstring LogText() const;
  // A Windows path inside the install folder.
  static std::wstring InstallPath(const std::wstring& name);
  std::string ReadInstallFile(const std::wstring& name) const;

  CRequestQueue m_queue;
};

// An HTTP server on 127.0.0.2: a host other than the 127.0.0.1 of
// LocalHttpServer, for addresses that name one host to a reader and another
// to libcurl. port() is 0 when that address cannot be bound here (the test
// skips then). Register handlers, then Start(); it stops when it goes.
class OtherHostServer {
 public:
  OtherHostServer();
  ~OtherHostServer();
  OtherHostServer(const OtherHostServer&) = delete;
  OtherHostServer& operator=(const OtherHostServer&) = delete;

  httplib::Server& server() { return m_server; }
  void Start();
  int port() const { return m_port; }

 private:
  httplib::Server m_server;
  int m_port = 0;
  std::thread m_listener;
};
