// Destructible walls, decorations, the wall the hero aims at, and the hazard
// tiles: damage scaling, lava, spikes and the proximity mine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/CoreFixtures.h"
#include "core/GameController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "run/DamageTileBase.h"
#include "run/DecorationSpawner.h"
#include "run/DestructibleWallScript.h"
#include "run/LevelController.h"
#include "run/ObstacleController.h"
#include "run/ProximityMineTrap.h"
#include "run/SpikeTile.h"
#include "run/WaterSettings.h"

namespace {

using platform::Vector3;

// Builds a hub, a level controller and an obstacle controller in one scene and fills the level's
// links with lambdas that write to the fixture's counters and vectors. A test places walls or
// tiles, advances frames with Step and reads those records, so no real hero, health bar or
// floating text is needed.
class Obstacles : public coretest::CoreSceneTest {
 protected:
  void SetUp() override {
    CoreSceneTest::SetUp();
    LoadCore();
    // A fixed seed makes the random draws, such as which pieces stay and how many decorations
    // appear, the same on repeated runs.
    platform::Random::InitState(11);
    auto* hubObject = scene().CreateGameObject("GameController");
    store_ = hubObject->AddComponent<coretest::MemoryStore>();
    hub_ = hubObject->AddComponent<qv::GameController>();
    hub_->saveGame = store_;
    hub_->preferences = store_;
    level_ = scene().CreateGameObject("LevelController")->AddComponent<qv::LevelController>();
    obstacles_ = scene().CreateGameObject("Obstacles")->AddComponent<qv::ObstacleController>();
    level_->obstacleController.Reset(obstacles_);
    hub_->levelController.Set(level_);
    auto& links = level_->links;
    // The pre-increment hands out 1 for the first bar, so the value returned and the count agree.
    links.TakeHealthBar = [this](platform::Transform*, float, float) { return ++barsTaken_; };
    links.ReturnHealthBar = [this](int) { ++barsReturned_; };
    links.ShowWorldText = [this](const std::string& text, platform::Color, platform::Transform*) {
      texts_.push_back(text);
    };
    // A collider counts as the hero by identity, not by layer. The null test covers calls that
    // come before heroHit_ is assigned.
    links.HeroOfCollider = [this](platform::Collider& c) -> qv::HeroRef {
      return heroHit_ && &c == heroHit_ ? heroHit_ : nullptr;
    };
    // The position is read at call time, so a later PutHeroAt is seen. It dereferences heroHit_,
    // so the collider must exist before the first Step.
    links.HeroPosition = [this] { return std::optional<Vector3>(heroHit_->transform()->position()); };
    // Plain damage and explosion damage go to separate vectors, which lets a test tell by which
    // link a hazard hurt the hero.
    links.DoDamage = [this](qv::HeroRef, platform::Component*, Vector3, int damage) {
      hits_.push_back(damage);
    };
    links.ReceiveExplosionHit = [this](qv::HeroRef, platform::Component*, int damage) {
      explosions_.push_back(damage);
    };
    // The hero's hit collider on layer 13.
    auto* hero = scene().CreateGameObject("HeroHit");
    hero->SetLayer(13);
    heroHit_ = hero->AddComponent<platform::BoxCollider>();
    // Parks the hero far from the walls and tiles near the origin, so a hazard can't reach it
    // until a test moves it.
    hero->transform().SetPosition({100, 0, 100});
    Step();  // the hub's start
  }
  void TearDown() override {
    // The time scale is global. A test that stops while paused would otherwise freeze the ones
    // after it.
    platform::Time::SetTimeScale(1);
    CoreSceneTest::TearDown();
  }

  // Makes a wall 2 units wide on layer 27 and initializes it by hand with the hub. With a piece
  // count above zero it also gets the broken-wall template, which is built once per test: later
  // calls share it, and a different count has no effect on it.
  qv::DestructibleWallScript* Wall(Vector3 at, int pieces = 0) {
    auto* go = scene().CreateGameObject("Wall");
    go->SetLayer(27);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 2});
    auto* wall = go->AddComponent<qv::DestructibleWallScript>();
    wall->Initialize(hub_);
    if (pieces > 0) {
      if (!cells_) {
        cells_ = templates_.CreateGameObject("Cells");
        for (int i = 0; i < pieces; ++i) {
          auto* piece = templates_.CreateGameObject("Piece", &cells_->transform());
          // The pieces lie in columns 0.3 apart that repeat after five. Piece 7 lands at 2 * 0.3 =
          // 0.6, the same place as piece 2.
          piece->transform().SetLocalPosition({static_cast<float>(i % 5) * 0.3f, 1, 0});
          piece->AddComponent<platform::Rigidbody>();
          piece->AddComponent<platform::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        }
      }
      wall->wallCells.Reset(cells_);
    }
    return wall;
  }
  // A blocker on layer 10 without a wall script, 4 wide and 0.5 deep, so it fully covers a wall
  // standing straight behind it.
  platform::GameObject* SolidWall(Vector3 at) {
    auto* go = scene().CreateGameObject("Solid");
    go->SetLayer(10);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>()->SetSize({4, 2, 0.5f});
    return go;
  }
  // The step runs the scene with the new position. It also uses up one frame, which counts in
  // tests that measure time in frames.
  void PutHeroAt(Vector3 at) {
    heroHit_->transform()->SetPosition(at);
    Step();
  }

  // Templates live in a scene of their own, so a search of the main scene finds just the spawned
  // copies.
  platform::Scene templates_{"templates"};
  coretest::MemoryStore* store_ = nullptr;
  qv::GameController* hub_ = nullptr;
  qv::LevelController* level_ = nullptr;
  qv::ObstacleController* obstacles_ = nullptr;
  platform::GameObject* cells_ = nullptr;
  platform::BoxCollider* heroHit_ = nullptr;
  int barsTaken_ = 0, barsReturned_ = 0;
  std::vector<std::string> texts_;
  std::vector<int> hits_, explosions_;
};

// Follows the health from 100 to 70 to 0. The bar is taken on the first hit and given back on the
// explosion, and maxHealth has to stay at 100 on the second hit instead of being taken again from
// the remaining 70.
TEST_F(Obstacles, AHitOf30ThenOf70) {
  qv::DestructibleWallScript* wall = Wall({0, 0, 5});
  obstacles_->RegisterDestructibleWall(wall);
  wall->DamageWall(30);
  EXPECT_EQ(texts_, std::vector<std::string>{"-30"});
  EXPECT_EQ(wall->health, 70);
  EXPECT_EQ(wall->maxHealth, 100);
  EXPECT_EQ(barsTaken_, 1);
  EXPECT_TRUE(wall->flashing());
  // Twelve frames at 60 a second are 0.2 s, by which time the flash is over.
  Step(12);
  EXPECT_FALSE(wall->flashing());
  wall->DamageWall(70);
  EXPECT_EQ(barsTaken_, 1) << "one health bar from the first hit on";
  EXPECT_EQ(wall->maxHealth, 100);
  EXPECT_TRUE(wall->exploded());
  EXPECT_FALSE(wall->gameObject()->activeSelf());
  EXPECT_EQ(barsReturned_, 1);
  EXPECT_TRUE(obstacles_->DestructiblesCleared());

  qv::DestructibleWallScript* other = Wall({4, 0, 5});
  other->health = 40;
  // The kill deals exactly the health that is left, so the text reads -40 and not -100.
  other->InstaKill();
  EXPECT_EQ(texts_.back(), "-40");
  EXPECT_TRUE(other->exploded());
}

// The 150 already takes the wall below zero, so the 80 meets a wall that has exploded. If it were
// handled again, the bar would be returned twice and there would be 20 pieces.
TEST_F(Obstacles, AWallExplodesOnceWhenTwoHitsLandInOneStep) {
  qv::DestructibleWallScript* wall = Wall({0, 0, 5}, 10);
  wall->chanceOfWallPersist = 1;  // every piece stays, so each copy is counted
  obstacles_->RegisterDestructibleWall(wall);
  wall->DamageWall(150);  // a bullet
  wall->DamageWall(80);   // an explosion in the same step
  EXPECT_EQ(barsReturned_, 1);
  int copies = 0;
  // Neither the wall nor the hero carries a Rigidbody here, so each body found is a spawned piece.
  for (auto* go : scene().FindObjectsOfType<platform::Rigidbody>()) copies += go != nullptr;
  EXPECT_EQ(copies, 10);
}

// Breaks 40 walls of 10 pieces for a sample of 400. The tolerance of 0.07 is about three standard
// deviations, as sqrt(0.3 * 0.7 / 400) is 0.023, and it accepts between 92 and 148 staying pieces.
TEST_F(Obstacles, AboutThreeOfTenPiecesStayAndTheRestVanish) {
  int stayed = 0, total = 0;
  for (int i = 0; i < 40; ++i) {
    // Walls 2 wide at a spacing of 3 leave a gap of 1 between neighbours.
    qv::DestructibleWallScript* wall = Wall({static_cast<float>(i) * 3, 0, 30}, 10);
    wall->InstaKill();
  }
  Step(174);  // 2.9 s
  const auto pieces = scene().FindObjectsOfType<platform::Rigidbody>();
  EXPECT_EQ(pieces.size(), 400u) << "none vanishes before 3 s";
  for (auto* body : pieces) {
    ++total;
    // At 2.9 s a piece that will stay is recognised by its reduced scale, while the others are
    // still near full size. The last check confirms this reading, because the number left must
    // equal this count.
    stayed += body->transform()->localScale().x < 0.9f;
  }
  EXPECT_NEAR(static_cast<double>(stayed) / total, 0.3, 0.07);
  // Brings the total to 210 frames, 3.5 s, which is past the 3.2 s at which the last shrink ends.
  Step(36);  // past 3 s, and the 0.2 s shrink
  EXPECT_EQ(static_cast<int>(scene().FindObjectsOfType<platform::Rigidbody>().size()), stayed);
}

// Asks for a target from a point 10 units in front of the wall. A layer 10 wall in between hides
// it, another destructible wall does not.
TEST_F(Obstacles, TheAimedWallIsNeverBehindASolidWall) {
  PutHeroAt({100, 0, 100});
  qv::DestructibleWallScript* behindSolid = Wall({0, 1, 10});
  SolidWall({0, 1, 5});
  Step();
  obstacles_->RegisterDestructibleWall(behindSolid);
  EXPECT_EQ(obstacles_->GetClosestTargetable({0, 1, 0}), nullptr);

  qv::DestructibleWallScript* behindDestructible = Wall({20, 1, 10});
  // Left unregistered so that it can't be the answer itself, and the query shows only whether it
  // blocks the view.
  Wall({20, 1, 5});  // in front, not registered
  Step();
  obstacles_->RegisterDestructibleWall(behindDestructible);
  EXPECT_EQ(obstacles_->GetClosestTargetable({20, 1, 0}), behindDestructible);

  // With a range the far wall is skipped.
  level_->links.HeroHaveRange = [] { return true; };
  // The far wall's centre is 10 away and its near face 9, so a range of 6 rules it out and 12 lets
  // it in.
  level_->links.HeroRange = [] { return 6.0f; };
  EXPECT_EQ(obstacles_->GetClosestTargetable({20, 1, 0}), nullptr);
  level_->links.HeroRange = [] { return 12.0f; };
  EXPECT_EQ(obstacles_->GetClosestTargetable({20, 1, 0}), behindDestructible);
}

TEST_F(Obstacles, DecorationsZeroToTwoAndASecondSpawnReplacesTheFirst) {
  auto* holder = scene().CreateGameObject("Holder");
  auto* spawner = holder->AddComponent<qv::DecorationSpawner>();
  spawner->decorationPrefabs.emplace_back(templates_.CreateGameObject("Flower"));
  std::set<std::size_t> counts;
  for (int i = 0; i < 200; ++i) {
    // Equal ends pin the chance at 1, and even then a spawn may give no decoration. The set must
    // end up holding 0, 1 and 2.
    spawner->SpawnRandomDecorations(qv::MinMaxFloat(1, 1));
    counts.insert(spawner->_currentDecorations.size());
    ASSERT_LE(spawner->_currentDecorations.size(), 2u);
  }
  EXPECT_EQ(counts, (std::set<std::size_t>{0, 1, 2}));
  // Destroyed objects may last until the end of the frame, so the children are counted after a
  // step. Leftovers of earlier spawns would make that count larger than the list.
  Step();
  EXPECT_EQ(static_cast<std::size_t>(holder->transform().childCount()),
            spawner->_currentDecorations.size());
  // A chance of 0 never decorates.
  for (int i = 0; i < 50; ++i) {
    spawner->SpawnRandomDecorations(qv::MinMaxFloat(0, 0));
    EXPECT_TRUE(spawner->_currentDecorations.empty());
  }
}

// ---- hazards ------------------------------------------------------------------

TEST(HazardDamage, ScaledByCurveAndWorldAndSafeWithNonNumbers) {
  testsupport::LogCapture log;
  // 10 * 1.5 * 1.2 = 18.
  EXPECT_EQ(qv::DamageTileBase::AdjustAttackDamage(10, 1.5f, 1.2f, nullptr), 18);
  EXPECT_EQ(qv::DamageTileBase::AdjustAttackDamage(10, 1, 1, nullptr), 10);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A factor that is not a finite number counts as 1 and logs an error. NaN leaves 10 * 1.2 = 12,
  // infinity leaves 10 * 1.5 = 15, which makes the two errors counted below.
  EXPECT_EQ(qv::DamageTileBase::AdjustAttackDamage(10, nan, 1.2f, nullptr), 12);
  EXPECT_EQ(qv::DamageTileBase::AdjustAttackDamage(10, 1.5f, inf, nullptr), 15);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 2);
  // 3e38 is still a finite float, but ten times that is beyond the float range and far beyond int.
  // The result is held at the largest int, since converting such a value directly is undefined.
  EXPECT_EQ(qv::DamageTileBase::AdjustAttackDamage(10, 3e38f, 1, nullptr), 2147483647);
}

// The curve gives 1.5 for level 2 alone while the current level is 3, so the tile has to ask for
// one level less. The damage becomes 10 * 1.5 = 15, stored back into the tile.
TEST_F(Obstacles, ATileScalesItsDamageOnceAtInitialisation) {
  level_->links.EnemyDamageAtLevel = [](int level) { return level == 2 ? 1.5f : 1.0f; };
  level_->currentLevel = 3;
  auto* tile = scene().CreateGameObject("Lava")->AddComponent<qv::LavaTile>();
  tile->tileDamage = 10;
  obstacles_->InitializeTiles({tile});
  EXPECT_EQ(tile->tileDamage, 15);
}

// Adds a maker for trigger tiles to the fixture. The tests call the trigger methods by hand, right
// after moving the hero, so the moment of entry is known to the frame.
class Hazards : public Obstacles {
 protected:
  template <class T>
  T* Tile(Vector3 at) {
    auto* go = scene().CreateGameObject("Tile");
    go->transform().SetPosition(at);
    auto* trigger = go->AddComponent<platform::BoxCollider>();
    trigger->SetSize({2, 1, 2});
    trigger->SetIsTrigger(true);
    T* tile = go->AddComponent<T>();
    // Set before InitializeTiles, which scales the stored value in place. A value assigned
    // afterwards would stay unscaled.
    tile->tileDamage = 10;
    obstacles_->InitializeTiles({tile});
    return tile;
  }
};

TEST_F(Hazards, LavaBurnsEveryCheckWhileTheHeroStaysAndNotWhilePaused) {
  auto* lava = Tile<qv::LavaTile>({0, 0, 0});
  PutHeroAt({0, 0, 0});
  lava->OnTriggerEnter(*heroHit_);
  EXPECT_EQ(hits_.size(), 1u) << "the entry hit";
  Step(60);  // 1 s
  EXPECT_EQ(hits_.size(), 1u + 5u) << "one per 0.2 s";
  // The next burn is due at 1.2 s, so two more frames add nothing.
  Step(2);
  EXPECT_EQ(hits_.size(), 6u);
  // The checks run on game time, so 120 frames at scale 0 bring no burn although the hero is still
  // on the tile.
  platform::Time::SetTimeScale(0);
  Step(120);
  EXPECT_EQ(hits_.size(), 6u);
  // Time runs again before the exit, so the quiet second that follows comes from leaving and not
  // from the pause.
  platform::Time::SetTimeScale(1);
  lava->OnTriggerExit(*heroHit_);
  Step(60);
  EXPECT_EQ(hits_.size(), 6u);
}

TEST_F(Hazards, SpikesStrikeOnlyAHeroWhoStays) {
  auto* spikes = Tile<qv::SpikeTile>({0, 0, 0});
  spikes->spikeDelay = 0.5f;
  spikes->spikeHang = 1.0f;
  PutHeroAt({0, 0, 0});
  spikes->OnTriggerEnter(*heroHit_);
  EXPECT_TRUE(spikes->isArmed());
  PutHeroAt({10, 0, 0});  // leaves before the strike
  spikes->OnTriggerExit(*heroHit_);
  // With the frame used by PutHeroAt, 41 frames or 0.68 s have passed since arming. That is beyond
  // the 0.5 s delay, so a strike would have shown by now.
  Step(40);
  EXPECT_TRUE(hits_.empty());
  // About 2 s after arming, past the delay plus the hang of 1.5 s, the tile is ready for another
  // entry.
  Step(80);  // the spikes go down again
  EXPECT_FALSE(spikes->isArmed());

  PutHeroAt({0, 0, 0});
  spikes->OnTriggerEnter(*heroHit_);
  Step(31);  // past the delay: struck when the spikes rise
  EXPECT_EQ(hits_.size(), 1u);
  Step(12);  // 0.2 s later, still showing
  EXPECT_EQ(hits_.size(), 2u);
}

// Takes the mine through both distances: inside the ping sphere of radius 5 it only pings, within
// 2 it explodes. Its damage arrives by the explosion link, unlike that of lava and spikes.
TEST_F(Hazards, TheMineExplodesOnceAsAnExplosion) {
  auto* go = scene().CreateGameObject("Mine");
  auto* sphere = go->AddComponent<platform::SphereCollider>();
  sphere->SetIsTrigger(true);
  auto* mine = go->AddComponent<qv::ProximityMineTrap>();
  mine->tileDamage = 25;
  // The collider is assigned before InitializeTiles because that call sets its radius to 5.
  mine->pingCollider.Reset(sphere);
  int pings = 0, returned = 0;
  auto* ping = scene().CreateGameObject("Ping");
  level_->links.TakeParticle = [&](int) { ++pings; return ping; };
  level_->links.ReturnParticle = [&](platform::GameObject*) { ++returned; };
  mine->pingParticle = 1;
  obstacles_->InitializeTiles({mine});
  EXPECT_FLOAT_EQ(sphere->radius(), 5);

  PutHeroAt({3, 0, 0});  // in the ping sphere, beyond 2
  mine->OnTriggerEnter(*heroHit_);
  Step(30);
  EXPECT_TRUE(mine->pinging());
  EXPECT_TRUE(explosions_.empty());
  mine->OnTriggerExit(*heroHit_);
  EXPECT_FALSE(mine->pinging());
  EXPECT_EQ(returned, 1);

  mine->OnTriggerEnter(*heroHit_);
  // The hero walks closer without a new trigger event, so the mine has to measure the distance
  // itself while it pings.
  PutHeroAt({1.5f, 0, 0});
  Step(2);
  EXPECT_EQ(explosions_, std::vector<int>{25});
  EXPECT_TRUE(mine->exploded());
  EXPECT_FALSE(go->activeSelf());
  EXPECT_TRUE(log_.Contains("BOOM"));
  // A direct call still reaches an inactive object, so this shows that the exploded state itself
  // blocks a second blast.
  mine->OnTriggerEnter(*heroHit_);
  Step(5);
  EXPECT_EQ(explosions_.size(), 1u);
  // Two entries took a ping. One was given back on the exit and the other by the explosion.
  EXPECT_EQ(pings, 2);
  EXPECT_EQ(returned, 2);
}

}  // namespace

namespace {

// The enemy is announced to the level 0.3 s after the crate's creation, long before it is
// released. On breaking it moves to the level parent at once, so it no longer hangs under the
// crate, and it wakes between 25 and 35 frames later.
TEST_F(Obstacles, ABrokenContainerReleasesItsEnemy) {
  int added = 0, initialised = 0;
  level_->links.OnlyAddEnemy = [&](platform::GameObject*) { ++added; };
  level_->links.OnlyInitializeEnemy = [&](platform::GameObject*) { ++initialised; };
  level_->levelParent.Reset(scene().CreateGameObject("Level"));
  auto* go = scene().CreateGameObject("Crate");
  auto* enemy = scene().CreateGameObject("Enemy", &go->transform());
  enemy->SetActive(false);
  auto* crate = go->AddComponent<qv::DestructibleEnemySpawner>();
  crate->containedEnemy.Reset(enemy);
  crate->Initialize(hub_);
  Step(17);  // about 0.28 s after its creation
  EXPECT_EQ(added, 0);
  Step(2);
  EXPECT_EQ(added, 1) << "in the active list from 0.3 s on";
  crate->InstaKill();
  EXPECT_EQ(enemy->transform().parent(), &level_->levelParent->transform());
  Step(25);
  EXPECT_FALSE(enemy->activeSelf());
  Step(10);
  EXPECT_TRUE(enemy->activeSelf());
  EXPECT_EQ(initialised, 1);
}

TEST_F(Obstacles, WaterSurfacesShareTheWorldsBlock) {
  qv::WaterSettings water;
  water.waterColor = platform::Color(0, 0, 1, 1);
  // The shared settings are static and point at a local here, so the end of the test clears them
  // before the local is gone.
  qv::WaterSettings::current().Reset(&water);
  std::vector<platform::MeshRenderer*> renderers;
  for (int i = 0; i < 2; ++i) {
    auto* go = scene().CreateGameObject("Water");
    renderers.push_back(go->AddComponent<platform::MeshRenderer>());
    go->AddComponent<qv::WaterPropertyGetter>()->meshRender.Reset(renderers.back());
  }
  Step();
  for (auto* r : renderers) {
    ASSERT_TRUE(r->HasPropertyBlock());
    EXPECT_EQ(r->propertyBlock().GetColor("_WaterColor"), water.waterColor);
  }
  water.waterColor = platform::Color(1, 0, 0, 1);
  // The block exists already, so this call leaves the blue in place although the colour field is
  // now red.
  water.SetupPropertyBlock();
  EXPECT_EQ(water.MaterialPropertyBlock().GetColor("_WaterColor"), platform::Color(0, 0, 1, 1))
      << "built once";
  qv::WaterSettings::current().Reset();
}

}  // namespace
