// The hero in a running game, struck by the floor's enemies through their
// real contact: the aiming pose while a target is held, the footsteps of the
// run, the hit's burst, sound and flash, the blocked text while the bubble is
// up, thorns answering only the blows the hero really took, and the death's
// burst and sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "player/HeroUpgrades.h"
#include "player/ParticleController.h"
#include "player/ParticleID.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/UpgradeController.h"
#include "player/UpgradeSettings.h"
#include "run/LevelController.h"
#include "screens/WorldTextController.h"
#include "support/GameBoot.h"

namespace {

using platform::Vector3;
using qv::ParticleID;

class HeroHit : public testsupport::GameTest {
 protected:
  // Into a world-0 run of a player past the first run, with the floor's
  // enemies awake; the hero and the registry.
  bool StartRun() {
    ReturningPlayer();
    hub_ = LaunchIntoWorldZeroRun();
    if (!hub_) return false;
    // The sounds the executable synthesizes at start-up, so what plays can be asked.
    if (!engine().GetSystem<platform::AudioSystem>()->LoadCatalogueFile(std::string(GATERUN_SOURCE_DIR) +
                                                                        "/content/audio/sounds.json"))
      return false;
    registry_ = hub_->levelController.Get()->enemyController.get();
    hero_ = hub_->playerController->Player();
    return registry_ && hero_ &&
           StepUntil([&] { return registry_->EnemiesEnabled() && registry_->ActiveEnemyCount() > 0; }, 600);
  }

  // A copy of the pooled effect of that id plays within `range` of the point.
  bool EffectPlaysNear(ParticleID id, Vector3 at, float range) {
    qv::ParticleController* particles = hub_->particleController.Get();
    auto pool = particles->pools.find(static_cast<int>(id));
    if (pool == particles->pools.end() || !pool->second) return false;
    for (const auto& copy : pool->second->pooledParticles)
      if (copy && copy->gameObject()->activeInHierarchy() &&
          Vector3::Distance(copy->transform()->position(), at) <= range)
        return true;
    return false;
  }

  // An enemy's body overlaps the hero's hit collider now.
  bool Touching() {
    const Vector3 chest = hero_->transform()->position() + Vector3{0, 0.9f, 0};
    return !platform::Physics::OverlapSphere(chest, 0.55f, 1 << 12).empty();
  }

  bool Flashing() {
    for (const auto& r : hero_->renderers)
      if (!r || !r->HasPropertyBlock() ||
          !(r->propertyBlock().GetColor("_Color") == hero_->hitProp.mainColor))
        return false;
    return !hero_->renderers.empty();
  }

  bool BlockedShown() {
    for (const qv::WorldTextPopup* popup : engine().activeScene().FindObjectsOfType<qv::WorldTextPopup>())
      if (popup->text && popup->text->text == "Blocked!") return true;
    return false;
  }

  qv::GameController* hub_ = nullptr;
  qv::EnemyController* registry_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
};

TEST_F(HeroHit, TheHerosPoseAndStepsFollowItsTargetAndItsRun) {
  inputFrames_ = true;
  ASSERT_TRUE(StartRun());
  ASSERT_TRUE(hero_->animator);
  const int aim = hero_->fireIdleLayer;
  ASSERT_LT(aim, hero_->animator->layerCount()) << "the hero's animator has its aiming layer";
  ASSERT_TRUE(StepUntil([&] { return hero_->currentTarget != nullptr; }, 300));
  Step(1);
  EXPECT_EQ(hero_->animator->GetLayerWeight(aim), 1.0f) << "aiming at a target";

  // Nothing left to aim at: the aiming pose goes.
  for (auto& enemy : registry_->activeEnemies)
    if (enemy) enemy->isTargetable = false;
  ASSERT_TRUE(StepUntil([&] { return hero_->currentTarget == nullptr; }, 120));
  Step(1);
  EXPECT_EQ(hero_->animator->GetLayerWeight(aim), 0.0f);

  // Running: the footfalls sound and kick up dust.
  qv::ParticleController* particles = hub_->particleController.Get();
  auto dust = particles->easyEmitLink.find(static_cast<int>(ParticleID::P_DustGeneric));
  ASSERT_NE(dust, particles->easyEmitLink.end());
  platform::ParticleSystem* puffs = dust->second->particleSystem.get();
  ASSERT_NE(puffs, nullptr);
  bool stepped = false, puffed = false;
  platform::Input::SetKey(platform::KeyCode::D, true);
  for (int frame = 0; frame < 60 && !(stepped && puffed); ++frame) {
    Frame();
    stepped = stepped || platform::Audio::IsPlaying("Step");
    puffed = puffed || puffs->particleCount() > 0;
  }
  platform::Input::SetKey(platform::KeyCode::D, false);
  EXPECT_TRUE(stepped) << "the run's footfalls play the step";
  EXPECT_TRUE(puffed) << "and kick up dust";
}

TEST_F(HeroHit, EnemiesTouchingTheHeroHurtItVisiblyAndThornsAnswerOnlyTheBlowsTaken) {
  ASSERT_TRUE(StartRun());
  // The hero does not fire at them, so their health moves only by thorns;
  // unpushed, they press on the hero through its cooldowns.
  std::vector<qv::EnemyBase*> enemies;
  for (auto& enemy : registry_->activeEnemies)
    if (enemy) {
      enemy->isTargetable = false;
      enemy->knockbackSensitivity = 0;
      enemy->health = enemy->maxHealth = 1000000000;
      enemies.push_back(enemy.get());
    }
  ASSERT_FALSE(enemies.empty());
  hero_->health = hero_->maxHealth = 1000000;
  qv::UpgradeController* upgrades = hub_->upgradeController.Get();
  upgrades->AddUpgradeToRun(upgrades->TypeToUpgrade(qv::UpgradeType::Thorns), true, false);
  auto* state = hero_->gameObject()->GetComponent<qv::HeroUpgrades>();
  ASSERT_EQ(state->playerHitUpgrades.size(), 1u);
  auto* thorns = dynamic_cast<qv::ThornUpgrade*>(state->playerHitUpgrades[0].second.get());
  ASSERT_NE(thorns, nullptr);
  const int thornDamage = thorns->ThornDamage();
  ASSERT_GT(thornDamage, 0);

  struct Strike {
    qv::EnemyBase* enemy;
    float distance;
  };
  std::vector<Strike> strikes;
  for (qv::EnemyBase* enemy : enemies)
    enemy->OnHit.AddListener([&, enemy](int damage) {
      if (damage != thornDamage) return;
      Vector3 d = enemy->GetPosition() - hero_->transform()->position();
      d.y = 0;
      strikes.push_back({enemy, d.magnitude()});
    });

  // Blows come by touch; contact during the hit cooldown is ignored.
  int taken = 0, ignoredContacts = 0;
  bool firstHitChecked = false;
  for (int frame = 0; frame < 60 * 20 && (taken < 3 || ignoredContacts == 0); ++frame) {
    const int before = hero_->health;
    Frame();
    if (hero_->health >= before) {
      if (hero_->currentHitCooldown > 0 && Touching()) ++ignoredContacts;
      continue;
    }
    ++taken;
    if (firstHitChecked) continue;
    firstHitChecked = true;
    EXPECT_TRUE(EffectPlaysNear(ParticleID::Impact_on_Player, hero_->transform()->position(), 2.5f))
        << "the hit's burst at the hero";
    EXPECT_TRUE(platform::Audio::IsPlaying("PlayerHit"));
    EXPECT_TRUE(Flashing()) << "the hero's model takes the hit look";
    EXPECT_TRUE(EffectPlaysNear(ParticleID::P_Thorns, hero_->transform()->position(), 2.5f))
        << "thorns show at the hero";
    Step(12);  // 0.2 s: longer than the flash, shorter than the cooldown
    EXPECT_FALSE(Flashing()) << "the flash ends";
    for (const auto& r : hero_->renderers) EXPECT_FALSE(r->HasPropertyBlock());
  }
  EXPECT_GE(taken, 3);
  EXPECT_GT(ignoredContacts, 0) << "the enemies stayed on the hero through a cooldown";
  EXPECT_EQ(static_cast<int>(strikes.size()), taken) << "one thorn strike per blow taken, none for ignored contact";
  for (const Strike& s : strikes) EXPECT_LT(s.distance, 2.5f) << "the struck enemy is the one touching the hero";

  // Under the bubble every blow is blocked: the text shows, nothing is taken, thorns stay still.
  hero_->bubbleShieldActive = true;
  const int healthUnderBubble = hero_->health;
  const size_t strikesUnderBubble = strikes.size();
  bool blocked = false;
  for (int frame = 0; frame < 60 * 4 && !blocked; ++frame) {
    Frame();
    blocked = BlockedShown();
  }
  EXPECT_TRUE(blocked) << "\"Blocked!\" over the hero";
  EXPECT_EQ(hero_->health, healthUnderBubble);
  EXPECT_EQ(strikes.size(), strikesUnderBubble);
  EXPECT_FALSE(Flashing());

  // The last blow: the death's burst and sound.
  hero_->bubbleShieldActive = false;
  hero_->health = 1;
  ASSERT_TRUE(StepUntil([&] { return !hero_->isAlive; }, 60 * 10));
  EXPECT_TRUE(EffectPlaysNear(ParticleID::P_PlayerExplosion, hero_->transform()->position(), 3.0f));
  EXPECT_TRUE(platform::Audio::IsPlaying("PlayerDeath"));
  EXPECT_EQ(hero_->GetCauseOfDeath().empty(), false);
}

}  // namespace
