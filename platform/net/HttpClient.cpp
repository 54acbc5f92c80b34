/*
 * Runs HTTP exchanges on worker threads and hands their results to a main-thread queue. Send
 * records an id in pending and queues a job; a worker's Run takes it, Execute performs the
 * blocking exchange, and Deliver posts the outcome, which reaches the callback only if the id is
 * still pending. One mutex guards the queue, the pending ids and the table of running clients,
 * through which Update, Cancel and the destructor interrupt a blocked worker. Update has to be
 * called regularly, as it alone enforces the deadline on the whole exchange.
 */
#include "platform/net/HttpClient.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace platform {

const char* ToString(HttpError error) {
  switch (error) {
    case HttpError::None: return "None";
    case HttpError::NotConfigured: return "NotConfigured";
    case HttpError::InvalidRequest: return "InvalidRequest";
    case HttpError::Connection: return "Connection";
    case HttpError::Timeout: return "Timeout";
    case HttpError::Failed: return "Failed";
    case HttpError::TooLarge: return "TooLarge";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new enumerator lacks a case.
  return "Failed";
}

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A URL cut in two, because the library's client is built from the origin while the request
// carries the path.
struct Target {
  std::string origin;  // scheme://host[:port]
  std::string path;    // /path?query
};

// Only absolute http and https URLs with a host.
bool SplitUrl(const std::string& url, Target& out) {
  // A space or line break would end the request line's target early, so such a URL is refused
  // rather than escaped.
  if (HasLineBreak(url) || url.find(' ') != std::string::npos) return false;
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return false;
  const std::string scheme = url.substr(0, schemeEnd);
  if (scheme != "http" && scheme != "https") return false;
  const auto hostStart = schemeEnd + 3;
  const auto pathStart = url.find_first_of("/?#", hostStart);
  const std::string host = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos
                                                                                 : pathStart - hostStart);
  if (host.empty() || host.front() == ':' || host.find('@') != std::string::npos) return false;
  out.origin = scheme + "://" + host;
  std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
  if (const auto hash = path.find('#'); hash != std::string::npos) path.erase(hash);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  out.path = path;
  return true;
}

}  // namespace

struct HttpClient::Impl {
  struct Job {
    RequestId id;
    HttpRequest request;
    Callback done;
  };
  // One running exchange. The client lives on the stack of Execute, so the pointer may be used
  // only under the mutex while the entry is in the table. Update sets timedOut so that Execute can
  // tell its own deadline from another cause of a broken connection.
  struct Active {
    httplib::Client* client;
    SteadyTime deadline;
    bool timedOut = false;
  };

  MainThreadQueue::Poster results;
  int workerCount;
  std::vector<std::thread> workers;

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::map<RequestId, Active> active;
  std::set<RequestId> pending;  // sent, not yet delivered or cancelled
  RequestId nextId = 1;
  bool stopping = false;

  // Takes a weak reference, so a result still queued when the client is gone does nothing. Erasing
  // the id decides between delivery and Cancel: whichever erases it first wins, and the callback
  // runs at most once. The lock is released before the callback, which may therefore call Send or
  // Cancel without deadlock.
  void Deliver(const std::weak_ptr<Impl>& self, RequestId id, Callback done, HttpResponse response) {
    results.Post([self, id, done = std::move(done), response = std::move(response)] {
      auto impl = self.lock();
      if (!impl) return;
      {
        std::lock_guard lock(impl->mutex);
        if (impl->pending.erase(id) == 0) return;  // cancelled
      }
      if (done) done(response);
    });
  }

  void Run(const std::weak_ptr<Impl>& self) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        // Stopping is tested before the queue is touched, so a worker leaves even if jobs remain.
        wake.wait(lock, [&] { return stopping || !jobs.empty(); });
        if (stopping) return;
        job = std::move(jobs.front());
        jobs.pop_front();
        if (!pending.count(job.id)) continue;  // cancelled while queued
      }
      // Execute reads only the id and the request, so moving the callback out in the same call is
      // harmless in either order of evaluation.
      Deliver(self, job.id, std::move(job.done), Execute(job));
    }
  }

  HttpResponse Execute(const Job& job) {
    HttpResponse response;
    const HttpRequest& rq = job.request;
    Target target;
    bool headersClean = true;
    for (const auto& [k, v] : rq.headers) headersClean = headersClean && !HasLineBreak(k) && !HasLineBreak(v);
    if (!SplitUrl(rq.url, target) || !headersClean || HasLineBreak(rq.method) || rq.method.empty()) {
      response.error = HttpError::InvalidRequest;
      response.errorText = "not a valid http(s) request: " + rq.url;
      return response;
    }
    // Not a number or not positive: the default; at most an hour, so the
    // conversion to microseconds below cannot overflow.
    const double seconds = rq.timeoutSeconds > 0 ? std::min(rq.timeoutSeconds, 3600.0) : 10;
    // Each connect, read and write gets the full limit, so together they can last longer; the
    // deadline registered below bounds the sum.
    const auto limit = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(seconds));
    httplib::Client client(target.origin);
    client.set_connection_timeout(limit);
    client.set_read_timeout(limit);
    client.set_write_timeout(limit);
    client.enable_server_certificate_verification(true);

    httplib::Request req;
    req.method = rq.method;
    req.path = target.path;
    for (const auto& [k, v] : rq.headers) req.headers.emplace(k, v);
    // The body is gathered here, so a limit stops it before it is all in memory.
    std::string body;
    bool tooLarge = false;
    if (rq.maxBodyBytes > 0) {
      // Turns down an oversized answer from its headers, before any body is read. A missing or
      // unparsable length passes here, and the receiver below counts the real bytes.
      req.response_handler = [&](const httplib::Response& head) {
        if (!head.has_header("Content-Length")) return true;
        const std::string length = head.get_header_value("Content-Length");
        std::uint64_t announced = 0;
        const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), announced);
        tooLarge = ec == std::errc() && end == length.data() + length.size() && announced > rq.maxBodyBytes;
        return !tooLarge;
      };
    }
    req.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
      // The subtraction cannot wrap, because the body never grows past the limit. With a limit of
      // 100 and 90 bytes held, a chunk of 10 fits and one of 11 stops the transfer.
      if (rq.maxBodyBytes > 0 && size > rq.maxBodyBytes - body.size()) {
        tooLarge = true;
        return false;
      }
      body.append(data, size);
      return true;
    };
    if (!rq.body.empty()) {
      req.body = rq.body;
      // A Content-Type among the caller's headers takes precedence over the request's contentType
      // field.
      if (!req.has_header("Content-Type")) req.headers.emplace("Content-Type", rq.contentType);
    }
    {
      // Checking stopping and registering under one lock leaves no gap: either the destructor
      // finds this client in the table, or the request is not sent. The deadline starts here, so
      // time spent queued does not count.
      std::lock_guard lock(mutex);
      if (stopping) {
        response.error = HttpError::Failed;
        return response;
      }
      active[job.id] = Active{&client, std::chrono::steady_clock::now() + limit};
    }
    const SteadyTime started = std::chrono::steady_clock::now();
    // Blocks without holding the mutex; otherwise Update and Cancel could not get in to stop it.
    httplib::Result result = client.send(req);
    bool timedOut = false;
    {
      // Once the entry is gone no other thread can reach the client, which must hold before it is
      // destroyed on return.
      std::lock_guard lock(mutex);
      timedOut = active[job.id].timedOut;
      active.erase(job.id);
    }
    // A passed deadline outranks the size limit, and the partial body is dropped in both cases.
    if (tooLarge && !timedOut) {
      response.error = HttpError::TooLarge;
      response.status = result ? result->status : 0;
      response.errorText = "the answer is longer than " + std::to_string(rq.maxBodyBytes) + " bytes";
      return response;
    }
    if (result && !timedOut) {
      response.status = result->status;
      // The receiver collected the body, so it is taken from the local string and not from the
      // library's response.
      response.body = std::move(body);
      for (const auto& [k, v] : result->headers) response.headers.emplace_back(k, v);
      return response;
    }
    const httplib::Error e = result.error();
    response.errorText = httplib::to_string(e);
    // A read or write fails by its time-out or by a dropped peer; a dropped
    // peer fails at once, so the time spent tells the two apart.
    const bool spent = std::chrono::steady_clock::now() - started >= limit * 9 / 10;
    if (timedOut || e == httplib::Error::ConnectionTimeout ||
        ((e == httplib::Error::Read || e == httplib::Error::Write || e == httplib::Error::Connection) && spent)) {
      response.error = HttpError::Timeout;
    } else if (e == httplib::Error::Connection || e == httplib::Error::Read ||
               e == httplib::Error::Write || e == httplib::Error::Canceled) {
      response.error = HttpError::Connection;
    } else {
      response.error = HttpError::Failed;
    }
    if (response.error == HttpError::Timeout) response.errorText = "timed out after " + std::to_string(seconds) + " s";
    return response;
  }
};

HttpClient::HttpClient(MainThreadQueue::Poster results, int workers) : impl_(std::make_shared<Impl>()) {
  impl_->results = std::move(results);
  impl_->workerCount = workers < 1 ? 1 : workers;
}

// Clearing pending silences results already posted. The join comes after the lock is released,
// because workers need the mutex to finish, and before impl_ is dropped, because they hold a raw
// pointer to it.
HttpClient::~HttpClient() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    impl_->jobs.clear();
    impl_->pending.clear();
    for (auto& [id, a] : impl_->active) a.client->stop();
  }
  impl_->wake.notify_all();
  for (std::thread& t : impl_->workers) t.join();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Callback done) {
  std::unique_lock lock(impl_->mutex);
  const RequestId id = impl_->nextId++;
  // The id must be pending before a worker can see the job, or Run would skip it as cancelled.
  impl_->pending.insert(id);
  if (request.url.empty()) {
    lock.unlock();
    HttpResponse response;
    response.error = HttpError::NotConfigured;
    response.errorText = "no endpoint configured";
    impl_->Deliver(impl_, id, std::move(done), std::move(response));
    return id;
  }
  // Threads start with the first real request, so a game without endpoints runs none.
  while (static_cast<int>(impl_->workers.size()) < impl_->workerCount) {
    std::weak_ptr<Impl> self = impl_;
    impl_->workers.emplace_back([impl = impl_.get(), self] { impl->Run(self); });
  }
  impl_->jobs.push_back(Impl::Job{id, std::move(request), std::move(done)});
  lock.unlock();
  impl_->wake.notify_one();
  return id;
}

HttpClient::RequestId HttpClient::Get(std::string url, Callback done, double timeoutSeconds,
                                      std::size_t maxBodyBytes) {
  HttpRequest r;
  r.url = std::move(url);
  r.timeoutSeconds = timeoutSeconds;
  r.maxBodyBytes = maxBodyBytes;
  return Send(std::move(r), std::move(done));
}

// Sets no body limit, so the answer may be of any length.
HttpClient::RequestId HttpClient::Post(std::string url, std::string body, Callback done,
                                       double timeoutSeconds) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  r.timeoutSeconds = timeoutSeconds;
  return Send(std::move(r), std::move(done));
}

// A queued job stays in the queue until a worker pops and skips it. An unknown or already
// delivered id changes nothing.
void HttpClient::Cancel(RequestId id) {
  std::lock_guard lock(impl_->mutex);
  impl_->pending.erase(id);
  if (auto it = impl_->active.find(id); it != impl_->active.end()) it->second.client->stop();
}

// Also counts finished requests whose results still wait in the main-thread queue.
std::size_t HttpClient::InFlight() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->pending.size();
}

void HttpClient::Update(float) {
  const SteadyTime now = std::chrono::steady_clock::now();
  std::lock_guard lock(impl_->mutex);
  for (auto& [id, a] : impl_->active) {
    if (!a.timedOut && now >= a.deadline) {
      // Set under the same lock as the stop, so Execute sees the flag when its send returns. An
      // overrun is noticed at the next call, not at the exact deadline.
      a.timedOut = true;
      a.client->stop();
    }
  }
}

}  // namespace platform
