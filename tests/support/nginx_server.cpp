#include "support/nginx_server.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/local_http_server.h"
#include "support/temp_drive_root.h"

namespace fs = std::filesystem;

namespace {

// The configuration a publisher would use for the update tree (see README),
// with every path nginx writes inside `work`.
std::string Configuration(const fs::path& root, const fs::path& work, int port) {
  const passwd* user = ::getpwuid(::getuid());
  const std::string w = work.string();
  std::ostringstream text;
  // As root, the worker runs as root too: the test's folders are private.
  text << "user " << (user != nullptr ? user->pw_name : "nobody") << ";\n"
       << "worker_processes 1;\n"
       << "pid " << w << "/nginx.pid;\n"
       << "error_log " << w << "/error.log warn;\n"
       << "events { worker_connections 64; }\n"
       << "http {\n"
       << "  log_format ranges '$request_method $uri $status \"$http_range\" \"$http_if_range\"';\n"
       << "  access_log " << w << "/access.log ranges;\n"
       << "  client_body_temp_path " << w << "/client_body;\n"
       << "  proxy_temp_path " << w << "/proxy;\n"
       << "  fastcgi_temp_path " << w << "/fastcgi;\n"
       << "  uwsgi_temp_path " << w << "/uwsgi;\n"
       << "  scgi_temp_path " << w << "/scgi;\n"
       << "  types { text/plain ini txt; application/zip zip; text/html html; image/png png; }\n"
       << "  default_type application/octet-stream;\n"
       << "  gzip off;\n"
       << "  sendfile on;\n"
       << "  server {\n"
       << "    listen 127.0.0.1:" << port << ";\n"
       << "    root " << root.string() << ";\n"
       << "    location ~ \\.ini$ { add_header Cache-Control \"no-cache\"; }\n"
       << "  }\n"
       << "}\n";
  return text.str();
}

// `"value"` of the log line (the quotes written by the log format).
std::string Unquote(const std::string& text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
}

}  // namespace

fs::path NginxServer::Program() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/bin/nginx"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

NginxServer::NginxServer(fs::path root, fs::path work) : m_root(std::move(root)), m_work(std::move(work)) {}

NginxServer::~NginxServer() { StopChild(m_pid); }

bool NginxServer::Start(std::string& why) {
  m_port = UnusedLocalPort();
  const fs::path config = m_work / "nginx.conf";
  WriteFileBytes(config, Configuration(m_root, m_work, m_port));
  ChildOptions nginx;
  // One process in the foreground: stopping it stops all of nginx.
  nginx.argv = {Program().string(), "-p", m_work.string(), "-c", config.string(), "-g",
                "daemon off; master_process off;"};
  nginx.stdoutFile = m_work / "nginx.out";
  nginx.stderrFile = m_work / "nginx.out";
  m_pid = StartChild(nginx);
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {  // it ended: a bad configuration or port
      m_pid = -1;
      break;
    }
    httplib::Client probe("127.0.0.1", m_port);
    if (probe.Head("/")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  why = ReadFileBytes(m_work / "nginx.out") + ReadFileBytes(m_work / "error.log");
  return false;
}

std::vector<NginxServer::Request> NginxServer::TakeRequests() {
  std::vector<Request> requests;
  std::ifstream log(m_work / "access.log");
  size_t number = 0;
  for (std::string line; std::getline(log, line); ++number) {
    if (number < m_linesSeen) continue;
    // METHOD URI STATUS "RANGE" "IF-RANGE"; the quoted values hold no blanks
    // here except a date's, which only If-Range may carry.
    std::istringstream words(line);
    std::string method, path, range;
    int status = 0;
    words >> method >> path >> status >> range;
    std::string ifRange;
    std::getline(words >> std::ws, ifRange);
    if (method == "GET") requests.push_back({path, status, Unquote(range), Unquote(ifRange)});
  }
  m_linesSeen = number;
  return requests;
}
