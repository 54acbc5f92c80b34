#pragma once
// The data of one shot: how fast it flies, how hard it hits and what it does
// after a hit. Every shot and every bullet owns its own copy.
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/serial/Fields.h"
#include "player/Damage.h"
#include "player/PizzazzOnEvent.h"

namespace qv {

enum class ProjectileType : int { player = 0, enemy = 1 };

class Projectile {
 public:
  float speed = 0.2f;
  float knockBack = 1;
  int damage = 10;
  int ricochet = 0;
  float ricochetRange = 0;  // compared with the squared distance
  int piercing = 0;
  bool diagonal = false;  // a request for one symmetric pair in the shot's fan
  int maxAngle = 60;
  int bounces = 0;
  int repeating = 0;
  float critChance = 0.2f;
  float critMultiplier = 2;
  platform::Vector3 startPosition{0, 0, 0};
  platform::Vector3 targetPosition{0, 0, 0};
  platform::Vector3 direction{0, 0, 0};

  Projectile() = default;
  Projectile(platform::Vector3 start, platform::Vector3 dir)
      : startPosition(start), direction(dir.normalized()) {}

  // Each hit rolls its own critical.
  Damage RecalculateDamage() const;

  template <class V>
  void Fields(V& v) {
    v("speed", speed);
    v("knockBack", knockBack);
    v("damage", damage);
    v("ricochet", ricochet);
    v("ricochetRange", ricochetRange);
    v("piercing", piercing);
    v("diagonal", diagonal);
    v("maxAngle", maxAngle);
    v("bounces", bounces);
    v("repeating", repeating);
    v("critChance", critChance);
    v("critMultiplier", critMultiplier);
    v("startPosition", startPosition);
    v("targetPosition", targetPosition);
    v("direction", direction);
  }
};

// Muzzle and impact effects of one kind of projectile.
struct ProjectileSetting {
  ProjectileType projectileType = ProjectileType::player;
  PizzazzOnEvent muzzleParticles;
  PizzazzOnEvent impactParticles;

  template <class V>
  void Fields(V& v) {
    v("projectileType", projectileType);
    v("muzzleParticles", muzzleParticles);
    v("impactParticles", impactParticles);
  }
};

struct ProjectileSettings {
  std::vector<ProjectileSetting> projectiles;

  // The first entry of that type, or none.
  const ProjectileSetting* GetProjectileSettings(ProjectileType type) const {
    for (const ProjectileSetting& s : projectiles)
      if (s.projectileType == type) return &s;
    return nullptr;
  }

  template <class V>
  void Fields(V& v) {
    v("projectiles", projectiles);
  }
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::ProjectileType, {player, "player"}, {enemy, "enemy"});
