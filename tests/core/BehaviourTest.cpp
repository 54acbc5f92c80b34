#include <gtest/gtest.h>

#include "core/GameBehaviour.h"
#include "support/SceneFixture.h"

namespace {

class Plain : public qv::GameBehaviour {
  PLATFORM_COMPONENT(Plain)
 protected:
  void OnInitialize() override {}
};

class BehaviourTest : public testsupport::SceneTest {};

TEST_F(BehaviourTest, HubGettersOnAComponentNobodyInitialisedAnswerNoneAndLog) {
  auto* orphan = scene().CreateGameObject("Orphan")->AddComponent<Plain>();
  EXPECT_EQ(orphan->GameSettings(), nullptr);
  EXPECT_EQ(orphan->ArtSettings(), nullptr);
  EXPECT_EQ(orphan->RemoteSettings(), nullptr);
  EXPECT_EQ(orphan->Analytics(), nullptr);
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 4);
  EXPECT_TRUE(log_.Contains("GameSettings read on Orphan before it was initialised"));
}

TEST_F(BehaviourTest, NoSoundPlaysNothing) {
  auto* component = scene().CreateGameObject("Speaker")->AddComponent<Plain>();
  EXPECT_FALSE(component->PlaySFX("No Sound"));
  EXPECT_FALSE(component->PlaySFX("No Sound", platform::Vector3{1, 0, 0}));
  EXPECT_FALSE(component->PlaySFX("No Sound", component->transform()));
  component->StopAllSFXByID("nothing playing");  // does nothing, and does not fail
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);
}

}  // namespace
