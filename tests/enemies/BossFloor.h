#pragma once
// A boss floor built from its level file, with the hub, the game's own
// settings and physics layers, the hero's fire, the real hero and the
// registry around it; the boss bar and the ends of the fight are counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/SettingsFile.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "enemies/bosses/BossSequence.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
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

// On the plain scene fixture, or on the window one to draw the floor.
template <class Base>
class BossFloorOn : public Base {
 public:
  using Base::Step;
  platform::Scene& scene() { return Base::scene(); }

 protected:
  void SetUp() override {
    Base::SetUp();
    namespace fs = std::filesystem;
    platform::content::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content");
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    GameController::resourceBundle() =
        platform::AssetBundle::LoadFromFile(fs::path(GATERUN_SOURCE_DIR) / "content/bundle");
    // What a boss's bodies, shots and walls may touch is the game's, not every layer meeting every other.
    UseGameLayers();
  }
  void TearDown() override {
    GameController::resourceBundle().reset();
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
    Base::TearDown();
  }

  // The game's own layer matrix (what a boss's shots and bodies may touch)
  // in place of every layer meeting every other.
  void UseGameLayers() {
    ASSERT_TRUE(platform::PhysicsLayerMatrix::LoadInto(Base::engine(),
                                                       platform::content::Path("settings/PhysicsLayers.json")));
  }

  // A floor of `world` ("World0" to "World4") built, e.g. "world2/Boss01".
  std::shared_ptr<LevelMetadata> Build(const std::string& world, const std::string& reference) {
    namespace fs = std::filesystem;
    catalogue_.SetName(world);
    const fs::path resources = fs::path(GATERUN_SOURCE_DIR) / "content/resources";
    for (const fs::path& dir : {resources / "Floors/Common", resources / "Floors" / world, resources / "Enemies",
                               resources / "Enemies/Bosses"}) {
      if (!fs::exists(dir)) continue;
      for (const auto& file : fs::directory_iterator(dir)) {
        if (!file.is_regular_file()) continue;
        const std::string path = fs::relative(file.path(), resources).replace_extension().generic_string();
        platform::GameObject* t = platform::Resources::LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        if (auto* entity = t ? t->GetComponent<LevelEntity>() : nullptr) catalogue_.entities.emplace_back(entity);
      }
    }
    loader_ = scene().CreateGameObject("LevelLoader")->template AddComponent<LevelLoader>();
    loader_->OverrideContainer(scene().CreateGameObject("Level"));
    platform::serial::ReadContext ctx(reference);
    auto entry = LevelMetadata::Load(reference, ctx);
    EXPECT_TRUE(entry) << "is the level compiled?";
    if (!entry) return nullptr;
    catalogue_.taggedLevels = {entry};
    EXPECT_EQ(loader_->LoadNewLevel(catalogue_, 0, {}), entry);
    return entry;
  }

  // The floor built whole and populated; null (with a failure) otherwise.
  std::shared_ptr<LevelMetadata> Enter(const std::string& world, const std::string& reference) {
    auto level = Build(world, reference);
    if (!level || !loader_->lastBuildComplete) {
      ADD_FAILURE() << reference << " was not built whole";
      return nullptr;
    }
    Populate(*level);
    return Base::HasFatalFailure() ? nullptr : level;
  }

  // The hub, the hero on the floor's spawn point and the registry set up on the floor.
  void Populate(const LevelMetadata& level) {
    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    hub_ = hubObject->AddComponent<GameController>();
    hub_->SetEnabled(false);
    settings_ = hubObject->AddComponent<GameSettings>();
    ASSERT_TRUE(ReadSettingsFile(*settings_, "settings/GameSettings.json"));
    hub_->gameSettings.Reset(settings_);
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
        scene().Instantiate(*platform::Resources::LoadTemplate("Player/Hero"), level.loadedLevelData->playerSpawnPoint,
                            platform::Quaternion::identity());
    hero_ = heroObject->GetComponent<PlayerInstance>();
    spawn_ = level.loadedLevelData->playerSpawnPoint;
    hero_->health = hero_->maxHealth = kHeroHealth;
    hero_->isAlive = true;

    registry_ = scene().CreateGameObject("EnemyController")->template AddComponent<EnemyController>();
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

  // The intro holds `boss` uninitialised with nothing on the bar for its
  // first second, then frees it (at most 6 s) and removes itself.
  bool PlayIntro(const EnemyBase& boss) {
    EXPECT_TRUE(registry_->bossSequence) << "a boss floor has its intro";
    Step(60);
    EXPECT_FALSE(boss.IsAlive()) << "held through the intro";
    EXPECT_EQ(bar_, 0);
    for (int i = 0; i < 60 * 6 && !boss.IsAlive(); ++i) Step();
    if (!boss.IsAlive()) return false;
    EXPECT_FALSE(registry_->bossSequence) << "the intro removed itself";
    EXPECT_FALSE(boss.forceWait);
    return true;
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

  // A player steps out from under a boss that landed on it: to its spawn
  // point or 12 m ahead of it, whichever lies farther from the boss.
  void StepAside() {
    const platform::Vector3 spots[] = {spawn_, spawn_ + platform::Vector3{0, 0, 12}};
    for (const auto& e : registry_->activeEnemies) {
      if (!e || !e->IsAlive()) continue;
      platform::Vector3 apart = e->GetPosition() - hero_->transform()->position();
      apart.y = 0;
      if (apart.magnitude() > 4) continue;
      const bool first = (spots[0] - e->GetPosition()).sqrMagnitude() > (spots[1] - e->GetPosition()).sqrMagnitude();
      hero_->transform()->SetPosition(first ? spots[0] : spots[1]);
      return;
    }
  }

  // The hero's own shots at the nearest enemy, frame after frame, until the
  // floor is clear or `seconds` have passed; the hero is kept alive meanwhile.
  void ShootUntilCleared(double seconds) {
    for (int i = 0; i < static_cast<int>(60 * seconds) && !registry_->EnemiesCleared(); ++i) {
      hero_->health = kHeroHealth;
      if (EnemyBase* aim = registry_->GetClosestEnemy(hero_->transform()->position())) {
        fire_->currentReloadTime = 0;
        fire_->ShootPosIfAllowed(hero_->transform()->position() + platform::Vector3{0, 1, 0},
                                 aim->GetPosition() + platform::Vector3{0, aim->targetHeight, 0}, [] {});
      }
      Step();
    }
  }

  static constexpr int kHeroHealth = 100000;
  platform::Vector3 spawn_;
  NewWorldSettings catalogue_;
  LevelLoader* loader_ = nullptr;
  GameController* hub_ = nullptr;
  GameSettings* settings_ = nullptr;
  ProjectileController* fire_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  EnemyController* registry_ = nullptr;
  int bar_ = 0, endsOfFight_ = 0, allDied_ = 0;
};

using BossFloorFixture = BossFloorOn<testsupport::SceneTest>;

}  // namespace qv
