#include "download/download_test_environment.h"

#include <filesystem>
#include <thread>

#include "config/install_folder.h"
#include "config/log.h"

DownloadTest::DownloadTest() {
  SetInstallFolder(L"C:\\Zarnoth\\");
  std::filesystem::create_directories(m_drives.Native(L"C:\\Zarnoth"));
  PrepareLogFile();
}

bool DownloadTest::WaitFor(const std::function<bool()>& condition,
                           std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::wstring DownloadTest::LogText() const {
  const std::string bytes = ReadFileBytes(m_drives.Native(L"C:\\Zarnoth\\launchlog.txt"));
  std::wstring text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {  // after the byte order mark
    const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
    text.push_back(unit);
  }
  return text;
}

std::wstring DownloadTest::InstallPath(const std::wstring& name) {
  return L"C:\\Zarnoth\\" + name;
}

std::string DownloadTest::ReadInstallFile(const std::wstring& name) const {
  return ReadFileBytes(m_drives.Native(InstallPath(name)));
}

OtherHostServer::OtherHostServer() {
  const int port = m_server.bind_to_any_port("127.0.0.2");
  m_port = port > 0 ? port : 0;
}

OtherHostServer::~OtherHostServer() {
  m_server.stop();
  if (m_listener.joinable()) m_listener.join();
}

void OtherHostServer::Start() {
  m_listener = std::thread([this] { m_server.listen_after_bind(); });
  while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
