#pragma once
// Shot modifiers: small plain objects that the projectile controller holds
// for a run and calls while it builds, fires and lands the hero's shots.
#include <functional>
#include <memory>
#include <string>

#include "platform/serial/Fields.h"
#include "player/Projectile.h"

namespace qv {

class EnemyTarget;
class ProjectileBase;

// Hands an extra shot record back to the controller.
using NewProjectile = std::function<void(const Projectile&)>;

// Held by shared pointer, so a burst it starts can hold it weakly.
class Modifier : public std::enable_shared_from_this<Modifier> {
 public:
  virtual ~Modifier() = default;

  int currentLevel = 1;
  int Level() const { return currentLevel; }
  void Level(int value) { currentLevel = value; }
  void LevelUp() { ++currentLevel; }
  // The concrete class's name; the controller holds one modifier per id.
  virtual std::string modifierId() const = 0;

  virtual void OnCreate(Projectile& /*projectile*/) {}
  virtual void OnBeforeFire(Projectile& /*projectile*/, const NewProjectile& /*callback*/) {}
  virtual void OnFire(Projectile& /*projectile*/, const NewProjectile& /*callback*/) {}
  virtual void OnHit(EnemyTarget* /*enemy*/) {}
  virtual void OnLand(ProjectileBase* /*projectile*/) {}
  virtual void OnReload(float& /*loadtime*/) {}
  virtual void Reset() {}

  // The controller calls only these two; without a callback the modifier
  // gets one that does nothing.
  void OnPreBeforeFire(Projectile& projectile, const NewProjectile* callback);
  void OnPreFire(Projectile& projectile, const NewProjectile* callback);
};

// Side-by-side copies of a shot, projectileOffset apart.
class StackModifier : public Modifier {
 public:
  float projectileOffset = 0.4f;

  void StackProjectiles(const Projectile& mainProjectile, Projectile& mainToMove,
                        const NewProjectile& callback, int baseLevel) const;
  void StackProjectiles(Projectile& mainProjectile, const NewProjectile& callback, int baseLevel) const {
    const Projectile before = mainProjectile;
    StackProjectiles(before, mainProjectile, callback, baseLevel);
  }
  void OnCreate(Projectile&) override {}
  void OnBeforeFire(Projectile&, const NewProjectile&) override {}
  void OnFire(Projectile&, const NewProjectile&) override {}
  void OnHit(EnemyTarget*) override {}
  void OnLand(ProjectileBase*) override {}
  void OnReload(float&) override {}
  void Reset() override {}

  template <class V>
  void Fields(V& v) {
    v("projectileOffset", projectileOffset);
  }
};

enum class ProcType : int { Percentage = 0, Shots = 1 };

// Acts only when a proc comes up: a chance per test, or every n-th shot.
class ProcBasedModifier : public Modifier {
 public:
  ProcType type = ProcType::Percentage;
  float occurence = 0.5f;
  bool increaseOccurenceEachLevel = false;
  float occurenceIncrease = 0;
  float maxOccurence = 0.8f;
  int shots = 3;
  int shotsTaken = 0;

  float LeveledOccurence(int level) const;
  // The test itself changes nothing.
  bool IsAvailable() const;
  void Reset() override { shotsTaken = 0; }

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("occurence", occurence);
    v("increaseOccurenceEachLevel", increaseOccurenceEachLevel);
    v("occurenceIncrease", occurenceIncrease);
    v("maxOccurence", maxOccurence);
    v("shots", shots);
  }
};

// A yaw turn about the vertical axis, in degrees.
platform::Vector3 RotateYaw(platform::Vector3 direction, float degrees);

}  // namespace qv

GATERUN_ENUM_NAMES(qv::ProcType, {Percentage, "Percentage"}, {Shots, "Shots"});
