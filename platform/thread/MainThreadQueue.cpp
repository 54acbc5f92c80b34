#include "platform/thread/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/log/Log.h"

namespace platform {

struct MainThreadQueue::Poster::State {
  mutable std::mutex mutex;
  std::vector<Task> tasks;
  bool open = true;
};

void MainThreadQueue::Poster::Post(Task task) const {
  if (!state_ || !task) return;
  std::lock_guard lock(state_->mutex);
  if (state_->open) state_->tasks.push_back(std::move(task));
}

MainThreadQueue::MainThreadQueue() : poster_(std::make_shared<Poster::State>()) {}

MainThreadQueue::~MainThreadQueue() {
  std::lock_guard lock(poster_.state_->mutex);
  poster_.state_->open = false;
  poster_.state_->tasks.clear();
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(poster_.state_->mutex);
  return poster_.state_->tasks.size();
}

std::size_t MainThreadQueue::Drain() {
  std::vector<Task> batch;
  {
    std::lock_guard lock(poster_.state_->mutex);
    batch.swap(poster_.state_->tasks);
  }
  for (Task& task : batch) {
    try {
      task();
    } catch (const std::exception& e) {
      log::Write(LogLevel::Error, std::string("A main-thread task threw: ") + e.what());
    } catch (...) {
      log::Write(LogLevel::Error, "A main-thread task threw");
    }
  }
  return batch.size();
}

}  // namespace platform
