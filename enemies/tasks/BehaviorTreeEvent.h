#pragma once
// Conditionals that succeed once after a named event reached their tree.
// The event's name is the task's class name; the handler is registered when
// the task is first entered and stays while no event came, so an event that
// arrives while the tree is elsewhere still makes the next tick succeed.
#include <functional>
#include <string_view>

#include "platform/bt/Task.h"
#include "platform/bt/Tree.h"

namespace qv {

class BehaviorTreeEventBase : public platform::bt::Conditional {
 public:
  bool _eventReceived = false;
  bool _registered = false;

  virtual void Unregister() = 0;
  virtual void Register() = 0;
  virtual std::string_view EventName() const = 0;

  void OnStart() override {
    if (_registered) return;
    Register();
    _registered = true;
  }
  platform::bt::TaskStatus OnUpdate() override {
    return _eventReceived ? platform::bt::TaskStatus::Success : platform::bt::TaskStatus::Failure;
  }
  void OnEnd() override {
    if (_eventReceived) {
      Unregister();
      _registered = false;
    }
    _eventReceived = false;
  }
  void OnBehaviorComplete() override {
    Unregister();
    _registered = false;
    _eventReceived = false;
  }
};

// The event with argument types A... (zero to three).
template <class... A>
class BehaviorTreeEvent : public BehaviorTreeEventBase {
  static_assert(sizeof...(A) <= 3, "tree events carry at most three arguments");

 public:
  ~BehaviorTreeEvent() override = default;

  void Register() override {
    if (handler_) return;
    handler_ = Owner().template RegisterEvent<A...>(EventName(), [this](A... args) { Receive(args...); });
  }
  void Unregister() override {
    if (!handler_) return;
    Owner().UnregisterEvent(handler_);
    handler_ = 0;
  }
  void Receive(A... args) {
    _eventReceived = true;
    OnEventReceived(args...);
  }
  virtual void OnEventReceived(A... args) = 0;

 private:
  platform::bt::Tree::HandlerId handler_ = 0;
};

}  // namespace qv
