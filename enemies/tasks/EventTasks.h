#pragma once
// The four events NewEnemy sends its own tree, each stored into the task's
// variables as the event arrives.
#include "enemies/tasks/BehaviorTreeEvent.h"
#include "enemies/tasks/SharedVariables.h"
#include "player/Damage.h"
#include "player/Projectile.h"

namespace platform {
class GameObject;
}

namespace qv {

// instigator, the shot (null for hits without one), the hit position.
class OnHitEvent : public BehaviorTreeEvent<platform::GameObject*, const Projectile*, platform::Vector3> {
 public:
  platform::bt::Var<platform::bt::SharedGameObject> storeInstigator;
  platform::bt::Var<SharedProjectile> storeProjectile;
  platform::bt::Var<platform::bt::SharedVector3> storeHitPosition;

  std::string_view EventName() const override { return "OnHitEvent"; }
  void OnEventReceived(platform::GameObject* instigator, const Projectile* projectile,
                       platform::Vector3 position) override;
  template <class V>
  void Fields(V& v) {
    v("storeInstigator", storeInstigator);
    v("storeProjectile", storeProjectile);
    v("storeHitPosition", storeHitPosition);
  }
};

// sender (the alerting enemy's object), threat.
class OnAlertedEvent : public BehaviorTreeEvent<platform::GameObject*, platform::GameObject*> {
 public:
  platform::bt::Var<platform::bt::SharedGameObject> storeAlertSender;
  platform::bt::Var<platform::bt::SharedGameObject> storeAlertThreat;

  std::string_view EventName() const override { return "OnAlertedEvent"; }
  void OnEventReceived(platform::GameObject* sender, platform::GameObject* threat) override;
  template <class V>
  void Fields(V& v) {
    v("storeAlertSender", storeAlertSender);
    v("storeAlertThreat", storeAlertThreat);
  }
};

class OnDamageReceivedEvent : public BehaviorTreeEvent<Damage> {
 public:
  platform::bt::Var<platform::bt::SharedInt> storeAmount;
  platform::bt::Var<platform::bt::SharedBool> storeIsCrit;
  platform::bt::Var<platform::bt::SharedBool> storeIsExplosion;

  std::string_view EventName() const override { return "OnDamageReceivedEvent"; }
  void OnEventReceived(Damage damage) override;
  template <class V>
  void Fields(V& v) {
    v("storeAmount", storeAmount);
    v("storeIsCrit", storeIsCrit);
    v("storeIsExplosion", storeIsExplosion);
  }
};

// instigator, the shot (null for deaths without one), fromExplosion.
class OnDeathEvent : public BehaviorTreeEvent<platform::GameObject*, const Projectile*, bool> {
 public:
  platform::bt::Var<platform::bt::SharedGameObject> instigator;
  platform::bt::Var<SharedProjectile> projectile;
  platform::bt::Var<platform::bt::SharedBool> fromExplosion;

  std::string_view EventName() const override { return "OnDeathEvent"; }
  void OnEventReceived(platform::GameObject* instigator, const Projectile* projectile,
                       bool fromExplosion) override;
  template <class V>
  void Fields(V& v) {
    v("instigator", instigator);
    v("projectile", projectile);
    v("fromExplosion", fromExplosion);
  }
};

}  // namespace qv
