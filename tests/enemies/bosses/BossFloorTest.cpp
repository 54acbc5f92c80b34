// Each hand-coded boss on its own boss floor, built from the real level and
// content with the hub's settings and the hero's fire: the intro holds it and
// lets it go, it adds itself to the boss bar, it hurts the hero through its
// real attack paths, and it dies to the hero's shots; the floor then clears
// with exactly one end of the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/SettingsFile.h"
#include "enemies/EnemyController.h"
#include "enemies/NewBoss.h"
#include "enemies/bosses/BossSequence.h"
#include "enemies/bosses/GiantBatBoss.h"
#include "enemies/bosses/TitanBoss.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/scene/GameObject.h"
#include "platform/serial/Json.h"
#include "player/ParticleController.h"
#include "player/PlayerInstance.h"
#include "player/ProjectileController.h"
#include "run/LevelEntity.h"
#include "run/LevelLoader.h"
#include "run/LevelMetadata.h"
#include "run/NewWorldSettings.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class BossFloorTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::content::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content");
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    ASSERT_TRUE(platform::PhysicsLayerMatrix::LoadInto(engine(), platform::content::Path("settings/PhysicsLayers.json")));
    GameController::resourceBundle() =
        platform::AssetBundle::LoadFromFile(fs::path(GATERUN_SOURCE_DIR) / "content/bundle");
  }
  void TearDown() override {
    GameController::resourceBundle().reset();
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }

  // One world's floor built with the world's entities, the hub, the hero and its fire.
  void Build(const std::string& world, const std::string& reference) {
    catalogue_.SetName(world);
    const fs::path resources = fs::path(GATERUN_SOURCE_DIR) / "content/resources";
    for (const fs::path& dir : {resources / "Floors/Common", resources / ("Floors/" + world), resources / "Enemies",
                               resources / "Enemies/Bosses"}) {
      if (!fs::exists(dir)) continue;
      for (const auto& file : fs::directory_iterator(dir)) {
        if (!file.is_regular_file()) continue;
        const std::string path = fs::relative(file.path(), resources).replace_extension().generic_string();
        platform::GameObject* t = platform::Resources::LoadTemplate(path);
        ASSERT_NE(t, nullptr) << path;
        if (auto* entity = t->GetComponent<LevelEntity>()) catalogue_.entities.emplace_back(entity);
      }
    }
    loader_ = scene().CreateGameObject("LevelLoader")->AddComponent<LevelLoader>();
    loader_->OverrideContainer(scene().CreateGameObject("Level"));
    platform::serial::ReadContext ctx(reference);
    auto entry = LevelMetadata::Load(reference, ctx);
    ASSERT_TRUE(entry) << "is the level compiled?";
    catalogue_.taggedLevels = {entry};
    ASSERT_EQ(loader_->LoadNewLevel(catalogue_, 0, {}), entry);
    ASSERT_TRUE(loader_->lastBuildComplete);

    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    hub_ = hubObject->AddComponent<GameController>();
    hub_->SetEnabled(false);
    auto* settings = hubObject->AddComponent<GameSettings>();
    ASSERT_TRUE(ReadSettingsFile(*settings, "settings/GameSettings.json"));
    hub_->gameSettings.Reset(settings);
    auto* art = hubObject->AddComponent<ArtSettings>();
    ASSERT_TRUE(ReadSettingsFile(*art, "settings/ArtSettings.json"));
    hub_->artSettings.Reset(art);
    auto* particles = scene().Instantiate(
        *platform::Resources::LoadTemplate("Effects/ParticleController")->GetComponent<ParticleController>());
    hub_->particleController.Set(particles);
    particles->Initialize(hub_);
    fire_ = scene().Instantiate(
        *platform::Resources::LoadTemplate("Player/ProjectileController")->GetComponent<ProjectileController>());
    hub_->projectileController.Set(fire_);
    fire_->Initialize(hub_);

    platform::GameObject* heroObject =
        scene().Instantiate(*platform::Resources::LoadTemplate("Player/Hero"), entry->loadedLevelData->playerSpawnPoint,
                            platform::Quaternion::identity());
    hero_ = heroObject->GetComponent<PlayerInstance>();
    spawn_ = entry->loadedLevelData->playerSpawnPoint;
    hero_->health = hero_->maxHealth = kHeroHealth;
    hero_->isAlive = true;

    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry_->gameController = hub_;
    registry_->links.FirstRunCompleted = [] { return true; };
    registry_->links.Hero = [this] { return hero_; };
    registry_->links.AddBossHealth = [this](int amount) { bar_ += amount; };
    registry_->links.BlockLevelCompletion = [this](bool block) { endsOfFight_ += block; };
    registry_->OnBossDamaged.AddListener([this](int d) { bar_ -= d; });
    registry_->OnAllEnemiesDied.AddListener([this] { ++allDied_; });
    registry_->ResetEnemies();
    registry_->SetupFloor();
  }

  // The intro holds the boss uninitialised, then lets it go.
  void PlayIntro(EnemyBase* boss) {
    ASSERT_TRUE(registry_->bossSequence) << "a boss floor has its intro";
    Step(60);
    EXPECT_FALSE(boss->IsAlive());
    EXPECT_EQ(bar_, 0);
    for (int i = 0; i < 60 * 6 && !boss->IsAlive(); ++i) Step();
    ASSERT_TRUE(boss->IsAlive()) << "the intro lets it go";
    EXPECT_FALSE(registry_->bossSequence) << "the intro removed itself";
    EXPECT_FALSE(boss->forceWait);
  }

  // Steps until the hero has lost health, keeping it able to be hit; true when it was.
  bool HurtWithin(float seconds, const std::function<void()>& eachFrame = {}) {
    const int before = hero_->health;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      hero_->currentHitCooldown = 0;
      if (eachFrame) eachFrame();
      Step();
      if (hero_->health < before) return true;
    }
    return false;
  }

  // The hero's shots at the nearest enemy until the floor is clear.
  void ShootUntilClear(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !registry_->EnemiesCleared(); ++i) {
      hero_->health = kHeroHealth;
      if (EnemyBase* aim = registry_->GetClosestEnemy(hero_->transform()->position())) {
        fire_->currentReloadTime = 0;
        fire_->ShootPosIfAllowed(hero_->transform()->position() + platform::Vector3{0, 1, 0},
                                 aim->GetPosition() + platform::Vector3{0, aim->targetHeight, 0}, [] {});
      }
      Step();
    }
  }

  void FightThroughStages(const std::string& level, const std::vector<std::string>& stages);

  // A player steps out from under a boss that landed on it.
  void StepAside() {
    const platform::Vector3 spots[] = {spawn_, spawn_ + platform::Vector3{0, 0, 12}};
    for (const auto& e : registry_->activeEnemies) {
      if (!e || !e->IsAlive()) continue;
      platform::Vector3 apart = e->GetPosition() - hero_->transform()->position();
      apart.y = 0;
      if (apart.magnitude() > 4) continue;
      const platform::Vector3 to = (spots[0] - e->GetPosition()).sqrMagnitude() > (spots[1] - e->GetPosition()).sqrMagnitude()
                                       ? spots[0]
                                       : spots[1];
      hero_->transform()->SetPosition(to);
      return;
    }
  }

  static constexpr int kHeroHealth = 100000;
  platform::Vector3 spawn_;
  NewWorldSettings catalogue_;
  LevelLoader* loader_ = nullptr;
  GameController* hub_ = nullptr;
  ProjectileController* fire_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  EnemyController* registry_ = nullptr;
  int bar_ = 0, endsOfFight_ = 0, allDied_ = 0;
};

TEST_F(BossFloorTest, TheGiantBatOnWorldOnesFirstBossFloor) {
  Build("World0", "world0/Boss01");
  if (HasFatalFailure()) return;
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* bat = dynamic_cast<GiantBatBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(bat, nullptr) << "the floor's boss is the giant bat";
  PlayIntro(bat);
  if (HasFatalFailure()) return;
  EXPECT_EQ(bar_, bat->health) << "its health on the boss bar";

  // Its eggs through their explosions, its slam through the landing: forced in turn.
  bat->useDebug = true;
  for (GiantBatAttack attack : {GiantBatAttack::EGG, GiantBatAttack::STOMP}) {
    SCOPED_TRACE(static_cast<int>(attack));
    bat->forcedAttack = attack;
    // Standing still where the bat aims.
    EXPECT_TRUE(HurtWithin(20)) << "the attack reached the hero";
    for (int i = 0; i < 60 * 20 && bat->isAttacking(); ++i) Step();
  }
  bat->useDebug = false;

  ShootUntilClear(120);
  EXPECT_TRUE(registry_->EnemiesCleared()) << "the bat and its hatchlings fell to the hero's fire";
  EXPECT_FALSE(bat->IsAlive());
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_EQ(allDied_, 1);
}

TEST_F(BossFloorTest, TheTitanOnWorldTwosFirstBossFloor) {
  Build("World1", "world1/Boss01");
  if (HasFatalFailure()) return;
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* titan = dynamic_cast<TitanBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(titan, nullptr) << "the floor's boss is the titan";
  PlayIntro(titan);
  if (HasFatalFailure()) return;
  EXPECT_EQ(bar_, titan->health) << "the titan adds its health to the boss bar through the registry";
  EXPECT_GT(bar_, 0);

  // The thrown boulder's explosion where the hero stands, then the stomp beside it.
  titan->testing = true;
  for (TitanBossAttack attack : {TitanBossAttack::OBJECT_THROW, TitanBossAttack::FOOT_STOMP}) {
    SCOPED_TRACE(static_cast<int>(attack));
    titan->forceAttackState = attack;
    const bool stomp = attack == TitanBossAttack::FOOT_STOMP;
    EXPECT_TRUE(HurtWithin(20, [&] {
      // For the stomp the hero keeps beside it.
      if (stomp) {
        const platform::Vector3 at = titan->transform()->position() + platform::Vector3{0, 0, 2.5f};
        hero_->transform()->SetPosition({at.x, hero_->transform()->position().y, at.z});
      }
    })) << "the attack reached the hero";
    for (int i = 0; i < 60 * 10 && titan->currentState() == TitanState::ATTACKING; ++i) Step();
  }
  titan->testing = false;

  ShootUntilClear(120);
  EXPECT_TRUE(registry_->EnemiesCleared());
  EXPECT_FALSE(titan->IsAlive());
  EXPECT_EQ(bar_, 0) << "the bar emptied with the damage done";
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_EQ(allDied_, 1);
}

// The tree bosses hand over to their next stage near the end of each stage's
// health; only the last stage's death ends the fight.
void BossFloorTest::FightThroughStages(const std::string& level, const std::vector<std::string>& stages) {
  Build("World4", level);
  if (HasFatalFailure()) return;
  ASSERT_EQ(registry_->activeEnemies.size(), 1u);
  auto* boss = dynamic_cast<NewBoss*>(registry_->activeEnemies[0].get());
  ASSERT_NE(boss, nullptr) << "a tree boss";
  EXPECT_EQ(boss->gameObject()->name().rfind(stages[0], 0), 0u) << boss->gameObject()->name();
  PlayIntro(boss);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(boss->IsTargetable()) << "activated at the intro's end";
  Step();
  const int firstStage = boss->maxHealth;
  EXPECT_GT(firstStage, 0);
  EXPECT_EQ(bar_, firstStage) << "its tree put its loaded health on the bar";

  // Standing where it aims, the hero is hurt by its attacks.
  EXPECT_TRUE(HurtWithin(20)) << "the boss's attacks reach the hero";

  // The hero's fire through every stage.
  std::vector<std::string> met;
  for (int i = 0; i < 60 * 240 && !registry_->EnemiesCleared(); ++i) {
    for (const auto& e : registry_->activeEnemies) {
      if (!e || !e->IsBoss() || !e->IsAlive()) continue;
      const std::string name = e->gameObject()->name();
      for (const std::string& s : stages)
        if (name.rfind(s, 0) == 0 && std::find(met.begin(), met.end(), s) == met.end()) {
          met.push_back(s);
          EXPECT_TRUE(e->IsTargetable()) << s << " can be aimed at as soon as it appears";
        }
    }
    StepAside();
    ShootUntilClear(1.0f / 60.0f);
  }
  EXPECT_TRUE(registry_->EnemiesCleared());
  EXPECT_EQ(met, stages) << "each stage fought in turn";
  EXPECT_EQ(endsOfFight_, 1) << "only the last stage ends the fight";
  EXPECT_EQ(allDied_, 1);
}

TEST_F(BossFloorTest, TheCrabKingOnWorldFivesFirstBossFloorFightsThroughItsStages) {
  FightThroughStages("world4/Boss01", {"Boss_CrabKing_S1", "Boss_CrabKing_S2", "Boss_CrabKing_S3"});
}

TEST_F(BossFloorTest, TheCoolBossOnWorldFivesSecondBossFloorFightsThroughItsStages) {
  FightThroughStages("world4/Boss02", {"Boss_Cool_S1", "Boss_Cool_S2", "Boss_Cool_S3"});
}

}  // namespace
}  // namespace qv
