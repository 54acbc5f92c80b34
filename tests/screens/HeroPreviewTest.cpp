// The main menu's hero from its authored template: turning by drag with the
// linear slow-down after release, the cheer and its reset, and the particles
// of each permanent upgrade (a type without any is logged, not played).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/assets/Resources.h"
#include "platform/scene/Scene.h"
#include "progression/PermanentUpgradeSettings.h"
#include "screens/MainMenuPlayer.h"
#include "support/SceneFixture.h"

namespace {

using qv::MainMenuPlayer;
using qv::PermanentUpgradeType;

class HeroPreview : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::GameObject* source = platform::Resources::LoadTemplate("Player/MenuHero");
    ASSERT_NE(source, nullptr);
    hero_ = scene().Instantiate(*source)->GetComponent<MainMenuPlayer>();
    ASSERT_NE(hero_, nullptr);
    hero_->Initialize(static_cast<qv::GameController*>(nullptr));
    Step();
  }
  void TearDown() override { platform::Resources::SetRoot({}); }
  float Yaw() const { return hero_->playerTransform->localRotation().eulerAngles().y; }

  MainMenuPlayer* hero_ = nullptr;
};

TEST_F(HeroPreview, ADragTurnsAtMostTheBoundAndAReleasedSpinSlowsToAStop) {
  const float dt = 1.0f / 60.0f;
  const float step = dt * hero_->dampening;
  // A fast drag of 200 pixels to the left in one frame: 50 degrees less one slow-down step.
  hero_->prevInputPosition = {400, 300};
  hero_->Turn(true, {200, 300}, dt);
  EXPECT_NEAR(hero_->rotSpeed, hero_->maxSpeed - step, 1e-4);
  EXPECT_NEAR(std::fmod(Yaw() + 360.0f, 360.0f), hero_->maxSpeed - step, 1e-2);

  // Released at 1 degree a frame: it turns about 30 frames more, then stops.
  hero_->rotSpeed = 1;
  int frames = 0;
  while (hero_->rotSpeed != 0 && frames < 120) {
    hero_->Turn(false, {200, 300}, dt);
    ++frames;
  }
  EXPECT_NEAR(frames, 30, 1);

  // Held still on the hero, the spin stops at once.
  hero_->rotSpeed = 20;
  hero_->Turn(true, {200, 300}, dt);
  EXPECT_EQ(hero_->rotSpeed, 0);
}

TEST_F(HeroPreview, EveryUpgradeTypeHasItsParticlesAndAMissingOneIsLoggedNotPlayed) {
  for (PermanentUpgradeType type : {PermanentUpgradeType::Health, PermanentUpgradeType::Damage,
                                    PermanentUpgradeType::FireRate, PermanentUpgradeType::Coins}) {
    SCOPED_TRACE(static_cast<int>(type));
    ASSERT_TRUE(hero_->particleCollection.count(type));
    hero_->EmitUpgradeParticles(type);
    EXPECT_TRUE(hero_->particleCollection[type]->isPlaying());
  }
  EXPECT_FALSE(log_.Contains("Trying to play particles"));
  hero_->particleCollection.erase(PermanentUpgradeType::Coins);
  hero_->EmitUpgradeParticles(PermanentUpgradeType::Coins);
  EXPECT_TRUE(log_.Contains("[MainMenuPlayer] Trying to play particles that don't exists, type:Coins"));
}

TEST_F(HeroPreview, TheCheerPlaysWhileShownAndTheResetReturnsToIdle) {
  platform::Animator* animator = hero_->playerAnimator.get();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  hero_->PlayCelebrationAnimation();
  Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Celebration"));
  hero_->ResetAnim();
  Step(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // Left alone, the cheer ends in the idle too.
  hero_->PlayCelebrationAnimation();
  Step(90);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  // Hidden, the hero does not cheer.
  hero_->gameObject()->SetActive(false);
  hero_->PlayCelebrationAnimation();
  hero_->gameObject()->SetActive(true);
  Step();
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Celebration"));
}

}  // namespace
