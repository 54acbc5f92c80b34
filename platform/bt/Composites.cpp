#include "platform/bt/Composites.h"

#include "platform/bt/TaskRegistry.h"
#include "platform/bt/Tree.h"

namespace platform::bt {

TaskStatus Sequence::OnUpdate() {
  CheckAborts();
  const int n = static_cast<int>(Children().size());
  while (index_ < n) {
    const TaskStatus s = Step(*Children()[index_]);
    if (s == TaskStatus::Running) return s;
    if (s == TaskStatus::Failure) return s;
    ++index_;
  }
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
  done_.assign(Children().size(), TaskStatus::Inactive);
}

TaskStatus Parallel::OnUpdate() {
  bool anyRunning = false;
  for (std::size_t i = 0; i < Children().size(); ++i) {
    if (done_[i] == TaskStatus::Success) continue;
    const TaskStatus s = Step(*Children()[i]);
    if (s == TaskStatus::Failure) {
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
  if (readyAt_ >= 0 && Owner().Time() < readyAt_) return TaskStatus::Failure;
  const TaskStatus s = Step(*Child());
  if (s != TaskStatus::Running) readyAt_ = Owner().Time() + duration;
  return s;
}

void RegisterRuntimeTasks(TaskRegistry& registry) {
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
}

}  // namespace platform::bt
