#pragma once
// A gift box an enemy carries: dormant while the enemy lives, thrown off at
// its death like any prop, and once it touches something after the death it
// tells the enemy's tree (a bool variable set to true) and stops where it is.
#include <string>

#include "enemies/DroppableProps.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/physics/Collision.h"

namespace qv {

class EnemyBase;

class EnemyGiftBox : public DroppableProps {
  PLATFORM_COMPONENT(EnemyGiftBox)

 public:
  platform::Ref<EnemyBase> enemy;
  platform::Ref<platform::BehaviorTree> behaviorTree;
  std::string targetVariable;  // a bool variable of the tree

  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Collider& other) override;
  // Every contact after the death sets the variable again.
  void Landed();

  template <class V>
  void Fields(V& v) {
    DroppableProps::Fields(v);
    v("enemy", enemy);
    v("behaviorTree", behaviorTree);
    v("targetVariable", targetVariable);
  }
};

}  // namespace qv
