// The movement tasks: tweened motions that never fight over one enemy and
// stop at its death, and clamps and draws whose range the margins cross.
#include "enemies/Enemy.h"
#include "enemies/tasks/MovementTasks.h"
#include "run/LevelLoader.h"
#include "TaskFixture.h"

namespace qv::tasktest {
namespace {

using bt::TaskStatus;

class MovementTasksTest : public TaskTest {
 protected:
  void SetUp() override {
    loader_ = scene().CreateGameObject("Loader")->AddComponent<LevelLoader>();
    level_->levelLoader.Reset(loader_);
    loader_->currentLevelBounds = platform::Bounds({0, 0, 10}, {10, 4, 20});  // x -5..5, z 0..20
  }
  Enemy* Walker() {
    auto* enemy = scene().CreateGameObject("Walker")->AddComponent<Enemy>();
    enemy->alive = true;
    return enemy;
  }
  TweenMove& MoveTo(platform::GameObject* holder, platform::Vector3 to, float seconds) {
    TweenMove& move = Task<TweenMove>(holder);
    Bind(move.targetPosition, "To", to);
    Bind(move.timeToReachDestination, "Time", seconds);
    Bind(move.destinationReached, "Reached", true);
    return move;
  }
  LevelLoader* loader_ = nullptr;
};

TEST_F(MovementTasksTest, ANewMoveEndsTheLastOneFirst) {
  Enemy* enemy = Walker();
  TweenMove& move = MoveTo(enemy->gameObject(), {4, 0, 0}, 1);
  EXPECT_EQ(Tick(), TaskStatus::Success);
  EXPECT_FALSE(Read<bt::SharedBool>("Reached"));
  Step(30);
  tree_->GetVariable<bt::SharedVector3>("To")->SetValue({0, 0, 8});
  EXPECT_EQ(Tick(), TaskStatus::Success);
  // When the first move would have ended, only the second one moves the enemy.
  Step(40);
  EXPECT_FALSE(Read<bt::SharedBool>("Reached")) << "the first move's end must not count";
  const platform::Vector3 midway = enemy->transform()->position();
  Step(40);
  EXPECT_TRUE(Read<bt::SharedBool>("Reached"));
  const platform::Vector3 end = enemy->transform()->position();
  EXPECT_NEAR(end.x, 0, 1e-3);
  EXPECT_NEAR(end.z, 8, 1e-3);
  EXPECT_LT(midway.z, end.z);
  EXPECT_FALSE(move.motion.Running());
}

TEST_F(MovementTasksTest, DeathAndASwitchedOffTreeStopTheMotion) {
  Enemy* enemy = Walker();
  MoveTo(enemy->gameObject(), {0, 0, 10}, 1);
  Tick();
  Step(20);
  enemy->alive = false;
  Step(2);
  const platform::Vector3 fell = enemy->transform()->position();
  Step(60);
  EXPECT_EQ(enemy->transform()->position().z, fell.z) << "a dead enemy is not carried on";
  EXPECT_FALSE(Read<bt::SharedBool>("Reached"));

  Enemy* other = Walker();
  TweenJump& jump = Task<TweenJump>(other->gameObject());
  Bind(jump.targetPosition, "To", platform::Vector3{3, 0, 3});
  Bind(jump.jumpPower, "Power", 2.0f);
  Bind(jump.jumpDuration, "Time", 1.0f);
  Tick();
  // The tree finishing a round and starting over keeps the jump going...
  EXPECT_TRUE(jump.motion.Running());
  Tick();
  Step(10);
  tree_->Stop();
  // ...switching it off ends it.
  EXPECT_FALSE(jump.motion.Running());
}

TEST_F(MovementTasksTest, ClampsWhoseRangeTheMarginCrossesCollapseToTheCentre) {
  ClampVector3ToLevelBounds& clamp = Task<ClampVector3ToLevelBounds>();
  Bind(clamp.inputPosition, "In", platform::Vector3{9, 3, 25});
  Bind(clamp.levelBoundsMargin, "Margin", platform::Vector3{6, 0, 1});  // wider than the floor in x
  Bind(clamp.storePosition, "Out", {});
  EXPECT_EQ(Tick(), TaskStatus::Success);
  platform::Vector3 out = Read<bt::SharedVector3>("Out");
  EXPECT_FLOAT_EQ(out.x, 0);
  EXPECT_FLOAT_EQ(out.y, 3);
  EXPECT_FLOAT_EQ(out.z, 19);

  GetRandomPointInLevel& random = Task<GetRandomPointInLevel>();
  Bind(random.levelBoundsMargin, "Margin", platform::Vector3{6, 0, 1});
  Bind(random.storePosition, "Out", {});
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Tick(), TaskStatus::Success);
    out = Read<bt::SharedVector3>("Out");
    EXPECT_FLOAT_EQ(out.x, 0);
    EXPECT_GE(out.z, 1);
    EXPECT_LE(out.z, 19);
    EXPECT_EQ(out.y, 0);
  }

  ScalePositionToBounds& scale = Task<ScalePositionToBounds>();
  Bind(scale.position, "In", platform::Vector3{7, 1, -7});
  Bind(scale.horizontalBounds, "H", platform::Vector2{4, -2});
  Bind(scale.verticalBounds, "V", platform::Vector2{-3, 3});
  Bind(scale.output, "Out", {});
  Tick();
  out = Read<bt::SharedVector3>("Out");
  EXPECT_FLOAT_EQ(out.x, 1);
  EXPECT_FLOAT_EQ(out.z, -3);
}

}  // namespace
}  // namespace qv::tasktest
