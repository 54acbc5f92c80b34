/*
 * Carries the tuning values of each boss as an optional, so an absent boss can be told from one
 * filled with zeros. Fields hands them to a visitor by name, and SanityCheck judges the whole: one
 * bad number in one present boss makes it answer false for them all, while a config with no boss
 * passes. BossRemoteConfigSettings plugs the struct into the shared remote-config base.
 */
#pragma once
// "boss_config": per boss, the values that overwrite its tuning record. A
// boss the payload leaves out is absent and keeps its record.
#include <optional>
#include <string>

#include "core/BaseRemoteConfig.h"
#include "enemies/bosses/BossSettings.h"

namespace qv {

struct BossRemoteConfig {
  static constexpr const char* kFieldName = "boss_config";
  std::optional<CoolBossRemoteValue> coolBoss;
  std::optional<CrabBossRemoteValue> crabBoss;
  std::optional<SplitterBossRemoteConfig> splitterBoss;
  std::optional<CoreBossRemoteValue> coreBoss;
  std::optional<TitanBossRemoteValue> titanBoss;
  std::optional<SnakeBossRemoteValue> snakeBoss;
  // The bat uses a settings type that brings its own check, IsSane.
  std::optional<GiantBatBossSettings> batBoss;

  std::string FieldName() const { return kFieldName; }
  // Damages and healths of the bosses that are present must be above zero:
  // a splitter body of health 0 cannot die, and the snake divides its health
  // among its segments.
  bool SanityCheck() const {
    using H = SanityCheckHelper;
    // The optional is tested first, since reading through an empty one is undefined behaviour; the
    // tests below keep the same order.
    if (coolBoss && (H::IsZeroOrNegativeValue(coolBoss->collisionDamage) ||
                     H::IsZeroOrNegativeValue(coolBoss->volcolaDamage) ||
                     H::IsZeroOrNegativeValue(coolBoss->strawJumpDamage) ||
                     H::IsZeroOrNegativeValue(coolBoss->strawSlamDamage) ||
                     H::IsZeroOrNegativeValue(coolBoss->strawSweepDamage) ||
                     H::IsZeroOrNegativeValue(coolBoss->health)))
      return false;
    if (crabBoss && (H::IsZeroOrNegativeValue(crabBoss->chargeDamage) ||
                     H::IsZeroOrNegativeValue(crabBoss->collisionDamage) ||
                     H::IsZeroOrNegativeValue(crabBoss->grenadeDamage) ||
                     H::IsZeroOrNegativeValue(crabBoss->health)))
      return false;
    // The splitter has several variations and each must pass: with healths of 300, 100 and 0 the
    // third fails the whole config.
    if (splitterBoss)
      for (const SplitterBossVariationConfig& variation : splitterBoss->Variations())
        if (H::IsZeroOrNegativeValue(variation.damage) || H::IsZeroOrNegativeValue(variation.health))
          return false;
    if (coreBoss && (H::IsZeroOrNegativeValue(coreBoss->gunDamage) ||
                     H::IsZeroOrNegativeValue(coreBoss->health) ||
                     H::IsZeroOrNegativeValue(coreBoss->missileDamage)))
      return false;
    if (titanBoss && (H::IsZeroOrNegativeValue(titanBoss->collisionDamage) ||
                      H::IsZeroOrNegativeValue(titanBoss->health) ||
                      H::IsZeroOrNegativeValue(titanBoss->jumpDamage) ||
                      H::IsZeroOrNegativeValue(titanBoss->stompDamage) ||
                      H::IsZeroOrNegativeValue(titanBoss->throwDamage)))
      return false;
    if (snakeBoss && (H::IsZeroOrNegativeValue(snakeBoss->health) ||
                      H::IsZeroOrNegativeValue(snakeBoss->headCollisionDamage) ||
                      H::IsZeroOrNegativeValue(snakeBoss->bodyCollisionDamage)))
      return false;
    // The other bosses have passed by now, so the bat alone decides the answer, and an absent bat
    // passes.
    return !batBoss || batBoss->IsSane();
  }

  template <class V>
  void Fields(V& v) {
    // The strings are the names the visitor gets; a changed one no longer matches a payload that
    // uses the old name.
    v("coolBoss", coolBoss);
    v("crabBoss", crabBoss);
    v("splitterBoss", splitterBoss);
    v("coreBoss", coreBoss);
    v("titanBoss", titanBoss);
    v("snakeBoss", snakeBoss);
    v("batBoss", batBoss);
  }
};

class BossRemoteConfigSettings : public BaseRemoteConfig<BossRemoteConfig> {};

}  // namespace qv
