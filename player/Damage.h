#pragma once
// The hit record every source of harm hands to its target: a plain value,
// copied when passed. The record of the last hit a hurt thing keeps is HitData.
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


}  // namespace qv
