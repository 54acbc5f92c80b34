#include "enemies/EnemyGiftBox.h"

#include "enemies/EnemyBase.h"
#include "platform/bt/Variable.h"

namespace qv {

void EnemyGiftBox::OnCollisionEnter(const platform::Collision&) { Landed(); }

void EnemyGiftBox::OnTriggerEnter(platform::Collider&) { Landed(); }

void EnemyGiftBox::Landed() {
  EnemyBase* owner = enemy.get();
  // While its enemy lives it is only part of the model.
  if (!owner || owner->IsAlive()) return;
  if (platform::BehaviorTree* tree = behaviorTree.get(); tree && !targetVariable.empty())
    tree->SetVariable(targetVariable, platform::bt::SharedBool::From(true));
  if (myRigidBody) myRigidBody->SetVelocity({0, 0, 0});
}

}  // namespace qv
