#pragma once
// Work that other threads hand to the main thread (network results, outside
// SDK callbacks). Any thread posts; the engine runs the tasks at the start of
// each frame's update, in the order they were posted. A task that throws is
// logged and the rest still run.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/scene/Engine.h"

namespace platform {

class MainThreadQueue final : public EngineSystem {
 public:
  using Task = std::function<void()>;

  // A posting handle that stays safe after the queue is gone (its posts are
  // then dropped), so a worker thread never outlives what it posts to.
  class Poster {
   public:
    Poster() = default;
    void Post(Task task) const;
    explicit operator bool() const { return state_ != nullptr; }

   private:
    friend class MainThreadQueue;
    struct State;
    explicit Poster(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
  };

  MainThreadQueue();
  ~MainThreadQueue() override;

  // Any thread.
  void Post(Task task) const { poster_.Post(std::move(task)); }
  Poster poster() const { return poster_; }
  std::size_t Pending() const;

  // Runs what was posted before the call; tasks posted while it runs wait for
  // the next drain, so a task that re-posts itself cannot stall a frame.
  std::size_t Drain();

  int order() const override { return -1000; }  // before the systems that wait on results
  void Update(float) override { Drain(); }

 private:
  Poster poster_;
};

}  // namespace platform
