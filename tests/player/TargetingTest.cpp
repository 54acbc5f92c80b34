// The hero's aim: the nearest enemy it can see, else the nearest
// destructible it can see, within the range when the range rule is on; the
// stop-to-shoot rule; the target marker.
#include <gtest/gtest.h>

#include "FireFixture.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyController.h"
#include "platform/physics/BoxCollider.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "player/PlayerTargeting.h"
#include "run/DestructibleWallScript.h"
#include "run/LevelController.h"
#include "run/ObstacleController.h"

namespace firetest {
namespace {

using platform::Vector3;

// Builds a small scene round a hero near the origin and checks whom it aims at and whether it
// fires. SetUp joins the parts by links: the hero's search for enemies goes to registry_, the
// crates sit in a list on obstacles_, and the range rule is read from the hub's settings. A case
// places enemies, crates and walls, then calls Aim(), which runs the choice once and may also fire
// a shot. Enemies have to pass through Register before the search can return them, and a frame
// should pass after colliders are placed or moved.
class TargetingTest : public FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    // The level is here to hold the obstacle controller and the two range links; it stays
    // disabled.
    level_ = scene().CreateGameObject("Level")->AddComponent<qv::LevelController>();
    level_->SetEnabled(false);
    obstacles_ = scene().CreateGameObject("Obstacles")->AddComponent<qv::ObstacleController>();
    obstacles_->gameController = hub_;
    level_->obstacleController.Reset(obstacles_);
    // Both links read the settings at the moment of the call, so a case may change haveRange after
    // SetUp and the next Aim() follows it.
    level_->links.HeroHaveRange = [this] { return hub_->gameSettings->playerSettings->haveRange; };
    level_->links.HeroRange = [this] { return hub_->gameSettings->playerSettings->playerRange; };
    hub_->levelController.Set(level_);
    registry_ = scene().CreateGameObject("Enemies")->AddComponent<qv::EnemyController>();
    registry_->gameController = hub_;
    // The hero's controller does not know the registry itself; this link is its way to the
    // registered enemies.
    controller_->links.GetClosestEnemy = [this](Vector3 at) { return registry_->GetClosestEnemy(at); };

    players_ = scene().CreateGameObject("Players")->AddComponent<qv::PlayerController>();
    marker_ = scene().CreateGameObject("Marker")->AddComponent<qv::PlayerTargeting>();
    // Ring and arrow are children of the marker, so the marker case can check their size and
    // height in local coordinates, apart from where the marker stands. Both are linked before
    // Initialize runs.
    platform::GameObject* ring = scene().CreateGameObject("Ring", marker_->transform());
    platform::GameObject* arrow = scene().CreateGameObject("Arrow", marker_->transform());
    marker_->ringTransform.Reset(&ring->transform());
    marker_->arrowTransform.Reset(&arrow->transform());
    marker_->Initialize(hub_);
    players_->playerTargeting.Reset(marker_);

    platform::GameObject* heroObject = scene().CreateGameObject("HeroBody");
    // Enemies, crates and walls in these cases stand at the same height of 0.5, so height drops
    // out of the distances: an enemy at z = 10 is 10 away.
    heroObject->transform().SetPosition({0, 0.5f, 0});
    player_ = heroObject->AddComponent<qv::PlayerInstance>();
    player_->gameController = hub_;
    player_->playerController.Reset(players_);
    player_->joystick.Reset(scene().CreateGameObject("Stick")->AddComponent<qv::JoyStick>());
  }
  // Makes an enemy with a box collider on layer 12. The scene owns it, and it is no candidate for
  // the aim until Register has taken it.
  qv::Enemy* Foe(const char* name, Vector3 at) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(12);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
    auto* enemy = go->AddComponent<qv::Enemy>();
    enemy->useRagdoll = false;
    return enemy;
  }
  // Hands the enemies to the registry, marks them alive by hand, then lets one frame pass. The
  // alive mark comes after SetupEnemies so that it is the value the following aim sees.
  void Register(const std::vector<qv::EnemyBase*>& enemies) {
    registry_->SetupEnemies(enemies, false);
    for (qv::EnemyBase* e : enemies) e->alive = true;
    Step();
  }
  // Makes a crate on layer 27 and puts it straight into the floor's list of destructibles, so it
  // needs no Register. It does not step; a caller that needs a frame has to take it.
  qv::DestructibleWallScript* Crate(const char* name, Vector3 at) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(27);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
    auto* wall = go->AddComponent<qv::DestructibleWallScript>();
    wall->health = 50;
    obstacles_->curFloorDestructibles.push_back(wall);
    return wall;
  }
  // Makes a blocking box on layer 10. The size is the full width of the box on each axis, and the
  // closing step gives the scene a frame with the wall in it before the next sight test.
  platform::GameObject* Wall(Vector3 at, Vector3 size) {
    platform::GameObject* go = scene().CreateGameObject("Wall");
    go->SetLayer(10);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize(size);
    Step();
    return go;
  }
  // Runs one round of target choice and returns the result, or null when nothing can be aimed at.
  // The same call fires when the reload is over, so cases that count bullets set currentReloadTime
  // to 0 first.
  qv::ITargetable* Aim() {
    player_->UpdateAttackTarget();
    return player_->currentTarget;
  }

  qv::LevelController* level_ = nullptr;
  qv::ObstacleController* obstacles_ = nullptr;
  qv::EnemyController* registry_ = nullptr;
  qv::PlayerController* players_ = nullptr;
  qv::PlayerTargeting* marker_ = nullptr;
  qv::PlayerInstance* player_ = nullptr;
};

TEST_F(TargetingTest, TheNearestVisibleEnemyWinsAndWallsHideEnemiesButNotCrates) {
  qv::Enemy* near = Foe("Near", {0, 0.5f, 4});
  qv::Enemy* side = Foe("Side", {6, 0.5f, 0});
  // Near is 4 away and Side is 6 away. The farther one is registered first, so a search that
  // merely took the first entry would fail.
  Register({side, near});
  qv::DestructibleWallScript* crate = Crate("Crate", {-2, 0.5f, 0});
  // With no reload time left, the aim below must also produce the shot that is counted.
  controller_->currentReloadTime = 0;
  EXPECT_EQ(Aim(), near) << "enemies win over a nearer crate";
  EXPECT_EQ(ActiveBullets(), 1) << "and the hero fires at it";

  // The wall spans x from -1.5 to 1.5 and z from 1.75 to 2.25. It cuts the line to Near at z = 4
  // and leaves the lines along the x axis to Side and to the crate open.
  platform::GameObject* wall = Wall({0, 0.5f, 2}, {3, 3, 0.5f});
  EXPECT_EQ(Aim(), side) << "the nearest is behind a wall: the farther visible one";

  // The side enemy's only collider moves to a child: the sight test hits the child.
  scene().Destroy(side->gameObject()->GetComponent<platform::BoxCollider>());
  // The object that the sight line meets is now the child and no longer the one that carries the
  // enemy, so Side counts as unseen although nothing stands in between.
  platform::GameObject* body = scene().CreateGameObject("Body", side->transform());
  body->SetLayer(12);
  body->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
  Step();
  EXPECT_EQ(Aim(), crate) << "no enemy is seen: the nearest visible crate";
  EXPECT_EQ(marker_->StoredTarget(), crate);

  // A crate behind a wall is not aimed at either.
  (void)wall;
  // This second wall covers x from -1.25 to -0.75, between the hero at 0 and the crate's near face
  // at -1.5.
  Wall({-1, 0.5f, 0}, {0.5f, 3, 3});
  EXPECT_EQ(Aim(), nullptr);
  // Losing the last target has to reach the marker too: it drops its stored target and switches
  // its object off.
  EXPECT_EQ(marker_->StoredTarget(), nullptr);
  EXPECT_FALSE(marker_->gameObject()->activeSelf());
}

TEST_F(TargetingTest, TheRangeRuleAdmitsTenAndNotTenPointZeroOne) {
  qv::Enemy* foe = Foe("Foe", {0, 0.5f, 10});
  Register({foe});
  // A reference into the live settings, so the changes in the loop reach the range links made in
  // SetUp.
  qv::PlayerInstanceSettings& player = hub_->gameSettings->playerSettings;
  struct Case {
    bool haveRange;
    float distance;
    bool chosen;
  };
  // The first row shows that distance does not matter with the rule off. The other two pin the
  // limit: a target at exactly 10 is still admitted and one at 10.01 is not. playerRange is left
  // as the fixture has it, and the rows depend on it.
  const Case cases[] = {{false, 30, true}, {true, 10, true}, {true, 10.01f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.haveRange << " " << c.distance);
    player.haveRange = c.haveRange;
    foe->transform()->SetPosition({0, 0.5f, c.distance});
    // The enemy has just been moved, so a frame passes before the hero looks for it.
    Step();
    EXPECT_EQ(Aim() == foe, c.chosen);
  }
}

TEST_F(TargetingTest, StopToShootFiresOnlyBelowTheMinimumStickSpeed) {
  qv::Enemy* foe = Foe("Foe", {0, 0.5f, 5});
  Register({foe});
  hub_->gameSettings->stopToShootSettings->enabled = true;
  hub_->gameSettings->stopToShootSettings->minSpeed = 0.1f;
  struct Case {
    float stick;
    bool shoots;
  };
  // The limit itself already counts as moving: 0.1 against a minimum of 0.1 holds fire, while
  // 0.0999 and a resting stick shoot.
  for (const Case& c : {Case{0.1f, false}, Case{0.0999f, true}, Case{0, true}}) {
    SCOPED_TRACE(c.stick);
    // Clearing the pools removes the previous row's bullet from the count, and the zero reload
    // leaves the stick as the one thing that decides.
    controller_->ClearPools();
    controller_->currentReloadTime = 0;
    player_->joystick->direction = {0, c.stick};
    EXPECT_EQ(Aim(), foe) << "the target is chosen either way";
    EXPECT_EQ(ActiveBullets(), c.shoots ? 1 : 0);
  }
  hub_->gameSettings->stopToShootSettings->enabled = false;
  controller_->ClearPools();
  controller_->currentReloadTime = 0;
  player_->joystick->direction = {0, 1};
  Aim();
  EXPECT_EQ(ActiveBullets(), 1) << "without the rule the hero shoots while moving";
}

TEST_F(TargetingTest, WithoutATargetTheReloadKeepsCountingAndTheFirstShotComesAtOnce) {
  // The hero starts with part of a reload left and no enemy in the scene. If the reload waited for
  // a target, the last count below would be 0 instead of 1.
  controller_->currentReloadTime = 0.4f;
  for (int i = 0; i < 60; ++i) {
    Step();
    player_->Update();
  }
  EXPECT_EQ(ActiveBullets(), 0);
  // The timer may run past zero, so the check asks for zero or less.
  EXPECT_LE(controller_->currentReloadTime, 0);
  qv::Enemy* foe = Foe("Foe", {0, 0.5f, 5});
  Register({foe});
  player_->Update();
  EXPECT_EQ(ActiveBullets(), 1);
}

TEST_F(TargetingTest, TheMarkerRingsTheTargetAndForgetsItWhenItIsGone) {
  qv::Enemy* foe = Foe("Foe", {3, 0.5f, 5});
  foe->ringSize = 2;
  foe->targetHeight = 5;
  Register({foe});
  Aim();
  ASSERT_TRUE(marker_->gameObject()->activeSelf());
  // The ring is scaled to twice ringSize on each axis, 2 giving 4, and the arrow sits at
  // targetHeight above the marker.
  EXPECT_EQ(marker_->ringTransform->localScale(), (Vector3{4, 4, 4}));
  EXPECT_EQ(marker_->arrowTransform->localPosition(), (Vector3{0, 5, 0}));
  Step();
  // The marker takes the target's x and z and puts y at 0, although the target itself stands at
  // 0.5. It is checked after a step because the marker follows its target frame by frame.
  EXPECT_EQ(marker_->transform()->position(), (Vector3{3, 0, 5})) << "on the floor under the target";
  // The object stays in the scene; clearing alive is enough for the marker to let go on the next
  // frame.
  foe->alive = false;
  Step();
  EXPECT_FALSE(marker_->gameObject()->activeSelf());
}

TEST_F(TargetingTest, TheHeroTakesShotsAndItsPermanentUpgradesReachThePipeline) {
  player_->SetHealth(100, 100);
  player_->lastSurvivalTime = player_->localNow() + std::chrono::hours(1);  // no barely-survive save
  qv::BulletBase* shot = enemyPool_->ActivateAtPosition({0, 0, 0});
  shot->owner.Reset(controller_);  // any component stands for the shooter
  qv::Projectile projectile;
  projectile.damage = 30;
  // A critical chance of 0 makes the first hit exact: 100 - 30 = 70.
  projectile.critChance = 0;
  player_->ReceiveHitProjectile(shot, projectile);
  EXPECT_EQ(player_->health, 70);
  // The record keeps a copy of the shot's data, safe after the bullet is pooled.
  ASSERT_TRUE(player_->_lastHit.projectile.has_value());
  EXPECT_EQ(player_->_lastHit.projectile->damage, projectile.damage);
  EXPECT_EQ(player_->_lastHit.projectile->direction, projectile.direction);
  // The record names the object of the shot's owner, not the bullet.
  EXPECT_EQ(player_->_lastHitObject.get(), controller_->gameObject());
  // Cleared by hand so that the first hit's cooldown cannot hold off the second.
  player_->currentHitCooldown = 0;
  projectile.critChance = 1;  // 30 + floor(2 x 30)
  player_->ReceiveHitProjectile(shot, projectile);
  // The critical hit does 30 + 60 = 90 against 70 health left, and health stops at 0 instead of
  // going to -20.
  EXPECT_EQ(player_->health, 0);
  EXPECT_EQ(player_->GetCauseOfDeath(), "Projectiles");

  controller_->intialFireRate = 2;
  // The last argument is the upgrade's value. For type 1 it becomes the base damage as it stands,
  // 25; for type 2 it is a percentage of the initial fire rate, so 2 x 150 / 100 = 3.
  player_->ProcessUpgrade(static_cast<qv::PermanentUpgradeType>(1), 1, 25);
  player_->ProcessUpgrade(static_cast<qv::PermanentUpgradeType>(2), 1, 150);
  EXPECT_EQ(controller_->baseProjectile.damage, 25);
  EXPECT_FLOAT_EQ(controller_->fireRate, 3);
}

}  // namespace
}  // namespace firetest
