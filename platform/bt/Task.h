#pragma once
// The tasks a tree is made of. Leaves are actions and conditionals; parents
// (composites and decorators) run their children. Every task goes through
// five steps, called by the tree, never by the task itself:
//   OnAwake             once, when the tree wakes the task (before its first start)
//   OnStart             each time the tree enters the task
//   OnUpdate            each tick while entered: Success, Failure or Running
//   OnEnd               when the tree leaves the task (finished or interrupted)
//   OnBehaviorComplete  when the whole tree finishes or is switched off
// and hears OnPause(paused) when the tree is paused or resumed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bt/Variable.h"
#include "platform/serial/Fields.h"

namespace platform {
class GameObject;
}

namespace platform::bt {

class Tree;

enum class TaskStatus : int { Inactive = 0, Failure = 1, Success = 2, Running = 3 };

// The untyped side of a variable field, so the tree can re-point every field
// bound to a name when that name's variable is replaced.
class VarSlot {
 public:
  virtual ~VarSlot() = default;
  // The tree variable this field is bound to; empty for a private value.
  const std::string& BoundName() const { return boundName_; }
  virtual std::shared_ptr<Variable> Untyped() const = 0;
  // False when the variable is of another type; the field is then left empty.
  virtual bool Rebind(const std::shared_ptr<Variable>& variable) = 0;
  // A private variable of the field's type (authored literals are read into it).
  virtual std::shared_ptr<Variable> MakePrivate() = 0;
  virtual std::string_view TypeName() const = 0;
  // A field that binds to a variable of whatever type the name holds.
  virtual bool TakesAnyType() const { return false; }
  void SetBoundName(std::string name) { boundName_ = std::move(name); }

 private:
  std::string boundName_;
};

// A task's field of a variable type: bound to one of the tree's named
// variables, or holding a private variable of its own. Reading an empty
// field gives the value type's default; writing one does nothing.
template <class V>
class Var final : public VarSlot {
 public:
  using ValueType = typename V::ValueType;

  Var() : var_(std::make_shared<V>()) {}
  explicit Var(ValueType value) : var_(V::From(std::move(value))) {}

  // Exists and is not marked none.
  bool IsValid() const { return var_ && !var_->IsNone(); }
  bool IsNone() const { return !var_ || var_->IsNone(); }
  const ValueType& Value() const {
    static const ValueType kDefault{};
    return var_ ? var_->Value() : kDefault;
  }
  void SetValue(ValueType value) {
    if (var_) var_->SetValue(std::move(value));
  }
  V* Get() const { return var_.get(); }
  const std::shared_ptr<V>& Shared() const { return var_; }
  V* operator->() const { return var_.get(); }
  explicit operator bool() const { return var_ != nullptr; }

  // Points the field at that variable (another task's, or another tree's).
  void Set(std::shared_ptr<V> variable) { var_ = std::move(variable); }

  std::shared_ptr<Variable> Untyped() const override { return var_; }
  bool Rebind(const std::shared_ptr<Variable>& variable) override {
    var_ = std::dynamic_pointer_cast<V>(variable);
    return var_ != nullptr || variable == nullptr;
  }
  std::shared_ptr<Variable> MakePrivate() override {
    var_ = std::make_shared<V>();
    return var_;
  }
  std::string_view TypeName() const override { return V::kTypeName; }

 private:
  std::shared_ptr<V> var_;
};

// A field of no fixed type (a validity test asks only whether its variable
// exists and holds something); a private one is a flag.
class AnyVar final : public VarSlot {
 public:
  Variable* Get() const { return var_.get(); }
  std::shared_ptr<Variable> Untyped() const override { return var_; }
  bool Rebind(const std::shared_ptr<Variable>& variable) override {
    var_ = variable;
    return true;
  }
  std::shared_ptr<Variable> MakePrivate() override {
    var_ = std::make_shared<SharedBool>();
    return var_;
  }
  std::string_view TypeName() const override { return "Variable"; }
  bool TakesAnyType() const override { return true; }

 private:
  std::shared_ptr<Variable> var_;
};

template <class T>
struct IsVar : std::false_type {};
template <class V>
struct IsVar<Var<V>> : std::true_type {};

class Task {
 public:
  virtual ~Task() = default;

  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
  virtual void OnEnd() {}
  virtual void OnBehaviorComplete() {}
  virtual void OnPause(bool /*paused*/) {}
  // The tree has its holder: a task that names parts of it finds them here
  // and reports to ctx what it cannot find (content-check asks the same).
  virtual bool ResolveHolder(serial::ReadContext& /*ctx*/) { return true; }

  virtual bool IsConditional() const { return false; }
  virtual bool IsParent() const { return false; }

  // The tree that runs this task, and the scene object that carries it (null
  // for a tree without a holder, as in tests).
  Tree& Owner() const { return *owner_; }
  GameObject* Holder() const;
  // The class name the task was registered under; the label authored for it.
  std::string_view TypeName() const { return typeName_; }
  const std::string& Label() const { return label_; }

  // The status of the last tick; Inactive before the first.
  TaskStatus LastStatus() const { return lastStatus_; }
  bool IsActive() const { return active_; }

  template <class V>
  void Fields(V&) {}

 private:
  friend class Tree;
  friend class TreeBuilder;
  Tree* owner_ = nullptr;
  std::string_view typeName_;
  std::string label_;
  TaskStatus lastStatus_ = TaskStatus::Inactive;
  bool active_ = false;
};

class Action : public Task {};

class Conditional : public Task {
 public:
  bool IsConditional() const final { return true; }
};

// Which running branches a composite's conditionals may stop when their
// answer changes: its own later children (Self), the branches after it under
// its parent (LowerPriority), or both.
enum class AbortType : int { None = 0, Self = 1, LowerPriority = 2, Both = 3 };

class ParentTask : public Task {
 public:
  bool IsParent() const final { return true; }
  const std::vector<std::unique_ptr<Task>>& Children() const { return children_; }
  // How many children it takes (decorators one).
  virtual int MaxChildren() const { return 1 << 20; }

 protected:
  // Enters the child when it is not entered, ticks it, leaves it when done.
  TaskStatus Step(Task& child);
  // Leaves the child and everything running under it.
  void Interrupt(Task& child);

 private:
  friend class Tree;
  friend class TreeBuilder;
  std::vector<std::unique_ptr<Task>> children_;
};

class Composite : public ParentTask {
 public:
  AbortType abortType = AbortType::None;

  // The child that runs (or ran last).
  int CurrentIndex() const { return index_; }

 protected:
  void OnStart() override { index_ = 0; }
  // Re-asks the conditionals before the running child when this composite
  // aborts itself; on a changed answer leaves the running child and moves
  // back to that conditional. Then re-asks the earlier siblings that abort
  // lower priorities in the same way.
  void CheckAborts();
  int index_ = 0;
};

class Decorator : public ParentTask {
 public:
  int MaxChildren() const final { return 1; }
  Task* Child() const { return Children().empty() ? nullptr : Children().front().get(); }
  // The decorator's answer for a child's answer, when it is a plain mapping
  // (so a decorated conditional can be re-asked for aborts); null otherwise.
  virtual bool MapsStatus() const { return false; }
  virtual TaskStatus Map(TaskStatus s) const { return s; }
};

}  // namespace platform::bt

GATERUN_ENUM_NAMES(platform::bt::AbortType, {None, "None"}, {Self, "Self"}, {LowerPriority, "LowerPriority"},
                   {Both, "Both"});
