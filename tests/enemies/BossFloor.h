#pragma once
// A boss floor built from its level file, with the hub, the game's own
// settings, the hero's fire, the real hero and the registry around it; the
// boss bar and the ends of the fight are counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/SettingsFile.h"
#include "enemies/EnemyController.h"
#include "enemies/bosses/BossSequence.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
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
  }
  void TearDown() override {
    GameController::resourceBundle().reset();
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
    Base::TearDown();
  }

  // A floor of `world` ("World0" to "World4") built, e.g. "world2/Boss01".
  std::shared_ptr<LevelMetadata> Build(const std::string& world, const std::string& reference) {
    namespace fs = std::filesystem;
    catalogue_.SetName(world);
    const fs::path resources = fs::path(GATERUN_SOURCE_DIR) / "content/resources";
    for (const fs::path& dir : {resources / "Floors/Common", resources / "Floors" / world, resources / "Enemies",
                               resources / "Enemies/Bosses"}) {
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
    hero_->health = hero_->maxHealth = 100000;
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

  // Steps until the intro has freed `boss` (at most 6 s).
  bool PlayIntro(const EnemyBase& boss) {
    for (int i = 0; i < 60 * 6 && !boss.IsAlive(); ++i) Step();
    return boss.IsAlive();
  }

  // The hero's own shots at the nearest enemy, frame after frame, until the
  // floor is clear or `seconds` have passed.
  void ShootUntilCleared(double seconds) {
    for (int i = 0; i < static_cast<int>(60 * seconds) && !registry_->EnemiesCleared(); ++i) {
      if (EnemyBase* aim = registry_->GetClosestEnemy(hero_->transform()->position())) {
        fire_->currentReloadTime = 0;
        fire_->ShootPosIfAllowed(hero_->transform()->position() + platform::Vector3{0, 1, 0},
                                 aim->GetPosition() + platform::Vector3{0, aim->targetHeight, 0}, [] {});
      }
      Step();
    }
  }

  NewWorldSettings catalogue_;
  LevelLoader* loader_ = nullptr;
  GameController* hub_ = nullptr;
  GameSettings* settings_ = nullptr;
  ProjectileController* fire_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  EnemyController* registry_ = nullptr;
  int bar_ = 0, endsOfFight_ = 0, allDied_ = 0;
};

using BossFloorTest = BossFloorOn<testsupport::SceneTest>;

}  // namespace qv
