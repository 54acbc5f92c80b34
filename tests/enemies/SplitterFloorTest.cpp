// The splitter on its world-3 boss floor: the intro holds it, drops it and
// lets it go; it rolls, rebounds from the walls and hurts the hero by its
// real contact; the hero's own shots split it stage by stage until the floor
// is clear, with exactly one end of the fight.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/SettingsFile.h"
#include "enemies/EnemyController.h"
#include "enemies/bosses/BossSequence.h"
#include "enemies/bosses/SplitterBoss.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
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

class SplitterFloorTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::content::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content");
    platform::Resources::SetRoot(fs::path(GATERUN_SOURCE_DIR) / "content/resources");
    GameController::resourceBundle() =
        platform::AssetBundle::LoadFromFile(fs::path(GATERUN_SOURCE_DIR) / "content/bundle");
  }
  void TearDown() override {
    GameController::resourceBundle().reset();
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }

  // World 2's catalogue and one of its floors built.
  std::shared_ptr<LevelMetadata> Build(const std::string& reference) {
    catalogue_.SetName("World2");
    const fs::path resources = fs::path(GATERUN_SOURCE_DIR) / "content/resources";
    for (const fs::path& dir : {resources / "Floors/Common", resources / "Floors/World2", resources / "Enemies",
                               resources / "Enemies/Bosses"}) {
      for (const auto& file : fs::directory_iterator(dir)) {
        if (!file.is_regular_file()) continue;
        const std::string path = fs::relative(file.path(), resources).replace_extension().generic_string();
        platform::GameObject* t = platform::Resources::LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        if (auto* entity = t ? t->GetComponent<LevelEntity>() : nullptr) catalogue_.entities.emplace_back(entity);
      }
    }
    loader_ = scene().CreateGameObject("LevelLoader")->AddComponent<LevelLoader>();
    loader_->OverrideContainer(scene().CreateGameObject("Level"));
    platform::serial::ReadContext ctx(reference);
    auto entry = LevelMetadata::Load(reference, ctx);
    EXPECT_TRUE(entry) << "is the level compiled?";
    if (!entry) return nullptr;
    catalogue_.taggedLevels = {entry};
    EXPECT_EQ(loader_->LoadNewLevel(catalogue_, 0, {}), entry);
    return entry;
  }

  NewWorldSettings catalogue_;
  LevelLoader* loader_ = nullptr;
};

TEST_F(SplitterFloorTest, TheIntroLetsItGoItHurtsTheHeroByContactAndDiesToTheHerosShots) {
  {
    auto level = Build("world2/Boss01");
    ASSERT_TRUE(level);
    ASSERT_TRUE(loader_->lastBuildComplete);

    // The hub with the game's own settings (the authored stages) and the hero's fire.
    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    auto* hub = hubObject->AddComponent<GameController>();
    hub->SetEnabled(false);
    auto* settings = hubObject->AddComponent<GameSettings>();
    ASSERT_TRUE(ReadSettingsFile(*settings, "settings/GameSettings.json"));
    hub->gameSettings.Reset(settings);
    auto* art = hubObject->AddComponent<ArtSettings>();
    ASSERT_TRUE(ReadSettingsFile(*art, "settings/ArtSettings.json"));
    hub->artSettings.Reset(art);
    ASSERT_EQ(settings->enemySettings.splitterBossSettings.iterations.size(), 3u);
    auto* particles = scene().Instantiate(
        *platform::Resources::LoadTemplate("Effects/ParticleController")->GetComponent<ParticleController>());
    hub->particleController.Set(particles);
    particles->Initialize(hub);
    auto* fire = scene().Instantiate(
        *platform::Resources::LoadTemplate("Player/ProjectileController")->GetComponent<ProjectileController>());
    hub->projectileController.Set(fire);
    fire->Initialize(hub);

    platform::GameObject* heroObject =
        scene().Instantiate(*platform::Resources::LoadTemplate("Player/Hero"), level->loadedLevelData->playerSpawnPoint,
                            platform::Quaternion::identity());
    auto* hero = heroObject->GetComponent<PlayerInstance>();
    hero->health = hero->maxHealth = 100000;
    hero->isAlive = true;

    auto* registry = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry->gameController = hub;
    registry->links.FirstRunCompleted = [] { return true; };
    registry->links.Hero = [hero] { return hero; };
    int bar = 0, endsOfFight = 0, allDied = 0;
    registry->links.AddBossHealth = [&](int amount) { bar += amount; };
    registry->links.BlockLevelCompletion = [&](bool block) { endsOfFight += block; };
    registry->OnBossDamaged.AddListener([&](int d) { bar -= d; });
    registry->OnAllEnemiesDied.AddListener([&] { ++allDied; });
    registry->ResetEnemies();
    registry->SetupFloor();
    ASSERT_EQ(registry->activeEnemies.size(), 1u);
    auto* boss = dynamic_cast<SplitterBoss*>(registry->activeEnemies[0].get());
    ASSERT_NE(boss, nullptr) << "the floor's boss is the splitter";
    ASSERT_TRUE(registry->bossSequence) << "a boss floor has its intro";

    // Held through the intro: not initialised, nothing on the bar.
    Step(60);
    EXPECT_FALSE(boss->IsAlive());
    EXPECT_EQ(bar, 0);
    for (int i = 0; i < 60 * 6 && !boss->IsAlive(); ++i) Step();
    ASSERT_TRUE(boss->IsAlive()) << "the intro lets it go";
    EXPECT_FALSE(registry->bossSequence) << "the intro removed itself";
    EXPECT_EQ(bar, 600 + 250 * 2 + 100 * 4);

    // Rolling over the floor, it meets the hero standing in its path by its real contact.
    const platform::Vector3 start = boss->GetPosition();
    platform::Vector3 path = boss->rigidbody->velocity();
    path.y = 0;
    ASSERT_GT(path.magnitude(), 1.0f) << "launched when freed";
    const platform::Vector3 inPath = start + path.normalized() * 4;
    hero->transform()->SetPosition({inPath.x, hero->transform()->position().y, inPath.z});
    const int heroHealth = hero->health;
    for (int i = 0; i < 60 * 10 && hero->health == heroHealth; ++i) Step();
    EXPECT_LT(hero->health, heroHealth) << "contact hurts";
    EXPECT_GT((boss->GetPosition() - start).magnitude(), 1.0f) << "it rolls";

    // The hero's shots, aimed at the nearest piece, split it down to nothing.
    for (int i = 0; i < 60 * 120 && !registry->EnemiesCleared(); ++i) {
      if (EnemyBase* aim = registry->GetClosestEnemy(hero->transform()->position())) {
        fire->currentReloadTime = 0;
        fire->ShootPosIfAllowed(hero->transform()->position() + platform::Vector3{0, 1, 0},
                                aim->GetPosition() + platform::Vector3{0, aim->targetHeight, 0}, [] {});
      }
      Step();
    }
    EXPECT_TRUE(registry->EnemiesCleared());
    EXPECT_EQ(endsOfFight, 1);
    EXPECT_EQ(allDied, 1);
    EXPECT_EQ(bar, 0);
  }
}

}  // namespace
}  // namespace qv
