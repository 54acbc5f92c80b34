// The hero's fire pipeline: reload and bursts, the shot built through the
// shot modifiers, fans and lanes, Overdrive and slowed enemy shots.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "FireFixture.h"
#include "player/ShotModifiers.h"

namespace firetest {
namespace {

using platform::Vector3;

// ---- reload ---------------------------------------------------------------

TEST_F(FireTest, AReloadFiresAtZeroAndNeverCarriesItsRemainder) {
  struct Case {
    const char* what;
    float reload;
    int bullets;
    float reloadAfter;
  };
  const Case cases[] = {
      {"exactly 0 fires", 0.0f, 1, 1.0f},
      {"a negative remainder is dropped: a full reload follows", -0.5f, 1, 1.0f},
      {"a little left does not fire", 0.001f, 0, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one controller, so bullets of the case before would be counted again without
    // this.
    controller_->ClearPools();
    controller_->fireRate = 1;
    controller_->currentReloadTime = c.reload;
    Shoot();
    EXPECT_EQ(ActiveBullets(), c.bullets);
    // After -0.5 at a rate of 1 the reload must read 1.0. Adding the new interval to the remainder
    // would give 0.5.
    EXPECT_FLOAT_EQ(controller_->currentReloadTime, c.reloadAfter);
  }
}

TEST_F(FireTest, RaisingTheFireRateDoesNotShortenTheRunningReload) {
  controller_->currentReloadTime = 0.5f;
  // At this rate an interval is 0.1 s, yet the 0.5 s already running must lose no more than the
  // one frame that passes.
  controller_->fireRate = 10;
  Step();
  // The test calls this itself after the step. Step moves the clock on and ReloadUpdate takes that
  // frame off: 0.5 - 0.0167 = 0.4833.
  controller_->ReloadUpdate();
  EXPECT_NEAR(controller_->currentReloadTime, 0.5f - 1.0f / 60, 1e-5f);
  controller_->currentReloadTime = 0;
  Shoot();
  EXPECT_FLOAT_EQ(controller_->currentReloadTime, 0.1f) << "the next reload uses the new rate";
}

TEST_F(FireTest, ABurstFollowsAtTheRepeatTimeAimedAtTheFirstTarget) {
  auto multi = std::make_shared<qv::MultiShotModifier>();
  // At level one this gives two repeats after the regular shot, three bullets in all.
  multi->extraShotsPerLevel = 2;
  controller_->AddModifier(multi);
  controller_->currentReloadTime = 0;
  const Vector3 target{0, 0, 10};
  std::vector<float> times;
  std::vector<Vector3> starts;
  float t = 0;
  // 30 frames are half a second: long enough for the second repeat near 0.16 s, and short enough
  // that no new regular shot may start, or the count of three below would fail.
  for (int frame = 0; frame < 30; ++frame) {
    const int before = ActiveBullets();
    // The muzzle moves between frames; each burst shot leaves from where it is now.
    controller_->ShootPosIfAllowed({frame * 0.1f, 0, 0}, frame == 0 ? target : Vector3{50, 0, 0},
                                   [] {});
    // Notes only bullets that appeared during the call above. One released by Step or ReloadUpdate
    // would already be in the next frame's count and be missed, so the repeats have to leave from
    // ShootPosIfAllowed, which is why it is called in every frame.
    for (int i = before; i < ActiveBullets(); ++i) {
      times.push_back(t);
      starts.push_back({frame * 0.1f, 0, 0});
    }
    Step();
    t += 1.0f / 60;
    controller_->ReloadUpdate();
  }
  ASSERT_EQ(times.size(), 3u) << "the shot and its two repeats; the repeats start nothing";
  // Shots can leave only on a frame, so the check allows one frame: a repeat due at 0.08 s may go
  // at frame 5, which is 0.0833 s.
  EXPECT_NEAR(times[1], 0.08f, 1.0f / 60);
  EXPECT_NEAR(times[2], 0.16f, 1.0f / 60);
  for (size_t i = 0; i < 3; ++i) {
    const qv::BulletBase* b = ActiveBullet(static_cast<int>(i));
    // Every call after frame 0 asked for {50, 0, 0}. The repeats must still carry the first
    // target, while their start is the muzzle position of their own frame.
    EXPECT_EQ(b->projectile.targetPosition, target);
    EXPECT_EQ(b->projectile.startPosition, starts[i]);
  }
}

// ---- fans and lanes ---------------------------------------------------------

TEST_F(FireTest, FanRequestsSpreadSymmetricallyAroundTheShot) {
  struct Case {
    int maxAngle, level;
    std::vector<float> angles;  // besides the main shot at 0
  };
  // Level n adds 2n bullets, spread evenly from minus to plus half of maxAngle. Half is taken in
  // whole degrees, so 45 gives 22, not 22.5. At 60 degrees and level 2 the four bullets lie 60 / 3
  // = 20 degrees apart: -30, -10, 10, 30.
  const Case cases[] = {{45, 1, {-22, 22}}, {60, 1, {-30, 30}}, {60, 2, {-30, -10, 10, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.maxAngle << " degrees, level " << c.level);
    // Drops the modifiers and bullets of the case before, so that levels start from nothing again.
    controller_->Reset();
    auto fan = std::make_shared<qv::DiagonalShotModifier>();
    fan->maxAngle = c.maxAngle;
    // Adding the same object again raises its level instead of adding a second fan.
    for (int i = 0; i < c.level; ++i) controller_->AddModifier(fan);
    controller_->currentReloadTime = 0;
    Shoot();
    std::vector<float> angles = BulletYaws();
    ASSERT_EQ(angles.size(), c.angles.size() + 1);
    EXPECT_NEAR(angles[0], 0, 1e-3f) << "the main shot flies straight";
    // The main shot comes first in the list, so the fan's bullets start at index 1.
    for (size_t i = 0; i < c.angles.size(); ++i) EXPECT_NEAR(angles[i + 1], c.angles[i], 0.01f);
  }
}

TEST_F(FireTest, ForwardLanesSitOneOffsetApartAroundTheMuzzle) {
  struct Case {
    int level;
    std::vector<float> lanes;  // sideways offsets of the bullets, sorted
  };
  // Level n makes n + 1 lanes, 0.4 apart and centred on the muzzle. Level 3 has four lanes, so the
  // outermost lie 3 * 0.4 / 2 = 0.6 to each side. The main shot takes one of the lanes here,
  // unlike in the fan, where it comes on top.
  const Case cases[] = {{1, {-0.2f, 0.2f}}, {2, {-0.4f, 0, 0.4f}}, {3, {-0.6f, -0.2f, 0.2f, 0.6f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    controller_->Reset();
    auto forward = std::make_shared<qv::ForwardShotModifier>();
    for (int i = 0; i < c.level; ++i) controller_->AddModifier(forward);
    controller_->currentReloadTime = 0;
    Shoot();  // from the origin along +z: the lanes spread along x
    std::vector<float> lanes;
    for (int i = 0; i < ActiveBullets(); ++i) {
      const qv::BulletBase* b = ActiveBullet(i);
      lanes.push_back(b->projectile.startPosition.x);
      // The direction has length 1, so a z of 1 leaves nothing for a sideways turn.
      EXPECT_NEAR(b->projectile.direction.z, 1, 1e-5f) << "lanes are parallel";
    }
    // Sorted because only the places matter here, not the order in which the lanes are filled.
    std::sort(lanes.begin(), lanes.end());
    ASSERT_EQ(lanes.size(), c.lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i) EXPECT_NEAR(lanes[i], c.lanes[i], 1e-5f);
  }
}

TEST_F(FireTest, RearAndSideShotsAddOneBulletPerDirectionAtLevelOne) {
  controller_->AddModifier(std::make_shared<qv::RearShotModifier>());
  controller_->AddModifier(std::make_shared<qv::SideShotModifier>());
  controller_->currentReloadTime = 0;
  Shoot();
  std::vector<float> yaws;
  // The bullet flying straight back may read as -180 or 180, so both become 180 before the
  // comparison. A rounded -0 needs no such care, as it compares equal to 0.
  for (float y : BulletYaws()) yaws.push_back(std::round(y) == -180 ? 180 : std::round(y));
  std::sort(yaws.begin(), yaws.end());
  EXPECT_EQ(yaws, (std::vector<float>{-90, 0, 90, 180}));
}

// Copies handed over early still fly with the finished shot's values.
TEST_F(FireTest, ExtraBulletsCarryTheFinishedShotsDamage) {
  // Added before the damage modifier on purpose: the side bullets are asked for while the shot
  // still has its old damage, which is the case under test.
  controller_->AddModifier(std::make_shared<qv::SideShotModifier>());
  auto damage = std::make_shared<qv::DamageModifier>();
  controller_->AddModifier(damage);
  controller_->baseProjectile.damage = 100;
  controller_->links.ApplyDieHard = [](int& d) { d += 1; };
  controller_->currentReloadTime = 0;
  Shoot();
  ASSERT_EQ(ActiveBullets(), 3);
  // 100 gains 10 from one level of the damage modifier and 1 from the ApplyDieHard link, which
  // makes 111 for the shot and both side bullets.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ActiveBullet(i)->projectile.damage, 111);
}

// ---- modifiers ---------------------------------------------------------------

TEST_F(FireTest, TheSameModifierTwiceIsOneModifierAtLevelTwo) {
  controller_->baseProjectile.damage = 100;
  auto first = std::make_shared<qv::DamageModifier>();
  controller_->AddModifier(first);
  // A different object of the same class. It is merged into the first one's entry, so the level
  // must be read from the first object.
  controller_->AddModifier(std::make_shared<qv::DamageModifier>());
  ASSERT_EQ(controller_->modifiers.size(), 1u);
  EXPECT_EQ(controller_->modifiers[0].second.get(), first.get()) << "the first object stays";
  EXPECT_EQ(first->Level(), 2);
  // Each level adds a tenth of the base: 100 + 10 + 10 = 120. Compounding the levels would give
  // 121.
  EXPECT_EQ(controller_->GetCurrentDamage(), 120);
}

TEST_F(FireTest, SimpleModifiersChangeTheShotByLevel) {
  struct Case {
    const char* what;
    std::shared_ptr<qv::Modifier> modifier;
    int level;
    std::function<bool(const qv::Projectile&)> holds;
  };
  auto bounce = std::make_shared<qv::BounceModifier>();
  auto pierce = std::make_shared<qv::PiercingModifier>();
  pierce->piercesPerLevel = 2;
  auto ricochet = std::make_shared<qv::RicochetModifier>();
  auto crit = std::make_shared<qv::CriticalChanceModifier>();
  auto critDamage = std::make_shared<qv::CriticalDamageModifier>();
  auto knock = std::make_shared<qv::KnockbackModifier>();
  // In the rows named "adds" the expected number includes what baseProjectile starts with, so a
  // changed default there moves it. In the replacing rows the level alone decides: two levels of
  // piercing at 2 each give 4.
  const Case cases[] = {
      {"bounces replace", bounce, 3, [](const qv::Projectile& p) { return p.bounces == 3; }},
      {"piercing replaces", pierce, 2, [](const qv::Projectile& p) { return p.piercing == 4; }},
      {"ricochet and its range", ricochet, 2,
       [](const qv::Projectile& p) { return p.ricochet == 2 && p.ricochetRange == 200; }},
      {"crit chance adds", crit, 2,
       [](const qv::Projectile& p) { return std::fabs(p.critChance - 0.3f) < 1e-6f; }},
      {"crit multiplier adds", critDamage, 1,
       [](const qv::Projectile& p) { return std::fabs(p.critMultiplier - 3) < 1e-6f; }},
      {"knock-back adds", knock, 3,
       [](const qv::Projectile& p) { return std::fabs(p.knockBack - 1.3f) < 1e-6f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controller_->Reset();
    for (int i = 0; i < c.level; ++i) controller_->AddModifier(c.modifier);
    // Works on a copy, as ProcessPlayerProjectile changes the shot it is given. No bullet is
    // fired, so neither reload nor pools play a part.
    qv::Projectile shot = controller_->baseProjectile;
    controller_->ProcessPlayerProjectile(shot, false);
    EXPECT_TRUE(c.holds(shot));
  }
}

TEST_F(FireTest, FireRateGainsTheSameShareAtEveryLevel) {
  auto rate = std::make_shared<qv::FirerateModifier>();
  rate->PercentagePerLevel = 20;
  for (int i = 0; i < 3; ++i) controller_->AddModifier(rate);
  EXPECT_EQ(rate->Level(), 3);
  controller_->fireRate = 1;
  controller_->currentReloadTime = 0;
  Shoot();
  // The gain stays at 20 percent although the level is 3: 1 / 1.2 = 0.833. Gains that added up by
  // level would give 1 / 1.6 = 0.625.
  EXPECT_NEAR(controller_->currentReloadTime, 1 / 1.2f, 1e-5f);
}

TEST_F(FireTest, ShotgunSpreadsEveryThirdShotOfAFloor) {
  auto shotgun = std::make_shared<qv::ShotgunModifier>();
  shotgun->type = qv::ProcType::Shots;
  shotgun->shots = 3;
  controller_->AddModifier(shotgun);
  std::vector<int> bullets;
  for (int shot = 1; shot <= 7; ++shot) {
    // Shot 4 has already counted one towards the next spread. The new floor clears that, so the
    // spread comes at shot 7; without it shot 6 would be the third.
    if (shot == 5) controller_->OnLevelStart();  // a new floor counts again
    // Empties the pools before each shot, so that every entry is the count of one shot and not a
    // running total.
    controller_->ClearPools();
    controller_->currentReloadTime = 0;
    Shoot();
    bullets.push_back(ActiveBullets());
  }
  // 3 pairs besides the shot on the third shot of each floor.
  EXPECT_EQ(bullets, (std::vector<int>{1, 1, 7, 1, 1, 1, 7}));
}

TEST_F(FireTest, InstaKillSparesBossesAndNeverActsOnACountThatCannotGrow) {
  auto insta = std::make_shared<qv::InstaKillModifier>();
  // One hit on each enemy is expected to be enough, so the outcome does not hang on luck.
  insta->occurence = 1;
  controller_->AddModifier(insta);
  FakeEnemy* grunt = Enemy("grunt", {0, 0, 5});
  FakeEnemy* boss = Enemy("boss", {2, 0, 5});
  boss->boss = true;
  FakeTreeEnemy* tree = TreeEnemy("tree", {4, 0, 5});
  controller_->EnemyHit(grunt);
  controller_->EnemyHit(boss);
  controller_->EnemyHit(tree);
  EXPECT_EQ(grunt->health, 0);
  EXPECT_EQ(boss->health, 100);
  // A behaviour-tree enemy gets its full health of 100 as one critical Damage through the
  // contract, while the classic enemy's health is set to 0.
  ASSERT_EQ(tree->taken.size(), 1u);
  EXPECT_EQ(tree->taken[0].amount, 100);
  EXPECT_TRUE(tree->taken[0].isCritical);

  FakeEnemy* other = Enemy("other", {0, 0, 8});
  insta->type = qv::ProcType::Shots;
  insta->shots = 2;
  // Five hits are more than the two shots asked for, yet nothing may happen: EnemyHit does not
  // advance shotsTaken, so the count stays at 0 and the kill never comes due.
  for (int i = 0; i < 5; ++i) controller_->EnemyHit(other);
  EXPECT_EQ(other->health, 100);
  EXPECT_EQ(insta->shotsTaken, 0);
}

TEST_F(FireTest, IceShotSlowsEveryEnemyItHits) {
  auto ice = std::make_shared<qv::IceShotModifier>();
  controller_->AddModifier(ice);
  // The second one merges into the first, so the slow is checked at level two.
  controller_->AddModifier(std::make_shared<qv::IceShotModifier>());
  FakeEnemy* grunt = Enemy("grunt", {0, 0, 5});
  controller_->EnemyHit(grunt);
  EXPECT_TRUE(grunt->isSlowedDown);
}

// ---- time scales, Overdrive and the end of a run ----------------------------------

TEST_F(FireTest, SlowedEnemyShotsStackAndNeverReachZero) {
  controller_->UpgradeSlowDown(0.2f, 0.1f);
  controller_->UpgradeSlowDown(0.2f, 0.1f);
  // The first call takes the first amount and a repeat takes the second: 1 - 0.2 - 0.1 = 0.7.
  // Using 0.2 twice would leave 0.6.
  EXPECT_NEAR(controller_->enemyTimeScale, 0.7f, 1e-6f);
  // Twenty more steps of 0.1 would lead to -1.3, so the scale has to stop at the minimum, with a
  // message in the log.
  for (int i = 0; i < 20; ++i) controller_->UpgradeSlowDown(0.2f, 0.1f);
  EXPECT_FLOAT_EQ(controller_->enemyTimeScale, qv::ProjectileController::kMinEnemyTimeScale);
  EXPECT_TRUE(log_.Contains("Enemy shots would slow to"));
  // A bullet activated after the upgrades takes the slowed scale with it.
  qv::BulletBase* shot = enemyPool_->ActivateAtPosition({0, 0, 0});
  EXPECT_FLOAT_EQ(shot->timeScale, qv::ProjectileController::kMinEnemyTimeScale);
}

TEST_F(FireTest, OverdriveDoublesDamageAndRateForItsDurationThenCoolsDown) {
  int on = 0, off = 0;
  controller_->links.OnOverdriveActivate = [&] { ++on; };
  controller_->links.OnOverdriveDeactivate = [&] { ++off; };
  qv::OverdriveSettings settings;
  // Makes the next enemy death start Overdrive for certain. The duration and cooldown keep their
  // defaults, which the waits of 10.1 s and 20.1 s below rely on.
  settings.chance = 1;
  controller_->GainOverdrive(settings);
  controller_->baseProjectile.damage = 15;
  controller_->OnEnemyDeath(nullptr);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(controller_->GetCurrentDamage(), 30);
  controller_->currentReloadTime = 0;
  Shoot();
  // The doubled rate halves the interval of 1 s.
  EXPECT_FLOAT_EQ(controller_->currentReloadTime, 0.5f);
  controller_->OnEnemyDeath(nullptr);
  EXPECT_EQ(on, 1) << "no second period while one runs";
  // Stepping alone runs the period out; no call to ReloadUpdate is needed.
  StepSecondsOf(10.1f);
  EXPECT_EQ(off, 1);
  EXPECT_EQ(controller_->GetCurrentDamage(), 15);
  controller_->OnEnemyDeath(nullptr);
  EXPECT_EQ(on, 1) << "cooling down";
  StepSecondsOf(20.1f);
  controller_->OnEnemyDeath(nullptr);
  EXPECT_EQ(on, 2);
}

TEST_F(FireTest, OverdriveTellsNoHeroOnceTheHeroIsGone) {
  int calls = 0;
  controller_->links.OnOverdriveActivate = [&] { ++calls; };
  controller_->links.OnOverdriveDeactivate = [&] { ++calls; };
  qv::OverdriveSettings settings;
  settings.chance = 1;
  controller_->GainOverdrive(settings);
  controller_->OnEnemyDeath(nullptr);
  ASSERT_EQ(calls, 1);
  // From here on links.Hero returns null. Reset must still put the multiplier back to 1, but may
  // not call the deactivate link.
  hero_ = nullptr;  // the run ended: the hero was destroyed
  controller_->Reset();
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(controller_->overdriveMultiplier, 1);
}

TEST_F(FireTest, ARunEndLeavesNoModifiersNoOverdriveAndPlainTimeScales) {
  controller_->AddModifier(std::make_shared<qv::DamageModifier>());
  controller_->UpgradeSlowDown(0.3f, 0.1f);
  qv::OverdriveSettings settings;
  settings.chance = 1;
  controller_->GainOverdrive(settings);
  controller_->OnEnemyDeath(nullptr);
  controller_->currentReloadTime = 0;
  // Leaves a bullet in flight, so that Reset has one to remove.
  Shoot();
  controller_->Reset();
  EXPECT_TRUE(controller_->modifiers.empty());
  EXPECT_FALSE(controller_->overdriveSettings);
  EXPECT_FLOAT_EQ(controller_->overdriveMultiplier, 1);
  EXPECT_FLOAT_EQ(controller_->enemyTimeScale, 1);
  EXPECT_FLOAT_EQ(controller_->playerTimeScale, 1);
  EXPECT_EQ(ActiveBullets(), 0);
  auto again = std::make_shared<qv::DamageModifier>();
  controller_->AddModifier(again);
  // With the old modifier gone there is nothing to merge into, so the new object starts at level
  // 1.
  EXPECT_EQ(again->Level(), 1);
}

TEST_F(FireTest, ATemplateWithoutAPoolIsLoggedAndTheOtherBulletsStillFly) {
  controller_->AddModifier(std::make_shared<qv::SideShotModifier>());
  // Made without a call to Pool, so no pool in the controller's list has it as its prefab.
  qv::PlayerBullet* stray = BulletTemplate<qv::PlayerBullet>("Stray");
  qv::Projectile shot = controller_->CreateNewBaseProjectile({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(controller_->FireProjectile(stray, shot, nullptr), nullptr);
  EXPECT_TRUE(log_.Contains("Failed to fire projectile: No Valid pool for Stray! "));
  // A bullet that lost its pool stays where it is.
  qv::BulletBase* b = playerPool_->ActivateAtPosition({0, 0, 0});
  controller_->RemoveProjectile(b);
  EXPECT_TRUE(log_.Contains("Unable to deactivate PlayerBullet: No pool assigned."));
  // The count of one is the bullet activated just above, so the failed shot put nothing into the
  // hero's pool either.
  EXPECT_EQ(playerPool_->ActiveCount(), 1);
}

}  // namespace
}  // namespace firetest
