/*
 * Wraps an httplib server that routes every GET path to Serve and passes each response to Log.
 * Serve resolves the path with ResolveStaticFile and answers 403 or 404 with a short text body.
 * Otherwise it streams the file through a content provider that shares ownership of the open
 * stream. Bind has to come before Run, and Stop ends Run from another thread.
 */
#include "static_file_server.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "content_types.h"
#include "static_file_resolver.h"

namespace {

// Each provider call reads at most 256 KiB, so the memory used per call stays bounded whatever the
// file's size.
constexpr size_t kChunkSize = 256 * 1024;

void Refuse(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text + "\n", "text/plain");
}

}  // namespace

StaticFileServer::StaticFileServer(std::filesystem::path root) : m_root(std::move(root)) {
  const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
    Serve(request, response);
  };
  m_server.Get(".*", serve);
  // Anything but GET and HEAD is not offered; httplib answers unmatched
  // methods itself, and the logger still sees them.
  m_server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    Log(request, response);
  });
}

int StaticFileServer::Bind(const std::string& host, int port) {
  // Returns the port httplib chose, which is negative on failure.
  if (port == 0) return m_server.bind_to_any_port(host);
  return m_server.bind_to_port(host, port) ? port : -1;
}

bool StaticFileServer::Run() { return m_server.listen_after_bind(); }

void StaticFileServer::Stop() { m_server.stop(); }

void StaticFileServer::Serve(const httplib::Request& request, httplib::Response& response) const {
  const ResolvedFile resolved = ResolveStaticFile(m_root, request.path);
  if (resolved.kind == ResolvedFile::Kind::Forbidden) return Refuse(response, 403, "Forbidden");
  if (resolved.kind == ResolvedFile::Kind::NotFound) return Refuse(response, 404, "Not Found");

  // The shared_ptr keeps the stream open inside the provider after Serve has returned.
  auto file = std::make_shared<std::ifstream>(resolved.file, std::ios::binary);
  std::error_code error;
  const auto size = std::filesystem::file_size(resolved.file, error);
  // A file that resolved but cannot be opened or sized gets 403, not 404.
  if (!*file || error) return Refuse(response, 403, "Forbidden");
  response.status = 200;
  const std::string type = ContentTypeFor(resolved.file);
  // An empty file is answered with an empty body and no provider.
  if (size == 0) {
    response.set_content("", type);
    return;
  }
  // Streamed in chunks with the size announced up front: the launcher counts
  // a download complete only when it has received the announced size.
  response.set_content_provider(
      static_cast<size_t>(size), type,
      [file](size_t offset, size_t length, httplib::DataSink& sink) {
        // Example: with length 1,000,000, the buffer holds 262,144 bytes; httplib calls again from
        // the next offset for the rest.
        std::vector<char> buffer(std::min(length, kChunkSize));
        // httplib passes the offset on each call, so the stream is positioned afresh every time.
        file->seekg(static_cast<std::streamoff>(offset));
        file->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto read = file->gcount();
        if (read <= 0) return false;  // the file shrank while it was being sent
        // A false result from sink.write ends the transfer.
        return sink.write(buffer.data(), static_cast<size_t>(read));
      });
}

void StaticFileServer::Log(const httplib::Request& request, const httplib::Response& response) {
  // Streamed responses set content_length_, and others fall back to the body size. The logged
  // count is therefore the announced size, not the bytes actually sent.
  const size_t bytes = response.content_length_ != 0 ? response.content_length_ : response.body.size();
  // The lock keeps lines from concurrent worker threads from interleaving.
  std::lock_guard<std::mutex> hold(m_logLock);
  std::fprintf(stderr, "%s %s %d %zu\n", request.method.c_str(), request.path.c_str(),
               response.status, bytes);
  std::fflush(stderr);
}
