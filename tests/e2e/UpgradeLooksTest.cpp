// The upgrades that raise hero events show them: on a built floor of a running
// game each upgrade is granted as a card grants it, its trigger happens in
// play (the shield comes up and takes an enemy shot, a shot is blocked, the
// hero fires at low or full health, an enemy dies), and the look the hero's
// template wires to the event comes on and goes off with it. Insta Kill's
// first hit kills an enemy that a plain shot would barely scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/BulletBase.h"
#include "player/HeroUpgrades.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "player/ShotModifiers.h"
#include "player/UpgradeController.h"
#include "player/UpgradeLook.h"
#include "player/UpgradeSettings.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "support/GameBoot.h"
#include "support/SceneFixture.h"

namespace {

using qv::UpgradeType;
using testsupport::Shown;

class UpgradeLooks : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ReturningPlayer();
    hub_ = LaunchToMenu();
    ASSERT_NE(hub_, nullptr);
    qv::RunController* run = hub_->runController.Get();
    ASSERT_TRUE(TapPlayOnWorldZero());
    ASSERT_TRUE(StepUntil([&] { return run->CurrentRun() && !run->paused && Shown("UIRoot/InGameUI"); }, 240));
    upgrades_ = hub_->upgradeController.Get();
    fire_ = hub_->projectileController.Get();
    level_ = hub_->levelController.Get();
    ASSERT_TRUE(upgrades_ && fire_ && level_ && level_->enemyController);
    ASSERT_TRUE(StepUntil([&] { return level_->enemyController->ActiveEnemyCount() > 0; }, 300));
    // The floor's enemies stay, so the hero keeps firing at them.
    for (auto& enemy : level_->enemyController->activeEnemies)
      if (enemy) enemy->health = enemy->maxHealth = 1000000000;
    hero_ = hub_->playerController->Player();
    ASSERT_NE(hero_, nullptr);
    state_ = hero_->gameObject()->GetComponent<qv::HeroUpgrades>();
    ASSERT_NE(state_, nullptr);
    hero_->maxHealth = 100000;
    hero_->health = 50000;  // far from the Fury and DieHard edges
  }

  qv::UpgradeLook* Look(const std::string& name) {
    for (qv::UpgradeLook* look : hero_->gameObject()->GetComponentsInChildren<qv::UpgradeLook>(true))
      if (look->gameObject()->name() == name) return look;
    ADD_FAILURE() << "the hero has no look " << name;
    return nullptr;
  }

  // Granted as a card grants it; a tuned copy keeps the collection's own definition as authored.
  void Grant(UpgradeType type, const std::function<void(qv::UpgradeSetting&)>& tune = {}) {
    qv::UpgradePtr definition = upgrades_->TypeToUpgrade(type);
    ASSERT_TRUE(definition) << "a definition in the collection";
    if (tune) {
      auto tuned = std::make_shared<qv::UpgradeSetting>(*definition);
      tune(*tuned);
      definition = tuned;
    }
    upgrades_->AddUpgradeToRun(definition, true, false);
  }

  // An enemy shot from the default enemy pool, fired at the hero from close by.
  void ShootAtHero() {
    qv::BulletPool* pool = fire_->GetDefaultEnemyProjectilePool();
    ASSERT_NE(pool, nullptr);
    const platform::Vector3 at = hero_->transform()->position() + platform::Vector3{0, 0.9f, 0};
    const platform::Vector3 from = at + platform::Vector3{0.8f, 0, 0};
    qv::BulletBase* bullet = pool->ActivateAtPosition(from);
    ASSERT_NE(bullet, nullptr);
    bullet->Initialize(hub_, fire_);
    qv::Projectile shot(from, at - from);
    shot.speed = 15;
    shot.damage = 25;
    bullet->SetProjectile(shot);
    bullet->gameObject()->SetActive(true);
    hero_->currentHitCooldown = 0;
  }

  static void NoErrors(const testsupport::LogCapture& log) {
    for (const auto& line : log.lines())
      if (line.level == platform::LogLevel::Error) ADD_FAILURE() << line.text;
  }

  int InstakillEffectsShown() {
    int n = 0;
    for (platform::ParticleSystem* ps : engine().activeScene().FindObjectsOfType<platform::ParticleSystem>())
      if (ps->gameObject()->name().find("Instakill") != std::string::npos) ++n;
    return n;
  }

  qv::GameController* hub_ = nullptr;
  qv::UpgradeController* upgrades_ = nullptr;
  qv::ProjectileController* fire_ = nullptr;
  qv::LevelController* level_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
  qv::HeroUpgrades* state_ = nullptr;
};

TEST_F(UpgradeLooks, EachHeroEventShowsItsLookWhileItHolds) {
  testsupport::LogCapture log;
  struct Case {
    UpgradeType type;
    const char* look;
    std::function<void(qv::UpgradeSetting&)> tune;
    std::function<void()> trigger;      // what makes the event come up in play
    std::function<bool()> holds;        // checked while the look shows
    std::function<void()> release;      // what ends it (nothing: it ends by itself)
  };
  int healthBefore = 0;
  const Case cases[] = {
      {UpgradeType::BulletProof, "BulletProofRing", nullptr,
       [&] {
         hero_->bulletProofBlockChance = 1;
         ShootAtHero();
       },
       [&] {
         // A shot the ring does not block takes it down at once, well before its flash ends.
         hero_->bulletProofBlockChance = 0;
         healthBefore = hero_->health;
         ShootAtHero();
         Step(10);
         return hero_->health < healthBefore && !Look("BulletProofRing")->Shown();
       },
       nullptr},
      {UpgradeType::Fury, "FuryGlow", nullptr, [&] { hero_->health = hero_->maxHealth / 10; }, nullptr,
       [&] { hero_->health = hero_->maxHealth; }},
      {UpgradeType::DieHard, "DieHardFlash", nullptr, [&] { hero_->health = hero_->maxHealth / 10; }, nullptr,
       [&] { hero_->health = hero_->maxHealth; }},
      // Last: its cycle goes on and would block the shots of the cases after it.
      {UpgradeType::BubbleShield, "BubbleShield",
       [](qv::UpgradeSetting& u) {
         u.bubbleShieldActivationTime = 1;
         u.bubbleShieldDuration = 2;
       },
       nullptr,
       [&] {
         // Up, and an enemy shot into it takes nothing off.
         if (!hero_->bubbleShieldActive) return false;
         healthBefore = hero_->health;
         ShootAtHero();
         Step(20);
         return hero_->health == healthBefore;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    qv::UpgradeLook* look = Look(c.look);
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->Shown()) << "hidden before its upgrade";
    Grant(c.type, c.tune);
    Step(30);
    EXPECT_FALSE(look->Shown()) << "the grant alone shows nothing";
    if (c.trigger) c.trigger();
    ASSERT_TRUE(StepUntil([&] { return look->Shown(); }, 180)) << "the look comes on";
    EXPECT_FALSE(look->gameObject()->GetComponentsInChildren<platform::Renderer>().empty());
    if (c.holds) {
      EXPECT_TRUE(c.holds());
    }
    if (c.release) c.release();
    EXPECT_TRUE(StepUntil([&] { return !look->Shown(); }, 240)) << "and goes off again";
    hero_->health = hero_->maxHealth / 2;
  }
  NoErrors(log);
}

TEST_F(UpgradeLooks, InstaKillKillsOnTheHitAndEachKillMayStartAnOverdriveThatShowsItsTrail) {
  testsupport::LogCapture log;
  qv::UpgradeLook* trail = Look("OverdriveTrail");
  ASSERT_NE(trail, nullptr);
  int deaths = 0;
  level_->enemyController->OnEnemyDied.AddListener([&](qv::EnemyBase*) { ++deaths; });
  const int enemiesBefore = level_->enemyController->ActiveEnemyCount();
  // Plain shots barely scratch them.
  Step(120);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(InstakillEffectsShown(), 0);

  Grant(UpgradeType::InstaKill);
  auto* insta = dynamic_cast<qv::InstaKillModifier*>(fire_->GetModifier("InstaKillModifier"));
  ASSERT_NE(insta, nullptr);
  insta->increaseOccurenceEachLevel = false;
  const qv::InstaKillModifier authored = *insta;  // the definition's own modifier
  insta->occurence = 1;  // every hit procs
  int effectsSeen = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        effectsSeen = std::max(effectsSeen, InstakillEffectsShown());
        return deaths > 0;
      },
      600))
      << "the first hits kill";
  EXPECT_LT(level_->enemyController->ActiveEnemyCount(), enemiesBefore);
  Step(2);
  effectsSeen = std::max(effectsSeen, InstakillEffectsShown());
  EXPECT_GT(effectsSeen, 0) << "the hero's insta-kill effect plays at the enemy";
  EXPECT_FALSE(trail->Shown());

  // Overdrive starts on a death; for its period the trail shows.
  Grant(UpgradeType::Overdrive, [](qv::UpgradeSetting& u) {
    u.overdriveSettings.chance = 1;
    u.overdriveSettings.duration = 1;
    u.overdriveSettings.cooldown = 30;
  });
  const int deathsAtGrant = deaths;
  ASSERT_TRUE(StepUntil([&] { return deaths > deathsAtGrant || level_->enemyController->EnemiesCleared(); }, 900));
  if (deaths > deathsAtGrant) {
    EXPECT_TRUE(trail->Shown());
    EXPECT_GT(fire_->overdriveMultiplier, 1);
    EXPECT_TRUE(StepUntil([&] { return !trail->Shown(); }, 120)) << "off when the period ends";
    EXPECT_EQ(fire_->overdriveMultiplier, 1);
  } else {
    ADD_FAILURE() << "no enemy was left to start an Overdrive";
  }
  insta->occurence = authored.occurence;
  insta->increaseOccurenceEachLevel = authored.increaseOccurenceEachLevel;
  NoErrors(log);
}

}  // namespace
