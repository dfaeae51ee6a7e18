/*
 * Answers every GET from one handler that holds the lock throughout, so the setters and
 * TakeRequests never see half an answer. Each answer reads the file afresh, picks 404, 416, 206 or
 * 200, records it, and leaves the bytes to a chunked provider that stops at the cut offset.
 */
#include "support/range_file_server.h"

#include <algorithm>
#include <memory>

#include "platform/hashing.h"
#include "support/temp_drive_root.h"

RangeFileServer::RangeFileServer(std::filesystem::path root) : m_root(std::move(root)) {
  m_http.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    Answer(request, response);
  });
  m_http.Start();
}

std::string RangeFileServer::ETagOf(const std::string& bytes) {
  // The first 16 hex digits of the bytes' SHA-256, in quotes.
  const std::wstring hex = os::Sha256Hex(bytes).substr(0, 16);
  return "\"" + std::string(hex.begin(), hex.end()) + "\"";
}

void RangeFileServer::SetRanges(bool ranges) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_ranges = ranges;
}

void RangeFileServer::SetValidators(bool validators) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_validators = validators;
}

void RangeFileServer::SetRangeStartShift(size_t bytes) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_startShift = bytes;
}

void RangeFileServer::CutAt(const std::string& path, size_t offset, int answers) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_cutPath = path;
  m_cutAt = offset;
  m_cutAnswers = answers;
}

std::vector<RangeFileServer::Request> RangeFileServer::TakeRequests() {
  std::lock_guard<std::mutex> hold(m_lock);
  return std::exchange(m_requests, {});
}

void RangeFileServer::Answer(const httplib::Request& request, httplib::Response& response) {
  std::lock_guard<std::mutex> hold(m_lock);
  // The status starts at 404, so the early return below records it as it is.
  Request seen{request.path, request.get_header_value("Range"), request.get_header_value("If-Range"), 404};
  const std::filesystem::path file = m_root / request.path.substr(1);
  if (request.path.find("..") != std::string::npos || !std::filesystem::is_regular_file(file)) {
    response.status = 404;
    m_requests.push_back(seen);
    return;
  }
  auto body = std::make_shared<const std::string>(ReadFileBytes(file));
  const std::string etag = ETagOf(*body);
  size_t start = 0;
  response.status = 200;
  const bool validatorHolds = seen.ifRange.empty() || (m_validators && seen.ifRange == etag);
  // Only the open form "bytes=N-" is honoured. Any other Range, or an If-Range that fails, gets
  // 200 and the whole file.
  if (m_ranges && seen.range.rfind("bytes=", 0) == 0 && seen.range.back() == '-' && validatorHolds) {
    const size_t asked = std::stoul(seen.range.substr(6));
    if (asked >= body->size()) {
      response.status = 416;
      response.set_header("Content-Range", "bytes */" + std::to_string(body->size()));
      seen.status = response.status;
      m_requests.push_back(seen);
      return;
    }
    // Clamped at zero: asking for 1000 with a shift of 300 starts at 700, and with a shift of 2000
    // it starts at 0.
    start = asked - std::min(asked, m_startShift);
    response.status = 206;
    response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" +
                                             std::to_string(body->size() - 1) + "/" + std::to_string(body->size()));
  }
  if (m_validators) response.set_header("ETag", etag);
  seen.status = response.status;
  m_requests.push_back(seen);
  size_t cut = kNever;
  // A negative count is never decremented, so -1 cuts every answer for the path.
  if (m_cutAnswers != 0 && request.path == m_cutPath) {
    cut = m_cutAt;
    if (m_cutAnswers > 0) --m_cutAnswers;
  }
  // Sent chunked with the headers set above: for a body of known length the
  // server library would cut it to the asked range by itself, whatever the
  // status says.
  response.set_chunked_content_provider(
      "application/octet-stream", [body, start, cut](size_t offset, httplib::DataSink& sink) {
        // The lambda captures these values rather than members, so it reads no member after Answer
        // returns. `at` counts from the file's start, so the cut is a file offset.
        const size_t at = start + offset;
        if (at >= body->size()) {
          sink.done();
          return true;
        }
        if (at >= cut) return false;  // the connection drops
        // Each write is at most 64 KiB and never passes the cut: with start 0 and cut 100000 it
        // writes 65536 bytes, then 34464, then drops the connection.
        const size_t end = std::min({body->size(), cut, at + 64 * 1024});
        return sink.write(body->data() + at, end - at);
      });
}
