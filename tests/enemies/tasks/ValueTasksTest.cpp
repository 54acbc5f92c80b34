// The value, object and feedback tasks: wrapping sums, checked list reads,
// the holder-relative effect position, and the two waits.
#include <cstdint>

#include "enemies/tasks/ValueTasks.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/time/Time.h"
#include "TaskFixture.h"

namespace qv::tasktest {
namespace {

using bt::TaskStatus;

class ValueTasksTest : public TaskTest {};

TEST_F(ValueTasksTest, AddWrapsAtThirtyTwoBits) {
  struct Case {
    std::int32_t a, b, sum;
  } cases[] = {
      {2147483647, 1, -2147483647 - 1},
      {-2147483647 - 1, -1, 2147483647},
      {2000000000, 2000000000, -294967296},
      {5, -7, -2},
  };
  for (const Case& c : cases) {
    Add& add = Task<Add>();
    Bind(add.int1, "A", c.a);
    Bind(add.int2, "B", c.b);
    Bind(add.storeResult, "Sum", 0);
    EXPECT_EQ(Tick(), TaskStatus::Success);
    EXPECT_EQ(Read<bt::SharedInt>("Sum"), c.sum) << c.a << " + " << c.b;
  }
}

TEST_F(ValueTasksTest, ListReadsOutsideTheListFailAndLeaveTheOutput) {
  const std::vector<platform::Vector3> points{{1, 0, 0}, {2, 0, 0}};
  struct Case {
    int index;
    bool ok;
  } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    GetVector3FromList& get = Task<GetVector3FromList>();
    Bind(get.vector3List, "Points", points);
    Bind(get.index, "Index", c.index);
    Bind(get.output, "Out", platform::Vector3{9, 9, 9});
    EXPECT_EQ(Tick(), c.ok ? TaskStatus::Success : TaskStatus::Failure) << c.index;
    const platform::Vector3 out = Read<bt::SharedVector3>("Out");
    EXPECT_EQ(out.x, c.ok ? points[static_cast<size_t>(c.index)].x : 9.0f) << c.index;
  }
  // An empty list has nothing to pick, at random or not.
  GetVector3FromList& random = Task<GetVector3FromList>();
  Bind(random.vector3List, "Points", {});
  Bind(random.random, "Random", true);
  EXPECT_EQ(Tick(), TaskStatus::Failure);
}

TEST_F(ValueTasksTest, EffectsFromSelfFollowTheHoldersHeading) {
  platform::GameObject* holder = scene().CreateGameObject("Healer");
  holder->transform().SetPosition({3, 0, 4});
  holder->transform().SetEulerAngles({0, 90, 0});
  PlayParticles& play = Task<PlayParticles>(holder);
  Bind(play.selfOffset, "Offset", platform::Vector3{0, 0, 1});
  const platform::Vector3 at = play.EffectPosition();
  EXPECT_NEAR(at.x, 4, 1e-4);
  EXPECT_NEAR(at.z, 4, 1e-4);
  play.emitFromSelf = false;
  Bind(play.position, "At", platform::Vector3{-2, 1, 0});
  EXPECT_FLOAT_EQ(play.EffectPosition().x, -2);
}

TEST_F(ValueTasksTest, WaitForAnimationAnswersOncePerLoopOnTheSecondLookPastTheMark) {
  auto controller = std::make_shared<platform::AnimatorController>();
  platform::AnimatorControllerLayer layer;
  platform::AnimatorState loop;
  loop.name = "Attack";
  loop.length = 1;
  loop.loop = true;
  layer.states.push_back(loop);
  controller->layers.push_back(layer);
  platform::GameObject* holder = scene().CreateGameObject("Shooter");
  auto* animator = holder->AddComponent<platform::Animator>();
  animator->SetController(controller);
  animator->Play("Attack", 0, 0.5f);

  WaitForAnimation& wait = Task<WaitForAnimation>(holder);
  Bind(wait.animator, "Animator", platform::Ref<platform::Animator>(animator));
  Bind(wait.animationPercentage, "Mark", 0.5f);
  // The fraction goes 0.5, 0.6, 0.7, 0.8, then wraps to 0.1 and comes back.
  const TaskStatus R = TaskStatus::Running, S = TaskStatus::Success;
  const struct {
    float time;
    TaskStatus answer;
  } looks[] = {{0.5f, R}, {0.6f, S}, {0.7f, R}, {0.8f, R}, {1.1f, R},
               {1.3f, R}, {1.5f, R}, {1.6f, S}, {1.7f, R}};
  for (const auto& look : looks) {
    animator->Play("Attack", 0, look.time);
    EXPECT_EQ(Tick(), look.answer) << "at " << look.time;
  }
  // Without an animator there is nothing to wait on.
  wait.animator.SetValue({});
  EXPECT_EQ(Tick(), TaskStatus::Failure);
}

TEST_F(ValueTasksTest, WaitCountsScaledTimeButNotAPause) {
  Wait& wait = Task<Wait>();
  Bind(wait.waitTime, "Time", 1.0f);
  EXPECT_EQ(Tick(), TaskStatus::Running);
  Step(30);  // half a second
  EXPECT_EQ(Tick(), TaskStatus::Running);
  tree_->SetPaused(true);
  Step(120);
  tree_->SetPaused(false);
  EXPECT_EQ(Tick(), TaskStatus::Running);
  Step(31);
  EXPECT_EQ(Tick(), TaskStatus::Success);
  // A crossed random range waits its centre.
  Wait& random = Task<Wait>();
  Bind(random.randomWait, "Random", true);
  Bind(random.randomWaitTime, "Range", MinMaxFloat(2, 0));
  Tick();
  EXPECT_FLOAT_EQ(random.waitDuration, 1);
}

}  // namespace
}  // namespace qv::tasktest
