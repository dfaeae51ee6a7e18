// Serves the files below a folder on 127.0.0.1 the way static web servers
// and CDNs do for downloads that continue: an ETag made from the file's
// bytes (so a changed file has another), ranged requests ("bytes=N-")
// answered with 206 and Content-Range while If-Range still matches the ETag,
// the whole file (200) when it does not, 416 past the end. It can also
// misbehave as tests need: answer without ranges or validators, start a 206
// elsewhere than asked, or drop the connection at a chosen offset of a file.
// Every request is recorded with its range headers and the status given.
#pragma once
#include <cstddef>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "support/local_http_server.h"

class RangeFileServer {
 public:
  struct Request {
    std::string path;
    std::string range;    // the Range header, empty when none
    std::string ifRange;  // the If-Range header, empty when none
    int status = 0;
  };
  static constexpr size_t kNever = std::numeric_limits<size_t>::max();

  explicit RangeFileServer(std::filesystem::path root);

  // The ETag the server gives a file of these bytes.
  static std::string ETagOf(const std::string& bytes);

  // Whether Range headers are honoured (otherwise every answer is the whole file).
  void SetRanges(bool ranges);
  // Whether answers carry an ETag.
  void SetValidators(bool validators);
  // A broken server: its 206 answers start this many bytes before the asked offset.
  void SetRangeStartShift(size_t bytes);
  // The next `answers` answers (-1: all) for `path` drop their connection
  // when the file's offset `offset` is reached (kNever: no cut).
  void CutAt(const std::string& path, size_t offset, int answers = 1);

  std::vector<Request> TakeRequests();
  int port() const { return m_http.port(); }
  std::wstring Url(const std::string& path) const { return m_http.Url(path); }

 private:
  void Answer(const httplib::Request& request, httplib::Response& response);

  const std::filesystem::path m_root;
  std::mutex m_lock;
  bool m_ranges = true;
  bool m_validators = true;
  size_t m_startShift = 0;
  std::string m_cutPath;
  size_t m_cutAt = kNever;
  int m_cutAnswers = 0;
  std::vector<Request> m_requests;
  LocalHttpServer m_http;  // last: its threads end before what they use goes
};
