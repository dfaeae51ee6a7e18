// A small text request: one URL fetched into memory with a 5-second limit,
// its body turned into display text. Run on the caller's thread, or on a
// worker whose end the UI thread sees through the state.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class CHttpTextRequest {
 public:
  using Callback = void (*)(CHttpTextRequest* request);

  static constexpr int kStateCreated = 0;
  static constexpr int kStateFailed = 1;
  static constexpr int kStateRunning = 2;
  static constexpr int kStateDone = 3;
  static constexpr long kTimeoutSeconds = 5;

  CHttpTextRequest() = default;
  // Waits for a worker that still runs (at most the time limit).
  ~CHttpTextRequest();
  CHttpTextRequest(const CHttpTextRequest&) = delete;
  CHttpTextRequest& operator=(const CHttpTextRequest&) = delete;

  // Stores the address and the callback and runs the request: on a new
  // worker when `onWorker` is set, otherwise here, returning when it ended.
  void Start(std::wstring url, Callback callback, bool onWorker);

  // Read these only once the state is 1 or 3.
  std::wstring GetText() const { return m_text; }
  std::wstring GetUrl() const { return m_url; }
  Callback GetCallback() const { return m_callback; }
  int GetState() const { return m_state.load(std::memory_order_acquire); }
  bool HasEnded() const;

 private:
  void Run();
  static size_t OnBodyChunk(char* data, size_t itemSize, size_t itemCount, void* userData);

  Callback m_callback = nullptr;
  std::wstring m_text;
  std::string m_rawBody;
  std::wstring m_url;
  std::atomic<int32_t> m_state{kStateCreated};
  std::thread m_worker;
};
