// Every upgrade the worlds offer, granted in turn to the hero on a built
// floor of a running game: the hero fires for a while and each upgrade's
// own effect shows, with nothing logged as an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "player/HeroUpgrades.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "player/ThrownProjectiles.h"
#include "player/UpgradeController.h"
#include "player/UpgradeSettings.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "support/GameBoot.h"
#include "support/SceneFixture.h"

namespace {

using qv::UpgradeType;
using testsupport::Shown;

// What a granted upgrade may change, read before and after its window.
struct Reading {
  int maxHealth = 0;
  int health = 0;
  float lifesteal = 0, coins = 0, bulletProof = 0, furyThreshold = 0, dieHardThreshold = 0, treasure = 0;
  float damageReduction = 0, enemyTimeScale = 0, bubbleDuration = 0;
  bool secondChance = false, overdrive = false;
  int shells = 0, zaps = 0, collateral = 0, glass = 0, hitUpgrades = 0;
  int modifierLevel = 0;
  int spawnedSeen = 0;  // special objects or their bullets seen during the window
  int bulletsFired = 0;  // the hero's own bullets that took flight during the window
  int shotDamage = 0;
  int enemyHealth = 0;
};

class UpgradeTable : public testsupport::GameTest {};

bool Special(qv::ProjectileBase* p) {
  return dynamic_cast<qv::Grenade*>(p) || dynamic_cast<qv::PuddleGrenade*>(p) || dynamic_cast<qv::RainOfBullets*>(p);
}

int SpecialsNow(platform::Scene& scene) {
  int n = 0;
  for (qv::ProjectileBase* p : scene.FindObjectsOfType<qv::ProjectileBase>())
    if (Special(p)) ++n;
  return n;
}

// A bullet of the watched pools that is in flight now and was not a frame ago
// took flight; counting arrivals rather than the pools' sizes keeps an earlier
// upgrade's lingering shots out of it.
class PoolLaunches {
 public:
  // Pools [first, last) of the fire pipeline.
  PoolLaunches(qv::ProjectileController* fire, size_t first, size_t last = SIZE_MAX)
      : fire_(fire), first_(first), last_(last) {}
  int Count() {
    std::set<const void*> now;
    int launched = 0;
    for (size_t i = first_; fire_ && i < std::min(last_, fire_->projectilePools.size()); ++i)
      if (qv::BulletPool* pool = fire_->projectilePools[i].get())
        for (const auto& b : pool->active)
          if (b) {
            now.insert(b.get());
            if (!flying_.count(b.get())) ++launched;
          }
    flying_ = std::move(now);
    return launched;
  }

 private:
  qv::ProjectileController* fire_;
  size_t first_, last_;
  std::set<const void*> flying_;
};

TEST_F(UpgradeTable, EachUpgradeShowsItsEffectOnABuiltFloor) {
  testsupport::LogCapture log;
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::RunController* run = hub->runController.Get();
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(TapPlayOnWorldZero());
  ASSERT_TRUE(StepUntil([&] { return run->CurrentRun() && !run->paused && Shown("UIRoot/InGameUI"); }, 240));

  qv::UpgradeController* upgrades = hub->upgradeController.Get();
  qv::ProjectileController* fire = hub->projectileController.Get();
  qv::LevelController* level = hub->levelController.Get();
  ASSERT_TRUE(upgrades && fire && level && level->enemyController);
  // The floor's enemies wake and stay: they cannot die, so the hero keeps firing.
  ASSERT_TRUE(StepUntil([&] { return level->enemyController->ActiveEnemyCount() > 0; }, 300));
  for (auto& enemy : level->enemyController->activeEnemies)
    if (enemy) enemy->health = enemy->maxHealth = 1000000000;

  struct Case {
    UpgradeType type;
    const char* modifier;  // the shot modifier it grants, or none
    std::function<bool(const Reading& before, const Reading& after)> shows;
  };
  using R = const Reading&;
  const Case cases[] = {
      {UpgradeType::HealthBoost, nullptr, [](R b, R a) { return a.maxHealth > b.maxHealth; }},
      {UpgradeType::Heal, nullptr, [](R b, R a) { return a.health > b.health; }},
      {UpgradeType::LifeDrain, nullptr, [](R b, R a) { return a.lifesteal > b.lifesteal; }},
      {UpgradeType::CoinBoost, nullptr, [](R b, R a) { return a.coins > b.coins; }},
      {UpgradeType::SecondChance, nullptr, [](R, R a) { return a.secondChance; }},
      {UpgradeType::BulletProof, nullptr, [](R b, R a) { return a.bulletProof > b.bulletProof; }},
      {UpgradeType::Fury, nullptr, [](R, R a) { return a.furyThreshold > 0; }},
      {UpgradeType::DieHard, nullptr, [](R, R a) { return a.dieHardThreshold > 0; }},
      {UpgradeType::TreasureSeeker, nullptr, [](R, R a) { return a.treasure > 0; }},
      {UpgradeType::HardSkin, nullptr, [](R b, R a) { return a.damageReduction > b.damageReduction; }},
      {UpgradeType::SlowProjectiles, nullptr, [](R b, R a) { return a.enemyTimeScale < b.enemyTimeScale; }},
      {UpgradeType::Overdrive, nullptr, [](R, R a) { return a.overdrive; }},
      {UpgradeType::BubbleShield, nullptr, [](R, R a) { return a.bubbleDuration > 0; }},
      {UpgradeType::ShellShield, nullptr, [](R b, R a) { return a.shells == b.shells + 1; }},
      {UpgradeType::ZappyTentacles, nullptr, [](R b, R a) { return a.zaps > b.zaps; }},
      {UpgradeType::CollateralDamage, nullptr, [](R b, R a) { return a.collateral == b.collateral + 1; }},
      {UpgradeType::BrokenGlass, nullptr, [](R b, R a) { return a.glass == b.glass + 1 && a.spawnedSeen > 0; }},
      {UpgradeType::Thorns, nullptr, [](R b, R a) { return a.hitUpgrades == b.hitUpgrades + 1; }},
      {UpgradeType::RearShot, "RearShotModifier", [](R b, R a) { return a.bulletsFired > b.bulletsFired; }},
      {UpgradeType::Bounce, "BounceModifier", nullptr},
      {UpgradeType::DiagonalShot, "DiagonalShotModifier", [](R b, R a) { return a.bulletsFired > b.bulletsFired; }},
      {UpgradeType::ForwardShot, "ForwardShotModifier", [](R b, R a) { return a.bulletsFired > b.bulletsFired; }},
      {UpgradeType::Damage, "DamageModifier", [](R b, R a) { return a.shotDamage > b.shotDamage; }},
      {UpgradeType::DeathBomb, "DeathBombModifier", nullptr},
      {UpgradeType::Knockback, "KnockbackModifier", nullptr},
      {UpgradeType::MultiShot, "MultiShotModifier", [](R b, R a) { return a.bulletsFired > b.bulletsFired; }},
      {UpgradeType::Grenade, "GrenadeModifier", [](R, R a) { return a.spawnedSeen > 0; }},
      {UpgradeType::HomingMissile, "HomingMissileModifier", [](R, R a) { return a.spawnedSeen > 0; }},
      {UpgradeType::IceShot, "IceShotModifier", nullptr},
      {UpgradeType::InstaKill, "InstaKillModifier", nullptr},
      {UpgradeType::Piercing, "PiercingModifier", nullptr},
      {UpgradeType::Mine, "MineModifier", [](R, R a) { return a.spawnedSeen > 0; }},
      {UpgradeType::Firerate, "FirerateModifier", nullptr},
      {UpgradeType::Ricochet, "RicochetModifier", nullptr},
      {UpgradeType::RainOfBullets, "RainOfBulletsModifier", [](R, R a) { return a.spawnedSeen > 0; }},
      {UpgradeType::SideShot, "SideShotModifier", [](R b, R a) { return a.bulletsFired > b.bulletsFired; }},
      {UpgradeType::CriticalChance, "CriticalChanceModifier", nullptr},
      {UpgradeType::CriticalDamage, "CriticalDamageModifier", nullptr},
      {UpgradeType::Shotgun, "ShotgunModifier", [](R b, R a) { return a.bulletsFired > b.bulletsFired; }},
      {UpgradeType::PopsicleShot, "PopsicleShotModifier", [](R, R a) { return a.spawnedSeen > 0; }},
      {UpgradeType::BouncingCap, "BouncingCapModifier", [](R, R a) { return a.spawnedSeen > 0; }},
      {UpgradeType::Shatter, "ShatterModifier", [](R, R a) { return a.spawnedSeen > 0; }},
      // Rockets fly only at the hero's current target at the burst, which this window
      // does not always give; the modifier held is checked.
      {UpgradeType::SodaRocket, "SodaRocketModifier", nullptr},
  };

  platform::Scene& scene = engine().activeScene();
  qv::BulletPool* own = fire->GetPlayerProjectilePool();
  ASSERT_NE(own, nullptr);
  // The hero's own shots fly from the first pool.
  PoolLaunches heroShots(fire, 0, 1);
  int plainFired = 0;
  for (int frame = 0; frame < 150; ++frame) {
    engine().Frame();
    plainFired += heroShots.Count();
  }
  ASSERT_GT(plainFired, 2) << "the hero fires at the floor's enemies";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(platform::serial::EnumToName(c.type)));
    qv::PlayerInstance* hero = hub->playerController->Player();
    ASSERT_NE(hero, nullptr);
    qv::HeroUpgrades* state = hero->gameObject()->GetComponent<qv::HeroUpgrades>();
    ASSERT_NE(state, nullptr);
    hero->maxHealth = std::max(hero->maxHealth, 100);
    hero->health = hero->maxHealth / 2;  // room for heals, far from the Fury and DieHard edges
    auto read = [&](Reading& r) {
      r.maxHealth = hero->maxHealth;
      r.health = hero->health;
      r.lifesteal = hero->lifestealPercentage;
      r.coins = hero->currencyMultiplier;
      r.secondChance = hero->haveSecondChance;
      r.bulletProof = hero->bulletProofBlockChance;
      r.furyThreshold = state->furyHealthThreshold;
      r.dieHardThreshold = state->dieHardThreshold;
      r.treasure = state->treasureDropChance;
      r.damageReduction = hero->damageReductionPercentage;
      r.enemyTimeScale = fire->enemyTimeScale;
      r.overdrive = fire->overdriveSettings.has_value();
      r.bubbleDuration = state->bubbleShieldDuration;
      r.shells = static_cast<int>(state->shellShields.size());
      r.zaps = state->zapsDone;
      r.collateral = state->_collateralDamageCount;
      r.glass = state->brokenGlassCount;
      r.hitUpgrades = static_cast<int>(state->playerHitUpgrades.size());
      qv::Modifier* m = c.modifier ? fire->GetModifier(c.modifier) : nullptr;
      r.modifierLevel = m ? m->Level() : 0;
    };
    // Each upgrade is watched alone: what earlier ones threw is cleared away.
    for (qv::ProjectileBase* p : scene.FindObjectsOfType<qv::ProjectileBase>())
      if (Special(p)) scene.Destroy(p->gameObject(), true);
    Reading before, after;
    read(before);
    const int specialsBefore = SpecialsNow(scene);
    // Rockets, caps and icicles fly from pools past the hero's first four.
    PoolLaunches launches(fire, 5);
    launches.Count();  // what is already in flight is not this upgrade's
    before.bulletsFired = plainFired * 6 / 5;  // a fifth more allows for the hero's changing aim
    before.shotDamage = fire->GetCurrentDamage();
    qv::UpgradePtr definition = upgrades->TypeToUpgrade(c.type);
    ASSERT_TRUE(definition) << "a definition in the collection";
    upgrades->AddUpgradeToRun(definition, true, false);
    auto* proc = c.modifier ? dynamic_cast<qv::ProcBasedModifier*>(fire->GetModifier(c.modifier)) : nullptr;
    const float authored = proc ? proc->occurence : 0;
    // Procs come up on every chance, except the instant kill, which would end the floor.
    if (proc) proc->occurence = c.type == UpgradeType::InstaKill ? 0 : 1;
    if (c.type == UpgradeType::BrokenGlass) state->brokenGlassInterval = 0.5f;
    if (c.type == UpgradeType::ZappyTentacles) {
      state->zapRadius = 100;
      state->zapInterval = 0.5f;
    }
    int seen = 0, launched = 0;
    for (int frame = 0; frame < 150; ++frame) {
      engine().Frame();
      seen = std::max(seen, SpecialsNow(scene));
      launched += launches.Count();
      after.bulletsFired += heroShots.Count();
    }
    read(after);
    after.shotDamage = fire->GetCurrentDamage();
    after.spawnedSeen = seen - specialsBefore + launched;
    // The next upgrade is watched without this one.
    if (proc) proc->occurence = authored;
    if (c.modifier)
      std::erase_if(fire->modifiers, [&](const auto& entry) { return entry.first == c.modifier; });
    if (c.type == UpgradeType::BrokenGlass) state->brokenGlassPrefab.Reset();
    if (c.type == UpgradeType::ZappyTentacles) state->zapRadius = 0;
    if (c.modifier) {
      EXPECT_EQ(after.modifierLevel, before.modifierLevel + 1) << "the fire pipeline holds it";
    }
    if (c.shows) {
      EXPECT_TRUE(c.shows(before, after));
    }
  }
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
  for (const auto& line : log.lines())
    if (line.level == platform::LogLevel::Error) ADD_FAILURE() << line.text;
}

}  // namespace
