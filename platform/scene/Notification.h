#pragma once
// A list of callbacks for one application-wide notification (low memory, a
// scene loaded). Subscribers keep the token and remove themselves; removing
// or adding during a raise is safe, and a callback added then runs from the
// next raise.
#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/Guarded.h"

namespace platform {

template <class... Args>
class Notification {
 public:
  using Callback = std::function<void(Args...)>;
  using Token = int;

  Token Add(Callback callback) {
    const Token token = next_++;
    entries_.push_back({token, std::move(callback)});
    return token;
  }
  void Remove(Token token) {
    for (auto& e : entries_)
      if (e.token == token) e.callback = nullptr;
    if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.callback; });
  }
  void Raise(Args... args) {
    ++raising_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Callback callback = entries_[i].callback;  // a copy: the list may change under it
      // One subscriber that throws is logged; the others still hear it.
      if (callback) detail::Guarded(nullptr, "A notification's subscriber", [&] { callback(args...); });
    }
    if (--raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.callback; });
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.callback ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    Token token;
    Callback callback;
  };
  std::vector<Entry> entries_;
  Token next_ = 1;
  int raising_ = 0;
};

}  // namespace platform
