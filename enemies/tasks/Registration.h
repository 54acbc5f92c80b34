#pragma once
// The game's tree tasks and variable types by class name, listed in
// enemies/tasks/Registration.cpp: a new task gets one line there.
namespace platform::bt {
class TaskRegistry;
class VariableTypes;
}  // namespace platform::bt

namespace qv {

void RegisterTreeTasks(platform::bt::TaskRegistry& tasks, platform::bt::VariableTypes& variables);

}  // namespace qv
