#pragma once
// The record of the last hit a hurt thing keeps. Every part is safe to read
// later: the objects through weak handles, the shot as a copy of its data
// (the bullet that carried it may be back in its pool, or gone).
#include <optional>

#include "platform/scene/Ref.h"
#include "player/Damage.h"
#include "player/Projectile.h"

namespace platform {
class GameObject;
}

namespace qv {

struct HitData {
  platform::Ref<platform::GameObject> instigator;
  platform::Ref<platform::GameObject> hitObject;
  // The shot's data when the hit came from one; none for every other hit.
  std::optional<Projectile> projectile;
  Damage damage;

  HitData() = default;
  HitData(platform::GameObject* instigator, platform::GameObject* hitObject, const Projectile* shot, Damage damage)
      : instigator(instigator), hitObject(hitObject), damage(damage) {
    if (shot) projectile = *shot;
  }
  const Projectile* Shot() const { return projectile ? &*projectile : nullptr; }
};

}  // namespace qv
