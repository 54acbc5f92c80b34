#include "player/Projectile.h"

#include <cmath>

#include "platform/random/Random.h"

namespace qv {

Damage Projectile::RecalculateDamage() const {
  if (platform::Random::value() <= critChance)
    return Damage(damage + static_cast<int>(std::floor(critMultiplier * damage)), true, false, false);
  return Damage(damage, false, false, false);
}

}  // namespace qv
