#pragma once
// The trigger volume through which the hero's bullets reach an enemy. It
// sits on a child object on a layer the hero's sight test ignores.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "player/EnemyTarget.h"

namespace platform {
class Collider;
}

namespace qv {

class EnemyTrigger : public platform::Component {
  PLATFORM_COMPONENT(EnemyTrigger)

 public:
  static constexpr int kPlayerProjectilesLayer = 8;
  platform::Ref<EnemyTarget> enemy;

  void OnTriggerEnter(platform::Collider& other) override;

  template <class V>
  void Fields(V& v) {
    v("enemy", enemy);
  }
};

}  // namespace qv
