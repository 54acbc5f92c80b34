// The perception and condition tasks: the view cone's edge and the line of
// sight, and the hit-tolerance count.
#include <cmath>

#include "enemies/tasks/PerceptionTasks.h"
#include "enemies/NewEnemy.h"
#include "platform/bt/BehaviorTree.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "TaskFixture.h"

namespace qv::tasktest {
namespace {

using bt::TaskStatus;

constexpr int kWalls = 10, kHero = 11;

class PerceptionTasksTest : public TaskTest {
 protected:
  // An enemy at the origin looking along +z, and the hero's body 8 units off
  // at `degrees` from that direction.
  DetectTarget& Sees(float degrees, bool lineOfSight) {
    platform::GameObject* enemy = scene().CreateGameObject("Enemy");
    hero_ = scene().CreateGameObject("Hero");
    hero_->SetLayer(kHero);
    const float r = degrees * platform::Mathf::Deg2Rad;
    hero_->transform().SetPosition({8 * std::sin(r), 0, 8 * std::cos(r)});
    hero_->AddComponent<platform::Rigidbody>()->SetUseGravity(false);
    hero_->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
    Step();
    DetectTarget& detect = Task<DetectTarget>(enemy);
    Bind(detect.visionLayer, "Vision", 1 << kHero);
    Bind(detect.lineOfSightLayer, "Sight", (1 << kHero) | (1 << kWalls));
    Bind(detect.visionDepth, "Depth", 20.0f);
    Bind(detect.visionAngle, "Angle", 90.0f);
    Bind(detect.requireLineOfSight, "NeedSight", lineOfSight);
    Bind(detect.storeTarget, "Target", {});
    return detect;
  }
  platform::GameObject* hero_ = nullptr;
};

TEST_F(PerceptionTasksTest, DetectTargetHoldsTheViewConesEdge) {
  struct Case {
    float degrees;
    bool lineOfSight, seen;
  } cases[] = {
      {45, true, true}, {-45, true, true}, {46, true, false}, {-46, true, false},
      // Without the line-of-sight test the cone does not apply either.
      {180, false, true},
  };
  for (const Case& c : cases) {
    Sees(c.degrees, c.lineOfSight);
    EXPECT_EQ(Tick(), c.seen ? TaskStatus::Success : TaskStatus::Failure) << c.degrees << " degrees";
    EXPECT_EQ(Read<bt::SharedGameObject>("Target").get(), c.seen ? hero_ : nullptr) << c.degrees << " degrees";
    scene().Destroy(hero_);
    Step();
  }
}

// A hero standing on the floor as the game's does, its capsule above its
// feet: the sight ray from the enemy's eye reaches its chest, and a pillar
// taller than the hero hides it, from either side.
TEST_F(PerceptionTasksTest, TheSightRayRunsFromEyeToChestOfAStandingHero) {
  Sees(0, true);
  hero_->transform().SetPosition({0, 0, 8});
  hero_->GetComponent<platform::SphereCollider>()->SetEnabled(false);
  auto* body = hero_->AddComponent<platform::CapsuleCollider>();
  body->SetRadius(0.4f);
  body->SetHeight(1.8f);
  body->SetCenter({0, 1.0f, 0});
  Step();
  EXPECT_EQ(Tick(), TaskStatus::Success) << "open floor between them";
  for (float x : {-0.2f, 0.2f}) {
    platform::GameObject* pillar = scene().CreateGameObject("Pillar");
    pillar->SetLayer(kWalls);
    pillar->transform().SetPosition({x, 1.5f, 4});
    pillar->AddComponent<platform::BoxCollider>()->SetSize({1, 3, 1});
    Step();
    EXPECT_EQ(Tick(), TaskStatus::Failure) << "a pillar at x " << x;
    scene().Destroy(pillar);
    Step();
  }
  EXPECT_EQ(Tick(), TaskStatus::Success);
}

TEST_F(PerceptionTasksTest, AWallInTheWayHidesTheHero) {
  Sees(10, true);
  platform::GameObject* wall = scene().CreateGameObject("Wall");
  wall->SetLayer(kWalls);
  wall->transform().SetPosition({0.7f, 0, 4});
  wall->AddComponent<platform::BoxCollider>()->SetSize({3, 3, 0.5f});
  Step();
  EXPECT_EQ(Tick(), TaskStatus::Failure);
  scene().Destroy(wall);
  Step();
  EXPECT_EQ(Tick(), TaskStatus::Success);
}

TEST_F(PerceptionTasksTest, SetPackLeaderFillsTheVariableTheMembersTasksAlreadyHold) {
  platform::GameObject* leaderObject = scene().CreateGameObject("Leader");
  auto* leader = leaderObject->AddComponent<NewEnemy>();
  platform::GameObject* minionObject = scene().CreateGameObject("Minion");
  auto* minion = minionObject->AddComponent<NewEnemy>();
  minion->droppedCurrency = BigValue(12.0);
  // The minion's tree follows its leader with a task bound to "PackLeader".
  auto minionTree = std::make_unique<bt::Tree>();
  auto follow = std::make_unique<TargetInRange>();
  TargetInRange& follower = *follow;
  minionTree->SetRoot(std::move(follow));
  ASSERT_TRUE(minionTree->Bind(follower.target, "PackLeader"));
  const bt::Variable* bound = follower.target.Get();
  minionObject->AddComponent<platform::BehaviorTree>()->SetTree(std::move(minionTree));

  SetPackLeader& link = Task<SetPackLeader>(leaderObject);
  Bind(link.spawnedEnemy, "Spawned", platform::Ref<EnemyBase>(minion));
  Bind(link.canDropCurrency, "Coins", true);
  EXPECT_EQ(Tick(), TaskStatus::Success);
  EXPECT_EQ(follower.target.Get(), bound) << "the same variable, not a replaced one";
  EXPECT_EQ(follower.target.Value().get(), leaderObject);
  EXPECT_EQ(minion->droppedCurrency, BigValue(12.0));
  EXPECT_EQ(leader->droppedCurrency, BigValue(10.0));

  tree_->GetVariable<bt::SharedBool>("Coins")->SetValue(false);
  Tick();
  EXPECT_EQ(minion->droppedCurrency, BigValue(0.0)) << "a pack member that drops no coins";
}

TEST_F(PerceptionTasksTest, ToleranceCounterMeetsItsThresholdEveryThirdHit) {
  ToleranceCounter& counter = Task<ToleranceCounter>();
  Bind(counter.toleranceThreshold, "Threshold", 3);
  Bind(counter.storeToleranceMet, "Met", true);
  const bool expected[] = {false, false, true, false, false, true};
  for (bool met : expected) {
    EXPECT_EQ(Tick(), TaskStatus::Success);
    EXPECT_EQ(Read<bt::SharedBool>("Met"), met);
  }
  // Without loop the threshold, once met, stays met.
  counter.loop = false;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_TRUE(Read<bt::SharedBool>("Met"));
}

}  // namespace
}  // namespace qv::tasktest
