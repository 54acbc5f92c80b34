/*
 * Steps child tasks and turns their answers into the parent's own, and lets a tree write a
 * component's authored fields. Children run through ParentTask::Step, which enters a child on its
 * first tick and leaves it once it answers anything but Running. What must last between ticks is
 * kept in the task: index_, done_, runs_ or readyAt_. SetFieldValue works in two stages:
 * ResolveHolder finds the component and its registry entry, and OnUpdate fails until that has
 * succeeded.
 */
#include "platform/bt/Composites.h"

#include "platform/bt/TaskRegistry.h"
#include "platform/bt/Tree.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform::bt {

TaskStatus Sequence::OnUpdate() {
  // Must come before index_ is used: an abort moves index_ back, and the loop then resumes from
  // that earlier child in this same tick.
  CheckAborts();
  const int n = static_cast<int>(Children().size());
  // Several children can finish in one tick. If children 0 and 1 succeed and 2 is Running, index_
  // stays 2 and the next tick resumes there.
  while (index_ < n) {
    const TaskStatus s = Step(*Children()[index_]);
    if (s == TaskStatus::Running) return s;
    if (s == TaskStatus::Failure) return s;
    ++index_;
  }
  // Brings index_ back onto the last child that ran, as the abort checks of a parent read it
  // later. Without children it becomes -1 and the answer is Success.
  index_ = n - 1;
  return TaskStatus::Success;
}

TaskStatus Selector::OnUpdate() {
  CheckAborts();
  const int n = static_cast<int>(Children().size());
  while (index_ < n) {
    const TaskStatus s = Step(*Children()[index_]);
    if (s == TaskStatus::Running) return s;
    if (s == TaskStatus::Success) return s;
    ++index_;
  }
  index_ = n - 1;
  return TaskStatus::Failure;
}

void Parallel::OnStart() {
  Composite::OnStart();
  // One slot per child, which OnUpdate indexes without a check, so the child list must keep its
  // length until the next OnStart.
  done_.assign(Children().size(), TaskStatus::Inactive);
}

TaskStatus Parallel::OnUpdate() {
  bool anyRunning = false;
  for (std::size_t i = 0; i < Children().size(); ++i) {
    // Step would enter a finished child afresh, so one that has succeeded is passed over until the
    // next OnStart.
    if (done_[i] == TaskStatus::Success) continue;
    const TaskStatus s = Step(*Children()[i]);
    if (s == TaskStatus::Failure) {
      // Interrupt returns at once for a child that is not active, so the failed child and the
      // finished ones get no second OnEnd.
      for (auto& child : Children()) Interrupt(*child);
      return s;
    }
    done_[i] = s;
    anyRunning = anyRunning || s == TaskStatus::Running;
  }
  return anyRunning ? TaskStatus::Running : TaskStatus::Success;
}

TaskStatus Inverter::Map(TaskStatus s) const {
  if (s == TaskStatus::Success) return TaskStatus::Failure;
  if (s == TaskStatus::Failure) return TaskStatus::Success;
  return s;
}
TaskStatus Inverter::OnUpdate() { return Child() ? Map(Step(*Child())) : TaskStatus::Failure; }

TaskStatus ReturnSuccess::Map(TaskStatus s) const {
  return s == TaskStatus::Running ? s : TaskStatus::Success;
}
TaskStatus ReturnSuccess::OnUpdate() { return Child() ? Map(Step(*Child())) : TaskStatus::Success; }

TaskStatus ReturnFailure::Map(TaskStatus s) const {
  return s == TaskStatus::Running ? s : TaskStatus::Failure;
}
TaskStatus ReturnFailure::OnUpdate() { return Child() ? Map(Step(*Child())) : TaskStatus::Failure; }

TaskStatus Repeater::OnUpdate() {
  if (!Child()) return TaskStatus::Failure;
  const TaskStatus s = Step(*Child());
  if (s == TaskStatus::Running) return s;
  ++runs_;
  // Tested before the count, so a failing run also ends a Repeater that repeats forever. With
  // count 3, runs 1 and 2 answer Running and run 3 answers its own status; a count of 0 still
  // gives one run.
  if (endOnFailure && s == TaskStatus::Failure) return s;
  if (!repeatForever && runs_ >= count) return s;
  return TaskStatus::Running;
}

TaskStatus UntilFailure::OnUpdate() {
  if (!Child()) return TaskStatus::Failure;
  const TaskStatus s = Step(*Child());
  return s == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus UntilSuccess::OnUpdate() {
  if (!Child()) return TaskStatus::Failure;
  const TaskStatus s = Step(*Child());
  return s == TaskStatus::Success ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus Cooldown::OnUpdate() {
  if (!Child()) return TaskStatus::Failure;
  // A negative readyAt_ means no run has finished yet. OnStart does not reset it, so the wait
  // outlasts re-entry: with duration 2, a child finishing at time 10 blocks until 12. An
  // interrupted child starts no wait.
  if (readyAt_ >= 0 && Owner().Time() < readyAt_) return TaskStatus::Failure;
  const TaskStatus s = Step(*Child());
  if (s != TaskStatus::Running) readyAt_ = Owner().Time() + duration;
  return s;
}

bool SetFieldValue::ResolveHolder(serial::ReadContext& ctx) {
  // Cleared first so that a failed lookup cannot leave the task pointing at the component of an
  // earlier call.
  target_.Reset();
  entry_ = nullptr;
  GameObject* holder = Holder();
  // A tree without a holder is no error here; target_ stays empty and OnUpdate answers Failure.
  if (!holder) return true;
  GameObject* on = holder;
  if (!path.empty()) {
    Transform* t = holder->transform().Find(path);
    on = t ? t->gameObject() : nullptr;
  }
  if (!on) {
    ctx.Error("SetFieldValue: no object \"" + path + "\" under " + holder->name());
    return false;
  }
  // The loop does not stop at a match, so of several components with this type name the last one
  // is used.
  for (auto& c : on->components())
    if (c->TypeName() == componentName) target_.Reset(c.get());
  entry_ = ComponentRegistry::Templates().Find(componentName);
  if (!target_ || !entry_ || !entry_->read || !entry_->write) {
    ctx.Error("SetFieldValue: " + on->name() + " has no component \"" + componentName + "\" with authored fields");
    target_.Reset();
    return false;
  }
  if (!values.is_object()) {
    ctx.Error("SetFieldValue: \"values\" must be an object");
    target_.Reset();
    return false;
  }
  // Only the names are checked here: the values are written when the task runs.
  const serial::Json known = entry_->write(*target_);
  bool ok = true;
  // Goes on after an unknown name so that one pass reports them all; a single one is enough to
  // drop target_.
  for (const auto& [key, value] : values.items())
    if (!known.contains(key)) {
      ctx.Error("SetFieldValue: '" + componentName + "' has no field \"" + key + "\"");
      ok = false;
    }
  if (!ok) target_.Reset();
  return ok;
}

TaskStatus SetFieldValue::OnUpdate() {
  if (!target_ || !entry_) return TaskStatus::Failure;
  serial::ReadContext ctx(Owner().Name());
  return entry_->read(values, *target_, ctx) ? TaskStatus::Success : TaskStatus::Failure;
}

void RegisterRuntimeTasks(TaskRegistry& registry) {
  // These strings are what tree files name tasks by, so changing one breaks the files that use it.
  // Adding a name twice replaces the earlier entry.
  registry.Add<Sequence>("Sequence");
  registry.Add<Selector>("Selector");
  registry.Add<Parallel>("Parallel");
  registry.Add<Inverter>("Inverter");
  registry.Add<ReturnSuccess>("ReturnSuccess");
  registry.Add<ReturnFailure>("ReturnFailure");
  registry.Add<Repeater>("Repeater");
  registry.Add<UntilFailure>("UntilFailure");
  registry.Add<UntilSuccess>("UntilSuccess");
  registry.Add<Cooldown>("Cooldown");
  registry.Add<Idle>("Idle");
  registry.Add<SetFieldValue>("SetFieldValue");
}

}  // namespace platform::bt
