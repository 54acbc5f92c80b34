#pragma once
// Listeners of a widget's event (a click, a new value). Listeners are bound in
// code, so a copied widget (Instantiate) starts with none: a copy must not
// call back into the original's owner.
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  UIEvent() = default;
  UIEvent(const UIEvent&) {}
  UIEvent& operator=(const UIEvent&) { return *this; }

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
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

}  // namespace platform
