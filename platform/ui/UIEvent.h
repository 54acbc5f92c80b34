#pragma once
// Listeners of a widget's event (a click, a new value). Listeners bound in
// code stay with their widget: a copy (Instantiate) starts without them, so it
// never calls back into the original's owner. Calls authored in content
// (AuthoredCall.h) are part of the widget: copies keep them, and they run
// after the code listeners.
#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/AuthoredCall.h"

namespace platform {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  UIEvent() = default;
  UIEvent(const UIEvent& other) : authored(other.authored) {}
  UIEvent& operator=(const UIEvent& other) {
    authored = other.authored;
    return *this;
  }

  AuthoredCalls authored;
  template <class V>
  void Fields(V& v) {
    v("calls", authored.calls);
  }

  // Answers a token for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void RemoveListener(int token) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.id == token; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) {
    // A listener may add or remove listeners; run the ones present now.
    auto copy = listeners_;
    for (auto& e : copy)
      if (e.fn) e.fn(args...);
    authored.Invoke();
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

// In content an event is its authored calls: {"calls": [...]}.
template <class... Args>
bool FromJson(const serial::Json& j, UIEvent<Args...>& event, serial::ReadContext& ctx) {
  return FromJson(j, event.authored, ctx);
}

}  // namespace platform
