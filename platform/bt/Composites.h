#pragma once
// The runtime's own tasks: composites, decorators and the idle action.
// Registered under their class names by RegisterRuntimeTasks.
#include "platform/assets/ComponentRegistry.h"
#include "platform/bt/Task.h"
#include "platform/scene/Ref.h"
#include "platform/serial/Fields.h"

namespace platform::bt {

class TaskRegistry;

// Runs its children in order; fails at the first that fails.
class Sequence : public Composite {
 public:
  TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) { v("abortType", abortType); }
};

// Runs its children in order; succeeds at the first that succeeds.
class Selector : public Composite {
 public:
  TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) { v("abortType", abortType); }
};

// Runs all children each tick; fails as soon as one fails (the others are
// left), succeeds when all have succeeded.
class Parallel : public Composite {
 public:
  void OnStart() override;
  TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) { v("abortType", abortType); }

 private:
  std::vector<TaskStatus> done_;
};

// Success for failure and failure for success.
class Inverter : public Decorator {
 public:
  TaskStatus OnUpdate() override;
  bool MapsStatus() const override { return true; }
  TaskStatus Map(TaskStatus s) const override;
};

class ReturnSuccess : public Decorator {
 public:
  TaskStatus OnUpdate() override;
  bool MapsStatus() const override { return true; }
  TaskStatus Map(TaskStatus s) const override;
};

class ReturnFailure : public Decorator {
 public:
  TaskStatus OnUpdate() override;
  bool MapsStatus() const override { return true; }
  TaskStatus Map(TaskStatus s) const override;
};

// Runs its child count times (or forever), one run per tick at most; with
// endOnFailure a failing run ends it with failure. Otherwise it answers the
// last run's status.
class Repeater : public Decorator {
 public:
  int count = 1;
  bool repeatForever = false;
  bool endOnFailure = false;
  void OnStart() override { runs_ = 0; }
  TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("count", count);
    v("repeatForever", repeatForever);
    v("endOnFailure", endOnFailure);
  }

 private:
  int runs_ = 0;
};

// Runs its child again until it fails, then succeeds.
class UntilFailure : public Decorator {
 public:
  TaskStatus OnUpdate() override;
};

// Runs its child again until it succeeds, then succeeds.
class UntilSuccess : public Decorator {
 public:
  TaskStatus OnUpdate() override;
};

// After its child finished, fails for duration seconds of tree time.
class Cooldown : public Decorator {
 public:
  float duration = 1;
  TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) { v("duration", duration); }

 private:
  double readyAt_ = -1;
};

// Runs until the tree leaves it.
class Idle : public Action {
 public:
  TaskStatus OnUpdate() override { return TaskStatus::Running; }
};

// Writes authored fields of a component of the holder (or of an object
// under it) as a template sets them, so a tree can switch a component's
// flag, for instance an enemy's BlockAllDamage:
//   {"task": "SetFieldValue", "fields": {"componentName": "NewEnemy",
//                                        "values": {"BlockAllDamage": true}}}
// Failure when the component is missing or a value does not fit.
class SetFieldValue : public Action {
 public:
  std::string componentName;  // the registered type name
  std::string path;           // an object under the holder; "" is the holder
  serial::Json values = serial::Json::object();
  bool ResolveHolder(serial::ReadContext& ctx) override;
  TaskStatus OnUpdate() override;
  template <class V>
  void Fields(V& v) {
    v("componentName", componentName);
    v("path", path);
    v("values", values);
  }

 private:
  Ref<Component> target_;
  const ComponentRegistry::Entry* entry_ = nullptr;
};

void RegisterRuntimeTasks(TaskRegistry& registry);

}  // namespace platform::bt
