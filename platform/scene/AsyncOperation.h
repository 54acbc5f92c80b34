#pragma once
// A piece of work that finishes on a later frame: asset loads, scene loads.
// Routines can co_await it (it has keepWaiting).
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/EngineSystem.h"

namespace platform {

class AsyncOperation {
 public:
  struct State {
    float progress = 0;
    bool done = false;
    bool allowActivation = true;
    std::vector<std::function<void()>> completed;
    void Finish() {
      if (done) return;
      progress = 1;
      done = true;
      auto callbacks = std::move(completed);
      for (auto& c : callbacks) c();
    }
  };

  AsyncOperation() : state_(std::make_shared<State>()) {}
  explicit AsyncOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}

  bool isDone() const { return state_->done; }
  float progress() const { return state_->progress; }
  bool allowSceneActivation() const { return state_->allowActivation; }
  void SetAllowSceneActivation(bool allow) { state_->allowActivation = allow; }
  // Runs at once when already done.
  void OnCompleted(std::function<void()> fn) {
    if (state_->done)
      fn();
    else
      state_->completed.push_back(std::move(fn));
  }
  bool keepWaiting() const { return !state_->done; }
  const std::shared_ptr<State>& state() const { return state_; }

  // Finishes the operation on the next frame of the current engine (at once
  // when no engine runs), as loads do.
  void FinishNextFrame();

 private:
  std::shared_ptr<State> state_;
};

// Finishes operations one frame after they were asked for.
class DelayedCompletions : public EngineSystem {
 public:
  // Work still waiting when the engine goes never finishes. Its callbacks are
  // dropped, since a callback may own the handle of its own operation.
  ~DelayedCompletions() override {
    for (Item& i : items_) i.state->completed.clear();
  }
  void Add(std::shared_ptr<AsyncOperation::State> state, int frame) {
    items_.push_back({std::move(state), frame});
  }
  void Update(float) override;

 private:
  struct Item {
    std::shared_ptr<AsyncOperation::State> state;
    int frame;
  };
  std::vector<Item> items_;
};

}  // namespace platform
