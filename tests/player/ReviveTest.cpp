// The hero's death and revive on a hub: the death reaching the level and
// key controllers, the gem-paid revive, the sequence standing the hero up
// on the walkable floor, a run ending mid-sequence, the ragdoll's worth,
// and the bullet-proof block.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ArtSettings.h"
#include "enemies/EnemyBase.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/RagDollController.h"
#include "player/ReviveSequence.h"
#include "progression/CurrencyController.h"
#include "progression/KeyController.h"
#include "progression/PlayerLevelController.h"
#include "progression/ProgressionFixtures.h"
#include "run/LevelController.h"
#include "run/LevelEntity.h"
#include "run/LevelLoader.h"
#include "run/LevelMetadata.h"
#include "run/NewWorldSettings.h"

namespace {

using platform::Vector3;

// Fixture shared by the tests below: it puts real key, currency, level and player controllers on
// the hub, so a death or revive runs through the same events as in a run. Each test gets a fresh
// instance, with no floor unless it calls BuildFloor().
class HeroRevive : public progressiontest::HubTest {
 protected:
  // Order matters here: the resource root must be set before the hero template is loaded, and the
  // player controller gets its prefab, hook and level controller before Initialize().
  void SetUp() override {
    HubTest::SetUp();
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    AddWorlds(5);
    AddRun();
    art_ = hubObject_->AddComponent<qv::ArtSettings>();
    // Even added end to end, these three delays come to 0.3 s, which fits in the 0.5 s the tests
    // step after a kill.
    art_->PlayerSettings.zoomInDuration = 0.1f;
    art_->PlayerSettings.slomoDuration = 0.1f;
    art_->PlayerSettings.deathUIDelay = 0.1f;
    hub_->artSettings.Reset(art_);
    keys_ = Add<qv::KeyController>("Keys");
    hub_->KeyController.Set(keys_);
    keys_->Initialize(hub_);
    wallets_ = Add<qv::CurrencyController>("Currencies");
    hub_->currencies.Set(wallets_);
    wallets_->Initialize(hub_);
    playerLevel_ = Add<qv::PlayerLevelController>("PlayerLevel");
    players_ = Add<qv::PlayerController>("Players");
    players_->playerLevelController.Set(playerLevel_);
    players_->prefab.Reset(platform::Resources::LoadTemplate("Player/Hero"));
    // This hook gives the hero the 100 health that Hero() expects. The check covers a call made
    // while no hero exists.
    players_->links.ForcePermanentUpgrades = [this] {
      if (players_->Player()) players_->Player()->SetHealth(100, 100);
    };
    hub_->playerController.Set(players_);
    players_->Initialize(hub_);
    players_->OnPlayerDeath.AddListener([this] { ++deaths_; });
  }

  // The first floor of world 0, built with its walkable area.
  qv::LevelLoader* BuildFloor() {
    namespace fs = std::filesystem;
    const fs::path floors = fs::path(GATERUN_SOURCE_DIR) / "content/resources/Floors";
    auto* levelObject = scene().CreateGameObject("Level");
    level_ = levelObject->AddComponent<qv::LevelController>();
    auto* loader = scene().CreateGameObject("LevelLoader")->AddComponent<qv::LevelLoader>();
    loader->OverrideContainer(scene().CreateGameObject("Floor"));
    level_->levelLoader.Reset(loader);
    hub_->levelController.Set(level_);
    catalogue_.SetName("World0");
    for (const fs::path& dir : {floors / "Common", floors / "World0"})
      for (const auto& file : fs::directory_iterator(dir)) {
        // Turns a file into a resource name: a file Floors/World0/X with some extension under
        // content/resources becomes "Floors/World0/X", relative to the root given in SetUp().
        const std::string path =
            fs::relative(file.path(), floors.parent_path()).replace_extension().generic_string();
        // Files that don't load as a template, or whose template has no LevelEntity, are skipped.
        if (auto* t = platform::Resources::LoadTemplate(path))
          if (auto* entity = t->GetComponent<qv::LevelEntity>()) catalogue_.entities.emplace_back(entity);
      }
    platform::serial::ReadContext ctx("floor");
    auto entry = qv::LevelMetadata::Load("world0/Start01", ctx);
    EXPECT_TRUE(entry);
    // With a single entry in the catalogue the loader has only one floor to choose, so the test
    // knows which one it gets.
    catalogue_.taggedLevels = {entry};
    EXPECT_EQ(loader->LoadNewLevel(catalogue_, 0, {}), entry);
    // Read only after the load. Tests that want the hero on the floor must therefore call
    // BuildFloor() before Hero(spawn_).
    spawn_ = entry->loadedLevelData->playerSpawnPoint;
    return loader;
  }

  qv::PlayerInstance* Hero(Vector3 at = {0, 0, 0}) {
    qv::PlayerInstance* hero = players_->CreatePlayer(at);
    EXPECT_NE(hero, nullptr);
    EXPECT_EQ(hero->health, 100);
    return hero;
  }
  // Clears the cooldown so the hit lands, then deals 1000 damage against 100 health. The last
  // argument marks the hit as no shot, so the bullet-proof roll can't absorb it.
  void Kill(qv::PlayerInstance* hero) {
    hero->currentHitCooldown = 0;
    hero->DoDamage(nullptr, hero->transform()->position(), 1000, false);
    ASSERT_FALSE(hero->isAlive);
  }
  // Converts seconds to steps at 60 per second. The cast truncates, so one step is added to reach
  // the full time: 0.5 s gives 30 + 1 = 31 steps.
  void StepFor(double seconds) { Step(static_cast<int>(seconds * 60) + 1); }

  qv::ArtSettings* art_ = nullptr;
  qv::KeyController* keys_ = nullptr;
  qv::CurrencyController* wallets_ = nullptr;
  qv::PlayerLevelController* playerLevel_ = nullptr;
  qv::PlayerController* players_ = nullptr;
  // Null until BuildFloor() runs.
  qv::LevelController* level_ = nullptr;
  // A member rather than a local, so the catalogue and its entries outlive BuildFloor().
  qv::NewWorldSettings catalogue_;
  Vector3 spawn_;
  int deaths_ = 0;
};

TEST_F(HeroRevive, ADeathReachesTheLevelAndKeyControllersOncePerDeath) {
  run_->OnRunStart.Invoke();
  playerLevel_->AddExperience(40, true);
  keys_->CurrentKeys(3);
  // A second Initialize() on the same hub would show up below as a doubled count or a doubled key
  // loss if it attached its listeners again.
  players_->Initialize(hub_);  // a restart attaches nothing twice
  Kill(Hero());
  StepFor(0.5);
  EXPECT_EQ(deaths_, 1);
  EXPECT_EQ(playerLevel_->CurrentExperience(), 40) << "the run's experience is granted";
  // The test fixes only the sign of the loss here; its size is compared with a single handling
  // below.
  const int lost = keys_->PendingKeys();
  EXPECT_LT(lost, 0) << "a loss is pending";
  keys_->PendingKeys(0);
  // With the pending amount back at zero, one direct call gives the loss of exactly one death. Had
  // the real death been handled twice and added up, lost would be twice this value.
  keys_->HandlePlayerDeath();
  EXPECT_EQ(keys_->PendingKeys(), lost) << "one death, one loss";
  keys_->ClaimPendingKeys();
  EXPECT_EQ(keys_->CurrentKeys(), 0) << "the keys at stake are lost";
}

TEST_F(HeroRevive, ExactlyOneHundredGemsBuyTheReviveAndNinetyNineDoNot) {
  qv::PlayerInstance* hero = Hero();
  Kill(hero);
  StepFor(0.5);
  wallets_->HardCurrency().Gain(99, "test");
  // The refusal must leave both the gems and the revive flag untouched, so the one gem added next
  // completes the price of 100.
  EXPECT_FALSE(players_->BuyRevive());
  EXPECT_EQ(wallets_->HardCurrency().Current(), 99) << "nothing changes";
  EXPECT_FALSE(players_->DidReviveThisRun());
  wallets_->HardCurrency().Gain(1, "test");
  EXPECT_TRUE(players_->BuyRevive());
  EXPECT_EQ(wallets_->HardCurrency().Current(), 0);
  EXPECT_TRUE(players_->DidReviveThisRun());
  // Paying takes the gems and sets the flag at once, but the hero stays down until reviveDelay has
  // passed and the sequence has run.
  EXPECT_FALSE(hero->isAlive) << "the popup closes first";
  // The popup's delay, the sequence's two waits.
  StepFor(players_->reviveDelay + 1.1);
  ASSERT_TRUE(hero->isAlive);
  EXPECT_EQ(hero->health, 100);
  EXPECT_TRUE(hero->Invincible()) << "a moment of invincibility";
  EXPECT_EQ(hero->gameObject()->layer(), qv::PlayerInstance::kHeroLayer);
  StepFor(1.1);
  EXPECT_FALSE(hero->Invincible());
  // Together with the step before, this leaves 2.6 s after the hero is seen standing for the
  // sequence to finish and remove itself.
  StepFor(1.5);
  EXPECT_EQ(scene().FindObjectOfType<qv::ReviveSequence>(), nullptr) << "the sequence removed itself";
}

TEST_F(HeroRevive, AHeroWhoseRagdollLiesOutsideTheFloorStandsUpOnTheWalkableArea) {
  qv::LevelLoader* loader = BuildFloor();
  qv::PlayerInstance* hero = Hero(spawn_);
  ASSERT_TRUE(hero->ragDollController && hero->ragDollController->zoomFocus);
  Kill(hero);
  StepFor(0.5);
  // The body came to rest far beyond the side wall.
  const platform::Bounds& bounds = loader->CurrentLevelBounds();
  platform::Transform* armature = hero->ragDollController->armature.get();
  // Kinematic bones are no longer moved by forces or gravity, so the body stays where the next
  // line puts it.
  for (const auto& bone : hero->ragDollController->bones) bone->SetIsKinematic(true);
  // 30 units past the floor's largest x, so standing up at the body's own position would fail the
  // bounds checks below.
  armature->SetPosition({bounds.max().x + 30, 0, spawn_.z + 2});
  Step(2);
  const float heightBefore = hero->transform()->position().y;

  // Started directly, without payment or popup, so reviveDelay plays no part and 1.1 s covers the
  // sequence's waits.
  hero->StartReviveSequence();
  StepFor(1.1);
  ASSERT_TRUE(hero->isAlive);
  const Vector3 at = hero->transform()->position();
  EXPECT_LE(at.x, bounds.max().x);
  EXPECT_GE(at.x, bounds.min().x);
  platform::NavMeshHit hit;
  // The 0.5 is the search radius: the hero passes if walkable ground lies within half a unit.
  ASSERT_TRUE(platform::NavMesh::SamplePosition(at, hit, 0.5f, platform::NavMesh::AllAreas))
      << "on the walkable area";
  EXPECT_FLOAT_EQ(at.y, heightBefore) << "the hero keeps its height";
  EXPECT_TRUE(armature->IsChildOf(hero->transform())) << "the body is the hero's again";
  EXPECT_TRUE(hero->ragDollController->bones[0]->isKinematic());
}

TEST_F(HeroRevive, TheFloorCountsAsClearedRightAfterTheHeroStandsUp) {
  BuildFloor();
  qv::PlayerInstance* hero = Hero(spawn_);
  bool enemiesLeft = true;
  // Captures the flag by reference, so the hook sees the change made later in the test.
  level_->links.EnemiesCleared = [&] { return !enemiesLeft; };
  level_->links.HeroIsAlive = [hero] { return hero->isAlive; };
  int cleared = 0;
  level_->OnLevelClear.AddListener([&](bool) { ++cleared; });
  Kill(hero);
  StepFor(0.5);
  enemiesLeft = false;  // the last enemy died while the hero was down
  level_->CheckLevelCleared(false);
  EXPECT_EQ(cleared, 0) << "a dead hero clears nothing";
  // The test doesn't call CheckLevelCleared() again after this, so the single clear counted below
  // must come from the revive itself.
  hero->StartReviveSequence();
  StepFor(1.1);
  EXPECT_TRUE(hero->isAlive);
  EXPECT_EQ(cleared, 1);
}

TEST_F(HeroRevive, ARunEndingMidSequenceLeavesNothingBehind) {
  qv::PlayerInstance* hero = Hero();
  Kill(hero);
  StepFor(0.5);
  hero->StartReviveSequence();
  // Ten steps are about 0.17 s, well short of the sequence's waits, so the run ends while it is
  // still going.
  Step(10);
  ASSERT_NE(scene().FindObjectOfType<qv::ReviveSequence>(), nullptr);
  run_->OnRunEnd.Invoke(false);
  // Longer than the sequence would have needed, so a survivor would have had time to stand the
  // hero up again.
  StepFor(1.5);
  EXPECT_EQ(players_->Player(), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<qv::ReviveSequence>(), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<qv::RagDollController>(), nullptr);
  // Looked up by name across the scene, because a body detached from the hero isn't removed merely
  // by destroying the hero's object.
  EXPECT_EQ(scene().Find("Armature"), nullptr) << "the detached body went with the hero";
}

TEST_F(HeroRevive, TheKnockBackPushesEnemiesInRangeButNotBosses) {
  qv::PlayerInstance* hero = Hero();
  std::vector<std::pair<std::string, Vector3>> pushed;
  players_->links.RevivePushBack = [&](qv::EnemyTarget& enemy, Vector3 push) {
    pushed.emplace_back(enemy.gameObject()->name(), push);
  };
  auto enemyAt = [&](const char* name, Vector3 at, int layer) {
    platform::GameObject* go = scene().CreateGameObject(name);
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider>();
    go->AddComponent<qv::EnemyBase>();
  };
  // Each enemy isolates one condition. Boss is the nearest, so only its layer can spare it; Far
  // shares Grunt's layer, so only its distance can.
  enemyAt("Grunt", {5, 0, 0}, 12);
  enemyAt("Phase", {0, 0, -3}, 26);
  enemyAt("Boss", {1, 0, 0}, 14);
  enemyAt("Far", {9, 0, 0}, 12);
  Step(2);
  // Built by hand and given just the hero, so the knockback can be called alone, without a death
  // or the timed steps.
  auto* sequence = scene().CreateGameObject("Sequence")->AddComponent<qv::ReviveSequence>();
  sequence->player.Reset(hero);
  sequence->ReviveKnockback();
  ASSERT_EQ(pushed.size(), 2u);
  for (const auto& [name, push] : pushed) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(push.magnitude(), 5, 1e-4f);
  }
  // Summing avoids relying on the order of the pushes. Directly away from the hero, Grunt gets (5,
  // 0, 0) and Phase (0, 0, -5), so the x parts add up to 5.
  EXPECT_NEAR(pushed[0].second.x + pushed[1].second.x, 5, 1e-4f);
}

TEST_F(HeroRevive, ARagdollsWorthIsTakenOnceAndTheThrowFollowsTheHit) {
  qv::PlayerInstance* hero = Hero();
  qv::RagDollController* ragdoll = hero->ragDollController.get();
  // Both ends of each pair are equal, which leaves no spread in the strength of the throw.
  ragdoll->settings.collisionForce.directionalForce = {10, 10};
  ragdoll->settings.collisionForce.yForce = {3, 3};
  // The hit comes from one unit on the negative x side, so a throw away from it must have positive
  // x velocity.
  ragdoll->ForceFromCollision(hero->transform()->position() + Vector3{-1, 0, 0}, qv::BigValue(250));
  EXPECT_EQ(hero->gameObject()->layer(), qv::RagDollController::kRagdollLayer);
  for (const auto& bone : ragdoll->bones) EXPECT_FALSE(bone->isKinematic());
  for (const auto& c : ragdoll->colliders) EXPECT_TRUE(c->enabled());
  EXPECT_EQ(ragdoll->GetCurrency(), qv::BigValue(250));
  // Reading the worth also empties it, so the same ragdoll can't pay out twice.
  EXPECT_EQ(ragdoll->GetCurrency(), qv::BigValue(0));
  Step(3);
  EXPECT_GT(ragdoll->bones[0]->velocity().x, 0) << "thrown away from the hit";
}

TEST_F(HeroRevive, ABlockedShotShowsTheNoticeAndStartsNoCooldown) {
  qv::PlayerInstance* hero = Hero();
  platform::GameObject* shooter = scene().CreateGameObject("Shooter");
  int blocked = 0, activated = 0, missed = 0;
  players_->links.ShowBlocked = [&](qv::PlayerInstance&) { ++blocked; };
  hero->OnBulletProofActivated.AddListener([&] { ++activated; });
  hero->OnBulletProofDeActivated.AddListener([&] { ++missed; });
  // A chance of 1 makes the roll certain to succeed and 0 certain to fail, so the test doesn't
  // depend on random numbers.
  hero->bulletProofBlockChance = 1;
  hero->DoDamage(shooter, {}, 30, true);
  EXPECT_EQ(hero->health, 100);
  EXPECT_EQ(blocked, 1);
  EXPECT_EQ(activated, 1);
  EXPECT_LE(hero->currentHitCooldown, 0) << "no cooldown after a block";
  // Lands without resetting the cooldown, which works only because the blocked shot started none:
  // 100 - 30 = 70.
  hero->DoDamage(shooter, {}, 30, false);
  EXPECT_EQ(hero->health, 70) << "the roll is for shots only";
  // The hit that landed started a cooldown, which has to be cleared for the next shot to count.
  hero->currentHitCooldown = 0;
  hero->bulletProofBlockChance = 0;
  hero->DoDamage(shooter, {}, 30, true);
  EXPECT_EQ(hero->health, 40);
  // The count covers the whole test, so it also shows that the earlier non-shot hit raised no
  // failed roll.
  EXPECT_EQ(missed, 1) << "no chance: the roll fails";
  EXPECT_EQ(blocked, 1);
}

}  // namespace
