#pragma once
// One enemy gun as the trees author it, and the volley it fires: the fan of
// angles, the pool its bullets come from and the bullets put into the scene.
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "player/BulletBase.h"
#include "toolkit/MinMaxFloat.h"

namespace qv {

class EnemyBase;
class GameController;
class ProjectileController;

struct Weapon {
  platform::Ref<BulletBase> bulletPrefab;  // empty: the default enemy pool
  platform::Ref<platform::Transform> socket;
  // A tree file cannot point at its holder's nodes: there the muzzle is named
  // by its path under the enemy ("Gun/Muzzle"), used when socket is empty.
  std::string socketPath;
  int amount = 0;
  int spread = 0;  // degrees
  bool evenSpread = false;
  float maxDirOffset = 0;  // degrees
  int damage = 0;
  MinMaxFloat speed;
  int bounces = 0;

  template <class V>
  void Fields(V& v) {
    v("bulletPrefab", bulletPrefab);
    v("socket", socket);
    v("socketPath", socketPath);
    v("amount", amount);
    v("spread", spread);
    v("evenSpread", evenSpread);
    v("maxDirOffset", maxDirOffset);
    v("damage", damage);
    v("speed", speed);
    v("bounces", bounces);
  }
};

// Authored beside the guns; the trees hold lists of Weapon directly.
struct WeaponList {
  std::vector<Weapon> weapons;
  template <class V>
  void Fields(V& v) {
    v("weapons", weapons);
  }
};

// How a volley is aimed: the single-weapon task draws every angle at random
// and never turns the whole volley; the list task may fan evenly and turn it.
enum class VolleyRules { Single, List };

// The angle of each bullet in degrees about the aim, offset included. The
// even fan is not centred: 3 bullets over 30 degrees give -15, -5, 5. No
// bullets (and no division) for an amount of 0 or less; a random draw from
// an empty range gives 0.
std::vector<float> VolleyAngles(const Weapon& weapon, VolleyRules rules, float offset);
// The same angles written over `angles`, whose room is reused.
void VolleyAngles(const Weapon& weapon, VolleyRules rules, float offset, std::vector<float>& angles);

// The pool the weapon's bullets come from: its template's pool, or the
// default enemy pool for an empty template, or (with a warning) for a
// template no pool holds.
BulletPool* WeaponPool(const ProjectileController* projectiles, const Weapon& weapon);

// The muzzle: the socket, else the node at socketPath under the holder.
platform::Transform* WeaponMuzzle(const Weapon& weapon, const platform::Transform* holder);

// One volley at the target point from the weapon's muzzle, each bullet's
// damage scaled for the floor by the registry. Answers the bullets fired;
// a pool that hands out anything but an enemy bullet gets it back, with an
// error, and the volley stops. A missing muzzle or pool fires nothing.
int FireVolley(GameController* hub, EnemyBase* owner, const Weapon& weapon, BulletPool* pool,
               platform::Vector3 target, VolleyRules rules);

}  // namespace qv
