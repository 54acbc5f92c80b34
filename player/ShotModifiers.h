/*
 * Defines small modifier classes that each override one hook of the shot's life: OnCreate edits
 * the shot's numbers, OnBeforeFire and OnFire add further shots through a callback, OnHit acts on
 * the enemy and OnReload scales the fire rate. Strength generally comes from Level() times a
 * tunable amount, which Fields exposes under its own name. Some hooks assign a value and others
 * add to it, so the order of modifiers matters where two of them touch the same number.
 */
#pragma once
// The shot modifiers that only change the shot or the enemy it hit.
#include <string>

#include "player/Modifier.h"
#include "player/ParticleID.h"

namespace qv {

// The class name itself becomes the id, so renaming a class changes the id that code or data must
// use to find it. The macro is undefined at the end of the header to keep it from leaking into
// includers.
#define QV_MODIFIER_ID(Type) \
  std::string modifierId() const override { return #Type; }

class RearShotModifier : public StackModifier {
 public:
  RearShotModifier() = default;
  // The string is accepted but ignored: a modifier built this way has the same state as a default
  // one.
  explicit RearShotModifier(const std::string&) {}
  QV_MODIFIER_ID(RearShotModifier)
  void OnBeforeFire(Projectile& projectile, const NewProjectile& callback) override;
};

// Assigns instead of adding, so a bounce count already on the shot is replaced. With the default,
// level 3 gives 3 bounces.
class BounceModifier : public Modifier {
 public:
  int bouncesPerLevel = 1;
  BounceModifier() = default;
  explicit BounceModifier(const std::string&) {}
  QV_MODIFIER_ID(BounceModifier)
  void OnCreate(Projectile& p) override { p.bounces = Level() * bouncesPerLevel; }
  template <class V>
  void Fields(V& v) { v("bouncesPerLevel", bouncesPerLevel); }
};

// Adds to the chance the shot already has: at the default 0.05, level 4 adds 0.2. Nothing here
// caps the sum.
class CriticalChanceModifier : public Modifier {
 public:
  float criticalHitChancePerLevel = 0.05f;
  CriticalChanceModifier() = default;
  explicit CriticalChanceModifier(const std::string&) {}
  QV_MODIFIER_ID(CriticalChanceModifier)
  void OnCreate(Projectile& p) override { p.critChance += criticalHitChancePerLevel * Level(); }
  template <class V>
  void Fields(V& v) { v("criticalHitChancePerLevel", criticalHitChancePerLevel); }
};

// Adds to the multiplier already on the shot, so level 2 turns a multiplier of 2 into 4 with the
// default step.
class CriticalDamageModifier : public Modifier {
 public:
  float criticalMultiplierPerLevel = 1;
  CriticalDamageModifier() = default;
  explicit CriticalDamageModifier(const std::string&) {}
  QV_MODIFIER_ID(CriticalDamageModifier)
  void OnCreate(Projectile& p) override { p.critMultiplier += criticalMultiplierPerLevel * Level(); }
  template <class V>
  void Fields(V& v) { v("criticalMultiplierPerLevel", criticalMultiplierPerLevel); }
};

class DamageModifier : public Modifier {
 public:
  // Whole percent, divided as a float in OnCreate so that values below 100 do not round to zero.
  int damageIncreasePerLevel = 10;  // percent
  DamageModifier() = default;
  explicit DamageModifier(const std::string&) {}
  QV_MODIFIER_ID(DamageModifier)
  void OnCreate(Projectile& p) override;
  template <class V>
  void Fields(V& v) { v("damageIncreasePerLevel", damageIncreasePerLevel); }
};

// Level sets how many fan copies are requested, while maxAngle is the same at each level.
class DiagonalShotModifier : public Modifier {
 public:
  int maxAngle = 60;
  DiagonalShotModifier() = default;
  explicit DiagonalShotModifier(const std::string&) {}
  QV_MODIFIER_ID(DiagonalShotModifier)
  void OnBeforeFire(Projectile& projectile, const NewProjectile& callback) override;
  template <class V>
  void Fields(V& v) { v("maxAngle", maxAngle); }
};

// Works in OnFire, whereas the rear and side shots use OnBeforeFire, and passes 1 to
// StackProjectiles where they pass 0. It makes no turned copy, so the stacking call alone produces
// its additional shots.
class ForwardShotModifier : public StackModifier {
 public:
  ForwardShotModifier() = default;
  explicit ForwardShotModifier(const std::string&) {}
  QV_MODIFIER_ID(ForwardShotModifier)
  void OnFire(Projectile& projectile, const NewProjectile& callback) override {
    StackProjectiles(projectile, callback, 1);
  }
};

// Level raises only the slow amount; slowDuration and durationDecrease go to the enemy unchanged.
class IceShotModifier : public Modifier {
 public:
  float slowAmount = 0.25f;
  float slowAmountIncrease = 0.05f;
  float slowDuration = 1;
  float durationDecrease = 0.1f;
  // Stored as the enum for the field list and converted to an int when handed to TrySlowDown.
  ParticleID slowdownParticle = ParticleID::P_SlowedEffect;
  QV_MODIFIER_ID(IceShotModifier)
  void OnHit(EnemyTarget* enemy) override;
  template <class V>
  void Fields(V& v) {
    v("slowAmount", slowAmount);
    v("slowAmountIncrease", slowAmountIncrease);
    v("slowDuration", slowDuration);
    v("durationDecrease", durationDecrease);
    v("slowdownParticle", slowdownParticle);
  }
};

// Declares no tunables, so field visits use the Fields inherited from ProcBasedModifier.
class InstaKillModifier : public ProcBasedModifier {
 public:
  QV_MODIFIER_ID(InstaKillModifier)
  // Kills inside the hit hook, before the bullet's own damage.
  void OnHit(EnemyTarget* enemy) override;
};

// Adds to the shot's own knockback: by default level 3 contributes about 0.3.
class KnockbackModifier : public Modifier {
 public:
  float knockbackIncreasePerLevel = 0.1f;
  KnockbackModifier() = default;
  explicit KnockbackModifier(const std::string&) {}
  QV_MODIFIER_ID(KnockbackModifier)
  void OnCreate(Projectile& p) override { p.knockBack += knockbackIncreasePerLevel * Level(); }
  template <class V>
  void Fields(V& v) { v("knockbackIncreasePerLevel", knockbackIncreasePerLevel); }
};

// Sets the shot's repeat count outright. Level 2 with the default gives repeating = 2, whatever
// the base shot held.
class MultiShotModifier : public Modifier {
 public:
  int extraShotsPerLevel = 1;
  MultiShotModifier() = default;
  explicit MultiShotModifier(const std::string&) {}
  QV_MODIFIER_ID(MultiShotModifier)
  void OnCreate(Projectile& p) override { p.repeating = Level() * extraShotsPerLevel; }
  template <class V>
  void Fields(V& v) { v("extraShotsPerLevel", extraShotsPerLevel); }
};

class PiercingModifier : public Modifier {
 public:
  // With this default, OnCreate writes 0 at any level and clears a piercing count from the base
  // shot; a tuned value is needed for it to have an effect.
  int piercesPerLevel = 0;
  PiercingModifier() = default;
  explicit PiercingModifier(const std::string&) {}
  QV_MODIFIER_ID(PiercingModifier)
  void OnCreate(Projectile& p) override { p.piercing = Level() * piercesPerLevel; }
  template <class V>
  void Fields(V& v) { v("piercesPerLevel", piercesPerLevel); }
};

// The level does not enter: every reload is faster by the same share.
class FirerateModifier : public Modifier {
 public:
  // Given in percent, so 20 multiplies the rate by 1.2 and 0 leaves it alone. Several increases to
  // the same rate multiply instead of adding up.
  float PercentagePerLevel = 0;
  FirerateModifier() = default;
  explicit FirerateModifier(const std::string&) {}
  QV_MODIFIER_ID(FirerateModifier)
  void OnReload(float& fireRate) override { fireRate *= 1 + PercentagePerLevel / 100; }
  template <class V>
  void Fields(V& v) { v("PercentagePerLevel", PercentagePerLevel); }
};

// Both values are assigned, replacing those of the base shot. Only the count grows with level; the
// range stays fixed and is an int here but a float on the shot.
class RicochetModifier : public Modifier {
 public:
  int ricochetRange = 200;
  int ricochetsPerLevel = 1;
  RicochetModifier() = default;
  explicit RicochetModifier(const std::string&) {}
  QV_MODIFIER_ID(RicochetModifier)
  void OnCreate(Projectile& p) override {
    p.ricochet = Level() * ricochetsPerLevel;
    p.ricochetRange = static_cast<float>(ricochetRange);
  }
  template <class V>
  void Fields(V& v) {
    v("ricochetRange", ricochetRange);
    v("ricochetsPerLevel", ricochetsPerLevel);
  }
};

class ShotgunModifier : public ProcBasedModifier {
 public:
  // The amount at level 1; each further level adds projectileIncrease.
  int projectileAmount = 3;
  int projectileIncrease = 1;
  int maxAngle = 60;
  ShotgunModifier() = default;
  explicit ShotgunModifier(const std::string&) {}
  QV_MODIFIER_ID(ShotgunModifier)
  void OnBeforeFire(Projectile& projectile, const NewProjectile& callback) override;
  template <class V>
  void Fields(V& v) {
    // This Fields hides the base one, so the base has to be called explicitly or the proc tuning
    // would drop out of the list.
    ProcBasedModifier::Fields(v);
    v("projectileAmount", projectileAmount);
    v("projectileIncrease", projectileIncrease);
    v("maxAngle", maxAngle);
  }
};

// Each side is built from the unturned shot, so the two turns of 90 degrees do not add up, and
// each side is stacked separately.
class SideShotModifier : public StackModifier {
 public:
  SideShotModifier() = default;
  explicit SideShotModifier(const std::string&) {}
  QV_MODIFIER_ID(SideShotModifier)
  void OnBeforeFire(Projectile& projectile, const NewProjectile& callback) override;
};

#undef QV_MODIFIER_ID

}  // namespace qv
