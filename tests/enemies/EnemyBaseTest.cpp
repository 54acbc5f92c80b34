// The enemy base: scaled health, knock-back and slow-down on a scene enemy.
#include <gtest/gtest.h>

#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"

namespace qv {
namespace {

class TestEnemy : public EnemyBase {
  PLATFORM_COMPONENT(TestEnemy)
 public:
  bool treeBoss = false;
  // Answers from a plain member, so a test can turn a living enemy into one with unscaled health.
  bool KeepsUnscaledHealth() const override { return treeBoss; }
  template <class V>
  void Fields(V& v) {
    EnemyBase::Fields(v);
  }
};

class EnemyBaseTest : public testsupport::SceneTest {
 protected:
  EnemyBaseTest() {
    platform::ComponentRegistry::Templates().Add<TestEnemy>("TestEnemy");
    registry_ = scene().CreateGameObject("Registry")->AddComponent<EnemyController>();
    EnemyLinks& links_ = registry_->links;
    links_.FirstRunCompleted = [this] { return completed_; };
    links_.CurrentFloor = [] { return 3; };
    links_.WorldHealthMultiplier = [] { return 1.5f; };
    links_.CoinMultiplier = [] { return 2.0f; };
    // Only EnemyHP at level 2, one below the current floor of 3, gives 2. A wrong id or level
    // gives 0, which would wipe out the health and so cannot go unnoticed.
    links_.Difficulty = [](InternalUpgradeID id, int level) {
      return id == InternalUpgradeID::EnemyHP && level == 2 ? 2.0f : 0.0f;
    };
  }
  TestEnemy* Make(bool navigation = false) {
    platform::GameObject* object = scene().CreateGameObject("Enemy");
    auto* enemy = object->AddComponent<TestEnemy>();
    enemy->rigidbody.Reset(object->AddComponent<platform::Rigidbody>());
    enemy->rigidbody->SetUseGravity(false);
    if (navigation) {
      // The ground and its navigation mesh are built for the first enemy that needs them and
      // shared by later ones, before the agent is added.
      if (!ground_) {
        ground_ = scene().CreateGameObject("Ground");
        ground_->SetLayer(17);
        auto* surface = ground_->AddComponent<platform::NavMeshSurface>();
        surface->size = {24, 0.1f, 40};
        EXPECT_TRUE(surface->BuildNavMesh());
      }
      enemy->useNavMesh = true;
      enemy->navMeshAgent.Reset(object->AddComponent<platform::NavMeshAgent>());
    }
    // The registry and the authored health must be in place before Initialize, which scales that
    // health through the registry's links. Setting 80 afterwards would leave it unscaled.
    enemy->registry.Reset(registry_);
    enemy->health = 80;
    enemy->Initialize(static_cast<GameController*>(nullptr));
    return enemy;
  }
  EnemyController* registry_ = nullptr;
  platform::GameObject* ground_ = nullptr;
  bool completed_ = true;
};

TEST_F(EnemyBaseTest, HealthIsScaledOnlyAfterTheFirstRunAndNeverForTreeBosses) {
  // floor(1.5 x 80) = 120, then the curve at floor 3 - 1 = 2: floor(2 x 120).
  TestEnemy* scaled = Make();
  EXPECT_EQ(scaled->health, 240);
  EXPECT_EQ(scaled->maxHealth, 240);
  EXPECT_TRUE(scaled->IsTargetable());
  EXPECT_EQ(scaled->droppedCurrency, BigValue(20.0));
  completed_ = false;
  EXPECT_EQ(Make()->health, 80);
  completed_ = true;
  scaled->treeBoss = true;
  // SetHealth also resets the maximum: the gain of 500 below stops at 80, not at the earlier 240.
  scaled->SetHealth(80);
  EXPECT_EQ(scaled->health, 80);

  scaled->ChangeHealth(500);
  EXPECT_EQ(scaled->health, 80);
  scaled->ChangeHealth(-30);
  EXPECT_EQ(scaled->health, 50);
  // A loss greater than what is left stops at 0.
  scaled->ChangeHealth(-100);
  EXPECT_EQ(scaled->health, 0);
  scaled->alive = false;
  EXPECT_FALSE(scaled->IsTargetable());
}

TEST_F(EnemyBaseTest, KnockBackScalesWithSensitivityAndIsRefusedWhenOff) {
  struct Case {
    float sensitivity;
    bool disabled;
    bool alive;
    float speed;  // 1 x 15 x sensitivity / 100
    // The time shrinks with the sensitivity as the speed does: 0.5 x 50 / 100 = 0.25. Zero or less
    // gives no push at all, so a negative value never pulls the enemy the other way.
    float duration;
  };
  const Case cases[] = {{100, false, true, 15, 0.5f}, {50, false, true, 7.5f, 0.25f},
                        {0, false, true, 0, 0},       {-10, false, true, 0, 0},
                        {100, true, true, 0, 0},      {100, false, false, 0, 0}};
  for (const Case& k : cases) {
    TestEnemy* enemy = Make();
    enemy->knockbackSensitivity = k.sensitivity;
    enemy->disableKnockback = k.disabled;
    enemy->alive = k.alive;
    enemy->KnockBack({1, 0, 0});
    // Three frames, 0.05 s, let the push reach the body and are well short of the briefest one,
    // 0.25 s.
    Step(3);
    EXPECT_NEAR(enemy->knockBackVelocity.x, k.speed, 1e-4f) << k.sensitivity;
    EXPECT_NEAR(enemy->knockBackDuration, k.duration, 1e-5f) << k.sensitivity;
    EXPECT_NEAR(enemy->rigidbody->velocity().x, k.speed, 1e-3f) << k.sensitivity;
  }
}

TEST_F(EnemyBaseTest, ANewPushReplacesTheRunningOne) {
  TestEnemy* enemy = Make(true);
  Step();
  enemy->KnockBack({1, 0, 0});
  Step();
  EXPECT_TRUE(enemy->navMeshAgent->isStopped());
  // A push lasts 0.5 s, 30 frames. The first has run 19 when the second begins; 18 frames later
  // the first would be over while the second has 12 left, and 18 more end that one too.
  Step(18);
  enemy->KnockBack({0, 0, 2});
  EXPECT_FLOAT_EQ(enemy->knockBackVelocity.z, 30);
  // The sideways speed is gone and z is 2 x 15 = 30: the new push takes the old one's place and is
  // not added to it.
  EXPECT_FLOAT_EQ(enemy->knockBackVelocity.x, 0);
  // The first push would have ended at 0.5 s and let the agent go.
  for (int i = 0; i < 18; ++i) Step();
  EXPECT_TRUE(enemy->navMeshAgent->isStopped());
  for (int i = 0; i < 18; ++i) Step();
  EXPECT_FALSE(enemy->navMeshAgent->isStopped());

  // Setting the switch ends a navigation push early.
  enemy->KnockBack({1, 0, 0});
  Step();
  // The switch is looked at while a push runs, so two frames are enough to release the agent
  // instead of the full 30.
  enemy->disableKnockback = true;
  Step(2);
  EXPECT_FALSE(enemy->navMeshAgent->isStopped());
}

TEST_F(EnemyBaseTest, EachSlowDownIsShorterUntilNoneTakesHold) {
  TestEnemy* enemy = Make();
  // Each slow-down that takes hold makes the next 0.5 s shorter, so 2 s wears down to nothing
  // after four.
  const float expected[] = {2, 1.5f, 1, 0.5f, 0, 0};
  for (float length : expected) {
    enemy->TrySlowDown(0.5f, 2, 0.5f, 0);
    int frames = 0;
    // The limit keeps a slow-down that never ends from hanging the test. For the two lengths of 0
    // the loop is not entered.
    while (enemy->isSlowedDown && frames < 1000) {
      Step();
      ++frames;
      if (enemy->isSlowedDown && frames == 1) {
        EXPECT_FLOAT_EQ(enemy->moveSpeed, 4);
      }
      // A request while one runs is dropped.
      if (frames == 2) enemy->TrySlowDown(0.9f, 2, 0.5f, 0);
    }
    // The tolerance of two and a half frames allows for the frames in which a slow-down starts and
    // ends.
    EXPECT_NEAR(frames / 60.0f, length, 2.5f / 60) << length;
    EXPECT_FLOAT_EQ(enemy->moveSpeed, 8);
  }
  // Only the four that took hold are counted, not the requests dropped midway or the two without a
  // length.
  EXPECT_EQ(enemy->slowDowns, 4);

  TestEnemy* stopped = Make();
  // A share above 1 stops the enemy at 0 instead of turning its speed negative.
  stopped->TrySlowDown(1.5f, 1, 0, 0);
  Step(2);
  EXPECT_FLOAT_EQ(stopped->moveSpeed, 0);
  TestEnemy* faster = Make();
  // A negative share speeds the enemy up: 8 x (1 + 0.5) = 12.
  faster->TrySlowDown(-0.5f, 1, 0, 0);
  Step(2);
  EXPECT_FLOAT_EQ(faster->moveSpeed, 12);
}

}  // namespace
}  // namespace qv
