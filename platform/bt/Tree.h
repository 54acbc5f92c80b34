#pragma once
// One running tree: its tasks, its named variables and its event handlers.
// A tree is built from a tree asset (TreeAsset) by the BehaviorTree component,
// or by hand in tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/bt/Task.h"
#include "platform/bt/Variable.h"

namespace platform {
class GameObject;
class Component;
}

namespace platform::bt {

class Tree {
 public:
  Tree();
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // --- structure (the builder's; tests may build by hand) ---
  void SetRoot(std::unique_ptr<Task> root);
  Task* Root() const { return root_.get(); }
  // Adds a child under a parent of this tree; the child joins the tree.
  Task& AddChild(ParentTask& parent, std::unique_ptr<Task> child);
  template <class T, class... A>
  T& Add(ParentTask& parent, A&&... args) {
    return static_cast<T&>(AddChild(parent, std::make_unique<T>(std::forward<A>(args)...)));
  }
  // Binds a task's variable field to the tree variable of that name (made
  // when missing, as the field's type). False when the name holds another type.
  bool Bind(VarSlot& field, std::string_view name);

  void SetHolder(GameObject* holder) { holder_ = holder; }
  // Finds every variable authored by a path under the holder (declared
  // ones and tasks' own); what names nothing there is reported to ctx and
  // left empty. True when all were found.
  bool ResolveHolderPaths(serial::ReadContext& ctx);
  // A task's own variable authored by a holder path (the builder's).
  void AddHolderPathVariable(std::shared_ptr<Variable> variable) { holderPathVariables_.push_back(std::move(variable)); }
  GameObject* Holder() const { return holder_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }

  // --- running ---
  // Wakes every task once (on the first Start), then enters the root.
  void Start();
  // One tick. A finished tree starts over on the next tick when it restarts
  // on completion, else it stops.
  void Tick(float deltaTime);
  // Leaves every running task and tells every task the tree is complete.
  void Stop();
  bool IsRunning() const { return running_; }
  bool restartWhenComplete = true;
  // Seconds of ticks since the tree started (the clock of timed decorators).
  double Time() const { return time_; }
  // A paused tree is not ticked; its tasks hear OnPause.
  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }
  // The status of the root after its last tick.
  TaskStatus Status() const { return status_; }

  // --- variables ---
  std::shared_ptr<Variable> GetVariable(std::string_view name) const;
  template <class V>
  std::shared_ptr<V> GetVariable(std::string_view name) const {
    return std::dynamic_pointer_cast<V>(GetVariable(name));
  }
  // Replaces (or adds) the named variable with that variable object; every
  // task field bound to the name follows it. A field of another type is left
  // empty with an error in the log.
  void SetVariable(std::string_view name, std::shared_ptr<Variable> variable);
  // Writes the value into the named variable when it has that type, so
  // every task bound to it sees the value; adds the variable when missing.
  template <class V>
  std::shared_ptr<V> SetVariableValue(std::string_view name, typename V::ValueType value);
  struct NamedVariable {
    std::string name;
    std::shared_ptr<Variable> variable;
  };
  const std::vector<NamedVariable>& Variables() const { return variables_; }

  // --- events ---
  using HandlerId = std::uint32_t;
  // Registers a handler under a name for the argument types A...; a send
  // with other argument types does not reach it.
  template <class... A>
  HandlerId RegisterEvent(std::string_view name, std::type_identity_t<std::function<void(A...)>> handler);
  void UnregisterEvent(HandlerId id);
  // Calls, before returning, every handler registered under the name for
  // exactly these argument types. Answers how many were called.
  template <class... A>
  int SendEvent(std::string_view name, A... args);
  std::size_t HandlerCount() const;

  // Every task of the tree, parents before children.
  const std::vector<Task*>& Tasks() const { return tasks_; }

 private:
  friend class ParentTask;
  friend class Composite;
  friend class TreeBuilder;
  TaskStatus Step(Task& task);
  void Interrupt(Task& task);
  void Adopt(Task& task);
  void Complete();
  void CompactHandlers();
  int sending_ = 0;

  struct Handler {
    HandlerId id = 0;
    std::string name;
    std::type_index signature = typeid(void);
    std::shared_ptr<void> call;  // a std::function<void(A...)>
  };
  template <class... A>
  static std::type_index Signature() {
    return typeid(void (*)(std::decay_t<A>...));
  }

  std::unique_ptr<Task> root_;
  std::vector<Task*> tasks_;
  std::vector<NamedVariable> variables_;
  std::vector<std::shared_ptr<Variable>> holderPathVariables_;
  struct Binding {
    std::string name;
    VarSlot* field;
  };
  std::vector<Binding> bindings_;
  std::vector<Handler> handlers_;
  HandlerId nextHandler_ = 1;
  GameObject* holder_ = nullptr;
  std::string name_;
  TaskStatus status_ = TaskStatus::Inactive;
  double time_ = 0;
  bool awake_ = false;
  bool running_ = false;
  bool paused_ = false;
  bool restartPending_ = false;
};

template <class V>
std::shared_ptr<V> Tree::SetVariableValue(std::string_view name, typename V::ValueType value) {
  if (auto existing = GetVariable<V>(name)) {
    existing->SetValue(std::move(value));
    return existing;
  }
  auto made = V::From(std::move(value));
  SetVariable(name, made);
  return made;
}

template <class... A>
Tree::HandlerId Tree::RegisterEvent(std::string_view name,
                                    std::type_identity_t<std::function<void(A...)>> handler) {
  Handler h;
  h.id = nextHandler_++;
  h.name = std::string(name);
  h.signature = Signature<A...>();
  h.call = std::make_shared<std::function<void(std::decay_t<A>...)>>(std::move(handler));
  handlers_.push_back(std::move(h));
  return handlers_.back().id;
}

template <class... A>
int Tree::SendEvent(std::string_view name, A... args) {
  static_assert(sizeof...(A) <= 3, "tree events carry at most three arguments");
  const std::type_index signature = Signature<A...>();
  int called = 0;
  // A handler may register or unregister while it runs: handlers added now
  // wait for the next send, removed ones are only marked until the walk ends.
  const HandlerId last = nextHandler_;
  ++sending_;
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    const Handler& h = handlers_[i];
    if (!h.call || h.id >= last || h.signature != signature || h.name != name) continue;
    std::shared_ptr<void> keep = h.call;
    (*static_cast<std::function<void(std::decay_t<A>...)>*>(keep.get()))(args...);
    ++called;
  }
  if (--sending_ == 0) CompactHandlers();
  return called;
}

}  // namespace platform::bt
