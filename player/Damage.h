#pragma once
// The hit record every source of harm hands to its target, and the record of
// the last hit a hurt thing keeps. Both are plain values, copied when passed.
#include "platform/scene/Ref.h"

namespace platform {
class GameObject;
}

namespace qv {

class Projectile;

struct Damage {
  int amount = 0;
  bool isCritical = false;
  bool fromExplosion = false;
  bool instaKill = false;

  Damage() = default;
  Damage(int amount, bool isCritical, bool fromExplosion, bool instaKill)
      : amount(amount), isCritical(isCritical), fromExplosion(fromExplosion), instaKill(instaKill) {}
};

struct HitData {
  platform::Ref<platform::GameObject> instigator;
  platform::Ref<platform::GameObject> hitObject;
  // The shot's data when the hit came from one; none for every other hit.
  const Projectile* projectile = nullptr;
  Damage damage;

  HitData() = default;
  HitData(platform::GameObject* instigator, platform::GameObject* hitObject,
          const Projectile* projectile, Damage damage)
      : instigator(instigator), hitObject(hitObject), projectile(projectile), damage(damage) {}
};

}  // namespace qv
