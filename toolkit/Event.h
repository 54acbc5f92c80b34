#pragma once
// Typed events: an ordered list of listeners raised with one value.
//
// A listener is identified by its owner and its method: two listeners made from
// the same method of the same object are the same listener. A listener whose
// owning scene object has been destroyed is never called again and is let go
// at the event's next raise, removal or addition, so a long-lived event does
// not keep the listeners of every object that once listened to it. A listener
// added while the event is being raised is first called at the next raise.
// Calls authored in content (platform/scene/AuthoredCall.h) run after the code
// listeners; a copy keeps them but none of the code listeners.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/AuthoredCall.h"
#include "platform/scene/Guarded.h"
#include "platform/scene/Object.h"

namespace qv {

// Identity of a listener: who listens and with what.
struct ListenerKey {
  const void* owner = nullptr;
  std::string method;  // raw bytes of a member pointer, or a name
  friend bool operator==(const ListenerKey&, const ListenerKey&) = default;
};

// Listeners held by every event in the process, removed ones included until
// their event drops them: a count that only grows over a long session is a
// listener left behind by something that went away.
inline long gHeldListeners = 0;
inline long HeldListenerCount() { return gHeldListeners; }

namespace detail {
struct ListenerTally {
  ListenerTally() { ++gHeldListeners; }
  ListenerTally(const ListenerTally&) { ++gHeldListeners; }
  ListenerTally& operator=(const ListenerTally&) = default;
  ~ListenerTally() { --gHeldListeners; }
};
}  // namespace detail

template <class M>
std::string MethodBytes(M method) {
  std::string bytes(sizeof(M), '\0');
  std::memcpy(bytes.data(), &method, sizeof(M));
  return std::string(typeid(M).name()) + ":" + bytes;
}

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() = default;
  // Code listeners belong to their owner; a copied component keeps only the
  // authored calls.
  Event(const Event& other) : authored(other.authored) {}
  Event& operator=(const Event& other) {
    authored = other.authored;
    return *this;
  }

  platform::AuthoredCalls authored;
  template <class V>
  void Fields(V& v) {
    v("calls", authored.calls);
  }

  // Listener made from a method of an object.
  template <class C>
  void AddListener(C* owner, void (C::*method)(Args...)) {
    Add(KeyOf(owner, method), LivenessOf(owner),
        [owner, method](Args... a) { (owner->*method)(std::forward<Args>(a)...); });
  }
  // Listener with an explicit identity (owner plus a name for the reaction).
  template <class C>
  void AddListener(C* owner, std::string_view name, Callback fn) {
    Add(ListenerKey{owner, std::string(name)}, LivenessOf(owner), std::move(fn));
  }
  // Anonymous listener: equal to no other, removed only with RemoveAllListeners.
  void AddListener(Callback fn) { Add(ListenerKey{nullptr, {}}, {}, std::move(fn)); }

  template <class C>
  void RemoveListener(C* owner, void (C::*method)(Args...)) {
    Remove(KeyOf(owner, method));
  }
  template <class C>
  void RemoveListener(C* owner, std::string_view name) {
    Remove(ListenerKey{owner, std::string(name)});
  }
  // Removes every listener owned by `owner`.
  void RemoveListenersOf(const void* owner) {
    for (auto& l : listeners_)
      if (l.key.owner == owner) l.removed = true;
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.removed = true;
    Compact();
  }

  template <class C>
  bool HasListener(C* owner, void (C::*method)(Args...)) const {
    return Find(KeyOf(owner, method)) >= 0;
  }
  int GetListenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += !l.Gone();
    return n;
  }

  void Invoke(Args... args) {
    ++raising_;
    const size_t n = listeners_.size();  // later additions wait for the next raise
    for (size_t i = 0; i < n; ++i) {
      if (listeners_[i].Gone()) continue;
      // Shared, so the callback outlives a growth of the list while it runs
      // without a copy (and an allocation) per listener per raise.
      const std::shared_ptr<const Callback> fn = listeners_[i].fn;
      // A listener that throws is logged with its owner; the others still run.
      const Liveness live = listeners_[i].liveness;
      platform::detail::Guarded(live.assigned ? platform::Object::Resolve(live.slot, live.generation) : nullptr,
                                "An event listener", [&] { (*fn)(args...); });
    }
    --raising_;
    Compact();
    authored.Invoke();
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

 private:
  struct Liveness {
    uint32_t slot = 0, generation = 0;
    bool assigned = false;
    bool Alive() const { return platform::Object::Resolve(slot, generation) != nullptr; }
  };
  struct Listener {
    ListenerKey key;
    Liveness liveness;
    std::shared_ptr<const Callback> fn;
    bool removed = false;
    [[no_unique_address]] detail::ListenerTally tally;
    // Removed, or its owner was destroyed.
    bool Gone() const { return removed || (liveness.assigned && !liveness.Alive()); }
  };

  template <class C, class M>
  static ListenerKey KeyOf(C* owner, M method) {
    return ListenerKey{static_cast<const void*>(owner), MethodBytes(method)};
  }
  template <class C>
  static Liveness LivenessOf(C* owner) {
    if constexpr (std::is_base_of_v<platform::Object, C>) {
      if (owner) return {owner->handleSlot(), owner->handleGeneration(), true};
    }
    return {};
  }
  int Find(const ListenerKey& key) const {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (!listeners_[i].Gone() && listeners_[i].key.owner && listeners_[i].key == key)
        return static_cast<int>(i);
    return -1;
  }
  void Add(ListenerKey key, Liveness live, Callback fn) {
    // Also where an event that is only ever added to lets its dead go.
    Compact();
    listeners_.push_back(
        Listener{std::move(key), live, std::make_shared<const Callback>(std::move(fn)), false, {}});
  }
  void Remove(const ListenerKey& key) {
    for (auto& l : listeners_)
      if (!l.Gone() && l.key.owner && l.key == key) l.removed = true;
    Compact();
  }
  void Compact() {
    if (raising_ > 0) return;
    std::erase_if(listeners_, [](const Listener& l) { return l.Gone(); });
  }

  std::vector<Listener> listeners_;
  int raising_ = 0;
};

// In content an event is its authored calls: {"calls": [...]}.
template <class... Args>
bool FromJson(const platform::serial::Json& j, Event<Args...>& event,
              platform::serial::ReadContext& ctx) {
  return platform::FromJson(j, event.authored, ctx);
}

// Attaching through AddLazyListener is idempotent: every earlier registration of
// the listener is removed first, and it is added once at the end.
struct EventExtensions {
  template <class... A, class C>
  static void AddLazyListener(Event<A...>& event, C* owner, void (C::*method)(A...)) {
    event.RemoveListener(owner, method);
    event.AddListener(owner, method);
  }
  template <class... A, class C>
  static void AddLazyListener(Event<A...>& event, C* owner, std::string_view name,
                              typename Event<A...>::Callback fn) {
    event.RemoveListener(owner, name);
    event.AddListener(owner, name, std::move(fn));
  }
};

}  // namespace qv
