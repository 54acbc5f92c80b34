#pragma once
// The registration of the game's general tree tasks, family by family, so
// trees name them by their class names.
namespace platform::bt {
class TaskRegistry;
}

namespace qv {

void RegisterDamageTasks(platform::bt::TaskRegistry& tasks);
void RegisterIndicatorTasks(platform::bt::TaskRegistry& tasks);
void RegisterMovementTasks(platform::bt::TaskRegistry& tasks);
void RegisterPerceptionTasks(platform::bt::TaskRegistry& tasks);
void RegisterValueTasks(platform::bt::TaskRegistry& tasks);

inline void RegisterTaskLibrary(platform::bt::TaskRegistry& tasks) {
  RegisterDamageTasks(tasks);
  RegisterIndicatorTasks(tasks);
  RegisterMovementTasks(tasks);
  RegisterPerceptionTasks(tasks);
  RegisterValueTasks(tasks);
}

}  // namespace qv
