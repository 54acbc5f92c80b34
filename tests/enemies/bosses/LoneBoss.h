#pragma once
// A boss from its own template, away from its floor: made without its intro
// and registered as the intro would free it, beside the hub's settings and
// a registry that counts the boss bar and the ends of the fight.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/PlayerInstance.h"
#include "support/SceneFixture.h"

namespace qv {

// The boss `B` of template `path` (e.g. "Enemies/Bosses/Boss_Core"), its
// intro taken off, `tune`d before the registry initialises it; it chases
// `target` when one is given.
template <class B>
B* MakeLoneBoss(platform::Scene& scene, EnemyController& registry, const std::string& path,
                const std::function<void(B&)>& tune = {}, PlayerInstance* target = nullptr) {
  const platform::GameObject* shape = platform::Resources::LoadTemplate(path);
  EXPECT_TRUE(shape) << path;
  if (!shape) return nullptr;
  platform::GameObject* go = scene.Instantiate(*shape, {0, 0, 0}, platform::Quaternion::identity());
  if (platform::Transform* intro = go->transform().Find("BossSequence")) scene.Destroy(intro->gameObject());
  auto* boss = go->GetComponent<B>();
  EXPECT_TRUE(boss) << path;
  if (!boss) return nullptr;
  if (tune) tune(*boss);
  registry.AddAndInitializeEnemy(boss);
  if (target) boss->SetTarget(target);
  return boss;
}

// The hub with default settings and the registry wired to count the bar
// (raised by the boss's health, lowered by its damage) and the fight's ends.
// The hero is each suite's own: set `hero_` in its set-up.
class LoneBossTest : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::GameObject* hubObject = scene().CreateGameObject("Hub");
    settings_ = hubObject->AddComponent<GameSettings>();
    hub_ = hubObject->AddComponent<GameController>();
    hub_->SetEnabled(false);
    hub_->gameSettings.Reset(settings_);
    registry_ = scene().CreateGameObject("EnemyController")->AddComponent<EnemyController>();
    registry_->gameController = hub_;
    registry_->links.FirstRunCompleted = [] { return true; };
    registry_->links.AddBossHealth = [this](int amount) { bar_ += amount; };
    registry_->links.BlockLevelCompletion = [this](bool block) { endsOfFight_ += block; };
    registry_->OnBossDamaged.AddListener([this](int d) { bar_ -= d; });
    registry_->links.Hero = [this] { return hero_; };
  }
  void TearDown() override { platform::Resources::SetRoot({}); }

  GameSettings* settings_ = nullptr;
  GameController* hub_ = nullptr;
  EnemyController* registry_ = nullptr;
  PlayerInstance* hero_ = nullptr;
  int bar_ = 0;
  int endsOfFight_ = 0;
};

}  // namespace qv
