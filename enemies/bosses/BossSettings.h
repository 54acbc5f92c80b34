/*
 * These records hold boss tuning in two families: settings, which the fights read, and remote
 * values, which have the shape of the start-up payload. A Handle method on a settings record
 * copies a remote value over it field by field and leaves the record as it was when handed null.
 * Splitter data takes a longer path, since its payload is a list and each entry finds its stage by
 * iteration, not by position. Each serialised record names its members in a Fields template, and
 * the visitor passed in decides what is done with them.
 */
#pragma once
// The bosses' tuning records held by the enemy settings. "boss_config" may
// overwrite them once at start-up, before any floor is built.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/SanityCheckHelper.h"
#include "platform/serial/Fields.h"

namespace qv {

// The splitter stage a record tunes.
enum class SnakeIteration : int { FIRST = 1, SECOND = 2, THIRD = 3, LAST = 4 };

// Unlike the records below, this one has no Handle method; it carries its own range check instead.
struct GiantBatBossSettings {
  int health = 1000;
  int collisionDamage = 25;
  int eggExplosionDamage = 10;
  float eggThrowSpeed = 10;  // carried and checked; the egg's flight does not read it
  int eggAttackCount = 10;
  float eggThrowRate = 1;
  float eggExplosionArea = 2;
  int chargeCount = 10;
  float chargeSpeed = 10;
  float chargeTime = 2;
  float maxChargeTime = 10;
  float stompDelayTime = 2;
  float stompIdleTime = 2;
  int stompCount = 5;
  float stompArea = 5;
  int stompDamage = 10;

  // Every count, damage, speed, time and area must be above zero.
  bool IsSane() const {
    // The array sizes are written by hand. A new int must be added to the list and to the 7
    // together: too small a size does not compile, and too large a size adds a trailing zero,
    // which makes the check fail for good.
    const std::array<int, 7> ints{health,      collisionDamage, eggExplosionDamage, eggAttackCount,
                                  chargeCount, stompCount,      stompDamage};
    // The floats are gathered apart from the ints because each span has a single element type. The
    // size 9 follows the same rule as above.
    const std::array<float, 9> floats{eggThrowSpeed,  eggThrowRate,  eggExplosionArea,
                                      chargeSpeed,    chargeTime,    maxChargeTime,
                                      stompDelayTime, stompIdleTime, stompArea};
    // One bad value rejects the whole record: with stompCount at 0 and the rest at their defaults,
    // the int half fails and IsSane returns false.
    return !SanityCheckHelper::AreZeroOrNegative(std::span<const int>(ints)) &&
           !SanityCheckHelper::AreZeroOrNegative(std::span<const float>(floats));
  }

  // Members are passed as plain lvalues beside their key, so the same list serves a visitor that
  // reads and one that writes. The strings are the names used in the data: renaming a member is
  // harmless, while renaming its key cuts it off from existing data. A member left out here is
  // unknown to visitors.
  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("collisionDamage", collisionDamage);
    v("eggExplosionDamage", eggExplosionDamage);
    v("eggThrowSpeed", eggThrowSpeed);
    v("eggAttackCount", eggAttackCount);
    v("eggThrowRate", eggThrowRate);
    v("eggExplosionArea", eggExplosionArea);
    v("chargeCount", chargeCount);
    v("chargeSpeed", chargeSpeed);
    v("chargeTime", chargeTime);
    v("maxChargeTime", maxChargeTime);
    v("stompDelayTime", stompDelayTime);
    v("stompIdleTime", stompIdleTime);
    v("stompCount", stompCount);
    v("stompArea", stompArea);
    v("stompDamage", stompDamage);
  }
};

// The payload's per-boss values (see BossRemoteConfig).
struct BossBaseRemoteValue {
  int health = 0;
  template <class V>
  void Fields(V& v) {
    v("health", health);
  }
};

// Mirrors CoolBossSettings. A new value has to be added to both structs, to both Fields lists and
// to the copying method, or it is lost on the way.
struct CoolBossRemoteValue : BossBaseRemoteValue {
  int collisionDamage = 0;
  int volcolaDamage = 0;
  int strawSlamDamage = 0;
  int strawSweepDamage = 0;
  int strawJumpDamage = 0;
  template <class V>
  void Fields(V& v) {
    // Fields is a template and so cannot be virtual; this version hides the base's. Without the
    // explicit call health would drop out of the record.
    BossBaseRemoteValue::Fields(v);
    v("collisionDamage", collisionDamage);
    v("volcolaDamage", volcolaDamage);
    v("strawSlamDamage", strawSlamDamage);
    v("strawSweepDamage", strawSweepDamage);
    v("strawJumpDamage", strawJumpDamage);
  }
};

struct CrabBossRemoteValue : BossBaseRemoteValue {
  int collisionDamage = 0;
  int chargeDamage = 0;
  int grenadeDamage = 0;
  template <class V>
  void Fields(V& v) {
    BossBaseRemoteValue::Fields(v);
    v("collisionDamage", collisionDamage);
    v("chargeDamage", chargeDamage);
    v("grenadeDamage", grenadeDamage);
  }
};

struct CoreBossRemoteValue : BossBaseRemoteValue {
  int gunDamage = 0;
  int missileDamage = 0;
  int collisionDamage = 0;
  template <class V>
  void Fields(V& v) {
    BossBaseRemoteValue::Fields(v);
    v("gunDamage", gunDamage);
    v("missileDamage", missileDamage);
    v("collisionDamage", collisionDamage);
  }
};

struct TitanBossRemoteValue : BossBaseRemoteValue {
  int stompDamage = 0;
  int throwDamage = 0;
  int jumpDamage = 0;
  int collisionDamage = 0;
  template <class V>
  void Fields(V& v) {
    BossBaseRemoteValue::Fields(v);
    v("stompDamage", stompDamage);
    v("throwDamage", throwDamage);
    v("jumpDamage", jumpDamage);
    v("collisionDamage", collisionDamage);
  }
};

struct SnakeBossRemoteValue : BossBaseRemoteValue {
  int headCollisionDamage = 0;
  int bodyCollisionDamage = 0;
  template <class V>
  void Fields(V& v) {
    BossBaseRemoteValue::Fields(v);
    v("headCollisionDamage", headCollisionDamage);
    v("bodyCollisionDamage", bodyCollisionDamage);
  }
};

// One entry of the splitter's list: iteration selects the stage, and health and damage are what it
// gets.
struct SplitterBossVariationConfig : BossBaseRemoteValue {
  // An entry that keeps this default addresses the first stage.
  SnakeIteration iteration = SnakeIteration::FIRST;
  int damage = 0;
  template <class V>
  void Fields(V& v) {
    BossBaseRemoteValue::Fields(v);
    v("iteration", iteration);
    v("damage", damage);
  }
};

struct SplitterBossRemoteConfig {
  // A null list reads as none and applies nothing.
  std::optional<std::vector<SplitterBossVariationConfig>> splitterBossVariationConfigs;
  // Returns a reference into this config, so the result must not outlive it or be kept while the
  // list is replaced.
  const std::vector<SplitterBossVariationConfig>& Variations() const {
    // Static because the method returns a reference: an empty local vector would be gone before
    // the caller could loop over it.
    static const std::vector<SplitterBossVariationConfig> kNone;
    return splitterBossVariationConfigs ? *splitterBossVariationConfigs : kNone;
  }
  template <class V>
  void Fields(V& v) {
    v("splitterBossVariationConfigs", splitterBossVariationConfigs);
  }
};

// The two bosses that exist only as behaviour trees; their trees load them.
struct CoolBossSettings {
  int health = 0;
  int collisionDamage = 0;
  int volcolaDamage = 0;
  int strawSlamDamage = 0;
  int strawSweepDamage = 0;
  int strawJumpDamage = 0;

  // Takes this boss's own value type whatever the method's name says. A non-null config replaces
  // all six fields at once; there is no per-field test, so a zero in it is copied as well.
  void HandleTitanRemoteSettings(const CoolBossRemoteValue* config) {
    if (!config) return;
    health = config->health;
    collisionDamage = config->collisionDamage;
    volcolaDamage = config->volcolaDamage;
    strawSweepDamage = config->strawSweepDamage;
    strawSlamDamage = config->strawSlamDamage;
    strawJumpDamage = config->strawJumpDamage;
  }
  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("collisionDamage", collisionDamage);
    v("volcolaDamage", volcolaDamage);
    v("strawSlamDamage", strawSlamDamage);
    v("strawSweepDamage", strawSweepDamage);
    v("strawJumpDamage", strawJumpDamage);
  }
};

struct CrabBossSettings {
  int health = 0;
  int collisionDamage = 0;
  int chargeDamage = 0;
  int grenadeDamage = 0;

  // Works like the method of the same name above, on the crab's four fields.
  void HandleTitanRemoteSettings(const CrabBossRemoteValue* config) {
    if (!config) return;
    health = config->health;
    collisionDamage = config->collisionDamage;
    chargeDamage = config->chargeDamage;
    grenadeDamage = config->grenadeDamage;
  }
  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("collisionDamage", collisionDamage);
    v("chargeDamage", chargeDamage);
    v("grenadeDamage", grenadeDamage);
  }
};

struct TitanBossSettings {
  int health = 0;  // authored
  int stompDamage = 20;
  int throwDamage = 20;
  int jumpDamage = 20;
  int collisionDamage = 15;

  // Replaces all five fields, the authored health among them.
  void HandleTitanRemoteSettings(const TitanBossRemoteValue* config) {
    if (!config) return;
    health = config->health;
    stompDamage = config->stompDamage;
    throwDamage = config->throwDamage;
    jumpDamage = config->jumpDamage;
    collisionDamage = config->collisionDamage;
  }
  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("stompDamage", stompDamage);
    v("throwDamage", throwDamage);
    v("jumpDamage", jumpDamage);
    v("collisionDamage", collisionDamage);
  }
};

struct SnakeBossSettings {
  int health = 500;
  int headCollisionDamage = 10;
  int bodyCollisionDamage = 10;

  // Head and body damage are separate values, so each must be copied to its own namesake.
  void HandleSnakeRemoteSettings(const SnakeBossRemoteValue* config) {
    if (!config) return;
    health = config->health;
    bodyCollisionDamage = config->bodyCollisionDamage;
    headCollisionDamage = config->headCollisionDamage;
  }
  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("headCollisionDamage", headCollisionDamage);
    v("bodyCollisionDamage", bodyCollisionDamage);
  }
};

struct CoreBossSettings {
  int health = 1000;
  int collisionDamage = 25;
  int gunDamage = 20;
  int missileDamage = 20;

  // Must run before a core is initialised: CoreBoss::OnInitialize takes a copy of this record, and
  // a core already on the floor does not see later changes.
  void HandleCoreBossRemoteConfig(const CoreBossRemoteValue* config) {
    if (!config) return;
    health = config->health;
    collisionDamage = config->collisionDamage;
    gunDamage = config->gunDamage;
    missileDamage = config->missileDamage;
  }
  template <class V>
  void Fields(V& v) {
    v("health", health);
    v("collisionDamage", collisionDamage);
    v("gunDamage", gunDamage);
    v("missileDamage", missileDamage);
  }
};

// One splitter stage; stage k of the array is what the k-th split makes.
struct SplitterBossIteration {
  // The key that GetSplitterBossIteration searches by.
  SnakeIteration iteration = SnakeIteration::FIRST;
  std::string prefab;  // template path of one body
  int health = 0;
  float moveSpeed = 0;
  float angularVelocity = 15;
  int damage = 0;
  template <class V>
  void Fields(V& v) {
    v("iteration", iteration);
    v("prefab", prefab);
    v("health", health);
    v("moveSpeed", moveSpeed);
    v("angularVelocity", angularVelocity);
    v("damage", damage);
  }
};

struct SplitterBossSettings {
  std::vector<SplitterBossIteration> iterations;  // authored

  // Returns the first stage with this iteration, so a duplicate further down is not reached, or
  // null when there is none. The pointer goes into the vector and is invalid once the vector grows
  // or is replaced.
  SplitterBossIteration* GetSplitterBossIteration(SnakeIteration iterationType) {
    for (SplitterBossIteration& stage : iterations)
      if (stage.iteration == iterationType) return &stage;
    return nullptr;
  }
  // A variation without a matching stage changes nothing.
  void HandleSplitterBossRemoteSettings(const SplitterBossRemoteConfig* config) {
    if (!config) return;
    // Entries are applied in list order, so of two for the same stage the later one stands.
    for (const SplitterBossVariationConfig& variation : config->Variations()) {
      if (SplitterBossIteration* stage = GetSplitterBossIteration(variation.iteration)) {
        // Only health and damage come from the payload. An entry of SECOND with health 300 and
        // damage 12 writes those two numbers into the second stage and leaves its prefab, speed
        // and turning as authored.
        stage->health = variation.health;
        stage->damage = variation.damage;
      }
    }
  }
  template <class V>
  void Fields(V& v) {
    v("iterations", iterations);
  }
};

}  // namespace qv
