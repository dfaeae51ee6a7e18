// What every download test needs: its own drive root with the install folder
// (so the log has a place), libcurl initialised by the request queue as at
// start-up, and helpers to wait for workers and to read the log.
#pragma once
#include <chrono>
#include <functional>
#include <string>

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
