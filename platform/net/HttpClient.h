#pragma once
// Asynchronous HTTP for the back-ends: requests run on worker threads and each
// result (response or failure) comes back on the main thread through the
// engine's MainThreadQueue, so a callback may touch the scene and nothing
// waits on the network during a frame. An empty URL means "no endpoint
// configured": the request fails at once with NotConfigured, without a thread,
// a socket or a log line. cpp-httplib stays behind the Impl.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/thread/MainThreadQueue.h"

namespace platform {

enum class HttpError {
  None,            // a response arrived (whatever its status)
  NotConfigured,   // empty URL
  InvalidRequest,  // not an http(s) URL, or a line break in the URL or a header
  Connection,      // could not connect or the connection broke
  Timeout,         // no complete answer within the time-out
  Failed,          // anything else (TLS, certificate, ...)
  TooLarge,        // the answer's body is longer than the request allows
};
const char* ToString(HttpError error);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;  // http://host[:port]/path?query or https://...
  HttpHeaders headers;
  std::string body;
  std::string contentType = "application/json";  // sent with a body
  double timeoutSeconds = 10;  // the whole exchange, connecting included; at most an hour
  // A longer body is not read on: the request fails with TooLarge. 0: no limit.
  std::size_t maxBodyBytes = 0;
};

struct HttpResponse {
  HttpError error = HttpError::None;
  int status = 0;
  std::string body;
  HttpHeaders headers;
  std::string errorText;  // why it failed, for the caller's log line
  bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

class HttpClient final : public EngineSystem {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  using RequestId = std::uint64_t;

  // Delivers through `results` (the engine's main-thread queue's poster).
  explicit HttpClient(MainThreadQueue::Poster results, int workers = 2);
  // Aborts what is in flight, waits for the workers; undelivered callbacks never run.
  ~HttpClient() override;

  // The callback runs once, on the main thread, during a later frame.
  RequestId Send(HttpRequest request, Callback done);
  RequestId Get(std::string url, Callback done, double timeoutSeconds = 10,
                std::size_t maxBodyBytes = 0);
  RequestId Post(std::string url, std::string body, Callback done, double timeoutSeconds = 10);
  // The request's callback will not run (an owner going away calls this).
  void Cancel(RequestId id);
  // Sent and not yet delivered or cancelled.
  std::size_t InFlight() const;

  // Aborts requests past their time-out (a server that trickles bytes keeps
  // each read alive, so the per-read limits alone do not bound the exchange).
  void Update(float) override;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
