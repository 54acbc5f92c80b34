#include "platform/net/HttpClient.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "support/SceneFixture.h"

namespace {

using platform::HttpClient;
using platform::HttpError;
using platform::HttpResponse;

// A server on the loopback address whose "/hold" answers only when released.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/config", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"energy":5})", "application/json");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
      res.set_content(req.get_header_value("X-Key") + ":" + req.body, "text/plain");
    });
    // 2 MB, announced, and 2 MB in chunks with no length given.
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(2 << 20, 'x'), "text/plain");
    });
    server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= (2u << 20)) {
          sink.done();
          return true;
        }
        const std::string chunk(64 << 10, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++held_;
      released_cv_.wait(lock, [&] { return released_; });
      res.set_content("late", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    Release();
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Held() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  int held_ = 0;
};

class HttpClientTest : public testsupport::SceneTest {
 protected:
  HttpClient& http() { return *engine().GetSystem<HttpClient>(); }

  // Steps frames until the predicate holds, for at most a few real seconds.
  template <class P>
  bool StepUntil(P done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  LoopbackServer server_;
};

TEST_F(HttpClientTest, AResponseArrivesOnTheMainThreadDuringAFrame) {
  std::optional<HttpResponse> got;
  std::thread::id ranOn;
  http().Get(server_.Url("/config?v=1"), [&](const HttpResponse& r) {
    got = r;
    ranOn = std::this_thread::get_id();
  });
  EXPECT_FALSE(got);  // never inside Send
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, R"({"energy":5})");
  EXPECT_EQ(http().InFlight(), 0u);

  platform::HttpRequest post;
  post.method = "POST";
  post.url = server_.Url("/echo");
  post.body = "{}";
  post.headers = {{"X-Key", "k1"}};
  got.reset();
  http().Send(post, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->status, 201);
  EXPECT_EQ(got->body, "k1:{}");
  bool sawType = false;
  for (const auto& [k, v] : got->headers) sawType = sawType || (k == "X-Seen-Type" && v == "application/json");
  EXPECT_TRUE(sawType);
}

TEST_F(HttpClientTest, ABodyPastTheLimitIsRefusedWhetherAnnouncedOrNot) {
  struct Case {
    std::string path;
    std::size_t limit;
    HttpError error;
    std::size_t bodySize;
  };
  const Case cases[] = {
      {"/config", 12, HttpError::None, 12},  // exactly the limit
      {"/config", 11, HttpError::TooLarge, 0},
      {"/big", 1 << 20, HttpError::TooLarge, 0},
      {"/chunked", 1 << 20, HttpError::TooLarge, 0},
      {"/chunked", 0, HttpError::None, 2u << 20},  // no limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.limit));
    std::optional<HttpResponse> got;
    http().Get(server_.Url(c.path), [&](const HttpResponse& r) { got = r; }, 10, c.limit);
    ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->error, c.error) << got->errorText;
    EXPECT_EQ(got->body.size(), c.bodySize);
    EXPECT_EQ(got->ok(), c.error == HttpError::None);
  }
}

TEST_F(HttpClientTest, ATimeOutArrivesAsAFailureAndNoFrameWaitsForIt) {
  std::optional<HttpResponse> got;
  http().Get(server_.Url("/hold"), [&](const HttpResponse& r) { got = r; }, 0.1);
  // The server holds the answer; frames go on meanwhile.
  ASSERT_TRUE(StepUntil([&] { return server_.Held() == 1; }));
  const int framesBefore = platform::Time::frameCount();
  Step(3);
  EXPECT_EQ(platform::Time::frameCount(), framesBefore + 3);
  EXPECT_FALSE(got);
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->error, HttpError::Timeout) << got->errorText;
  EXPECT_FALSE(got->ok());
  server_.Release();
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentFailWithoutANetwork) {
  struct Case {
    std::string url;
    platform::HttpHeaders headers;
    HttpError error;
  };
  const Case cases[] = {
      {"", {}, HttpError::NotConfigured},
      {"ftp://127.0.0.1/x", {}, HttpError::InvalidRequest},
      {"127.0.0.1/x", {}, HttpError::InvalidRequest},
      {"http:///x", {}, HttpError::InvalidRequest},
      {"http://127.0.0.1/x\r\nX-Injected: 1", {}, HttpError::InvalidRequest},
      {server_.Url("/config"), {{"X-Key", "a\r\nX-Injected: 1"}}, HttpError::InvalidRequest},
      {"http://127.0.0.1:1/refused", {}, HttpError::Connection},
  };
  // An absurd time-out is capped, not overflowed.
  {
    std::optional<HttpResponse> got;
    http().Get(server_.Url("/config"), [&](const HttpResponse& r) { got = r; }, 1e300);
    ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok());
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::optional<HttpResponse> got;
    platform::HttpRequest rq;
    rq.url = c.url;
    rq.headers = c.headers;
    http().Send(rq, [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->error, c.error) << got->errorText;
  }
  EXPECT_EQ(server_.Held(), 0);
}

TEST_F(HttpClientTest, NoEndpointIsSilentAndAnsweredInTheNextFrame) {
  HttpClient own(engine().GetSystem<platform::MainThreadQueue>()->poster());
  int calls = 0;
  own.Get("", [&](const HttpResponse& r) {
    EXPECT_EQ(r.error, HttpError::NotConfigured);
    ++calls;
  });
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(HttpClientTest, CancelledAndAbandonedRequestsNeverCallBack) {
  int calls = 0;
  const auto id = http().Get(server_.Url("/hold"), [&](const HttpResponse&) { ++calls; });
  ASSERT_TRUE(StepUntil([&] { return server_.Held() == 1; }));
  http().Cancel(id);
  EXPECT_EQ(http().InFlight(), 0u);
  {
    // A client going away with a request in flight neither hangs nor calls back.
    HttpClient own(engine().GetSystem<platform::MainThreadQueue>()->poster());
    own.Get(server_.Url("/hold"), [&](const HttpResponse&) { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return server_.Held() == 2; }));
  }
  server_.Release();
  Step(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Step(3);
  EXPECT_EQ(calls, 0);
}

TEST(MainThreadQueue, RunsPostsFromAnyThreadInOrderAndSurvivesAThrowingTask) {
  testsupport::LogCapture log;
  auto queue = std::make_unique<platform::MainThreadQueue>();
  std::vector<int> seen;
  std::thread worker([&, poster = queue->poster()] {
    for (int i = 0; i < 100; ++i) poster.Post([&seen, i] { seen.push_back(i); });
  });
  worker.join();
  queue->Post([] { throw std::runtime_error("boom"); });
  queue->Post([&] {
    seen.push_back(-1);
    queue->Post([&] { seen.push_back(-2); });  // waits for the next drain
  });
  EXPECT_EQ(queue->Drain(), 102u);
  ASSERT_EQ(seen.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_EQ(seen.back(), -1);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(queue->Drain(), 1u);
  EXPECT_EQ(seen.back(), -2);
  // Posting after the queue is gone is dropped, not a crash.
  const auto poster = queue->poster();
  queue.reset();
  poster.Post([&] { seen.push_back(99); });
  EXPECT_EQ(seen.back(), -2);
}

}  // namespace
