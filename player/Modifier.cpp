#include "player/Modifier.h"

#include <algorithm>

#include "platform/math/Quaternion.h"
#include "platform/random/Random.h"

namespace qv {

namespace {
const NewProjectile& Nothing() {
  static const NewProjectile nothing = [](const Projectile&) {};
  return nothing;
}
}  // namespace

void Modifier::OnPreBeforeFire(Projectile& projectile, const NewProjectile* callback) {
  OnBeforeFire(projectile, callback && *callback ? *callback : Nothing());
}

void Modifier::OnPreFire(Projectile& projectile, const NewProjectile* callback) {
  OnFire(projectile, callback && *callback ? *callback : Nothing());
}

platform::Vector3 RotateYaw(platform::Vector3 direction, float degrees) {
  return platform::Quaternion::AngleAxis(degrees, platform::Vector3::up()) * direction;
}

void StackModifier::StackProjectiles(const Projectile& main, Projectile& mainToMove,
                                     const NewProjectile& callback, int baseLevel) const {
  const int n = baseLevel + Level();
  if (n < 2) return;
  const platform::Vector3 side = RotateYaw(main.direction, -90);
  const float e = projectileOffset;
  if (n % 2 == 1) {
    for (int a = 1; a <= n - 1; ++a) {
      float offset = e * static_cast<float>((a + 1) / 2);
      if (a % 2 == 1) offset = -offset;
      Projectile copy = main;
      copy.startPosition = main.startPosition + side * offset;
      callback(copy);
    }
    return;
  }
  for (int i = 1; i <= n - 1; ++i) {
    float offset = 0.5f * e + e * static_cast<float>(i / 2);
    if (i % 2 == 1) offset = -offset;
    Projectile copy = main;
    copy.startPosition = main.startPosition + side * offset;
    callback(copy);
  }
  mainToMove.startPosition = main.startPosition + side * (0.5f * e);
}

float ProcBasedModifier::LeveledOccurence(int level) const {
  const float chance = occurence + occurenceIncrease * static_cast<float>(level - 1);
  return std::clamp(chance, occurence, std::max(occurence, maxOccurence));
}

bool ProcBasedModifier::IsAvailable() const {
  if (type == ProcType::Shots) return shotsTaken >= shots - 1;
  const float chance = increaseOccurenceEachLevel ? LeveledOccurence(Level()) : occurence;
  return platform::Random::value() <= chance;
}

}  // namespace qv
