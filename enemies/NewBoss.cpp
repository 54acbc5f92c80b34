#include "enemies/NewBoss.h"

#include "enemies/tasks/SharedVariables.h"

namespace qv {

void NewBoss::OnInitialize() {
  NewEnemy::OnInitialize();
  isTargetable = false;
}

void NewBoss::Activate() {
  // Written into the tree's own "Activated" when it has one, so every task
  // bound to it sees the change.
  if (platform::BehaviorTree* tree = BehaviorTree())
    if (platform::bt::Tree* t = tree->GetTree()) t->SetVariableValue<platform::bt::SharedBool>("Activated", true);
  isTargetable = true;
}

}  // namespace qv
