// The boss load actions: each copies its boss record into the tree, the
// health scaled like the enemy's own once the first run is done, damages
// as they stand; no enemy to scale for is a failure, no record changes
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TaskFixture.h"
#include "core/GameSettings.h"
#include "enemies/EnemySettings.h"
#include "enemies/NewBoss.h"
#include "enemies/tasks/BossTasks.h"

namespace qv::tasktest {
namespace {

using bt::TaskStatus;

// Holds a boss on its own object and one record for each of the three loaders. Every damage in the
// records is a different number, so a loader that mixes up two fields, or two bosses, is caught.
class BossTasksTest : public TaskTest {
 protected:
  BossTasksTest() {
    settings_ = hub_->gameObject()->AddComponent<GameSettings>();
    hub_->gameSettings.Reset(settings_);
    EnemySettings& e = settings_->enemySettings;
    // Filled in member order: health first, then the damages. The expected values in the first
    // test rely on this order.
    e.coolBossSettings = {1000, 11, 41, 31, 32, 42};
    e.crabBossSettings = {800, 12, 21, 22};
    e.titanBossSettings.health = 900;
    e.titanBossSettings.stompDamage = 23;
    e.titanBossSettings.throwDamage = 24;
    e.titanBossSettings.jumpDamage = 25;
    e.titanBossSettings.collisionDamage = 13;
    bossObject_ = scene().CreateGameObject("Boss");
    boss_ = bossObject_->AddComponent<NewBoss>();
    // The links that scale health hang on the registry, and the boss reaches them through this
    // reference.
    boss_->registry.Reset(registry_);
  }

  // A task's field, bound to a variable of its own name.
  struct Field {
    const char* name;
    // Points into the task itself, so a Field is good only while its task lives.
    bt::Var<bt::SharedInt>* var;
    int expected;  // after a tick with the record
  };

  GameSettings* settings_ = nullptr;
  platform::GameObject* bossObject_ = nullptr;
  NewBoss* boss_ = nullptr;
};

TEST_F(BossTasksTest, EachTaskCopiesItsRecordWithTheHealthScaledOnceTheFirstRunIsDone) {
  struct Case {
    const char* what;
    bool firstRunDone;
  };
  // World health x1.5, EnemyHP curve 1.2 at floor - 1: floor(floor(1.5 h) x 1.2).
  for (const Case& c : {Case{"in the first run", false}, Case{"afterwards", true}}) {
    SCOPED_TRACE(c.what);
    // The flag is captured by value, so the link does not depend on the loop variable staying
    // alive.
    registry_->links.FirstRunCompleted = [done = c.firstRunDone] { return done; };
    registry_->links.WorldHealthMultiplier = [] { return 1.5f; };
    registry_->links.Difficulty = [](InternalUpgradeID id, int) { return id == InternalUpgradeID::EnemyHP ? 1.2f : 1.0f; };
    // The inner cast drops the fraction before the second factor is applied, so the order of the
    // two matters. 1000 becomes 1500 and then 1800, 800 becomes 1200 and then 1440, 900 becomes
    // 1350 and then 1620.
    auto scaled = [&](int h) { return c.firstRunDone ? static_cast<int>(static_cast<int>(1.5f * h) * 1.2f) : h; };
    struct Load {
      const char* name;
      // Making the task is put off until its turn, because Tick() is not told which task to run:
      // the one to be tested has to be made just before it.
      std::function<std::vector<Field>()> make;
    };
    const Load loads[] = {
        {"cool",
         [&] {
           auto& t = Task<LoadCoolBossRemoteSettings>(bossObject_);
           return std::vector<Field>{{"collisionDamage", &t.collisionDamage, 11},
                                     {"volcolaDamage", &t.volcolaDamage, 41},
                                     {"strawSlamDamage", &t.strawSlamDamage, 31},
                                     {"strawSweepDamage", &t.strawSweepDamage, 32},
                                     {"strawJumpDamage", &t.strawJumpDamage, 42},
                                     {"health", &t.health, scaled(1000)}};
         }},
        {"crab",
         [&] {
           auto& t = Task<LoadCrabBossRemoteSettings>(bossObject_);
           return std::vector<Field>{{"chargeDamage", &t.chargeDamage, 21},
                                     {"grenadeDamage", &t.grenadeDamage, 22},
                                     {"collisionDamage", &t.collisionDamage, 12},
                                     {"health", &t.health, scaled(800)}};
         }},
        {"titan",
         [&] {
           auto& t = Task<LoadTitanBossRemoteSettings>(bossObject_);
           return std::vector<Field>{{"stompDamage", &t.stompDamage, 23},
                                     {"throwDamage", &t.throwDamage, 24},
                                     {"jumpDamage", &t.jumpDamage, 25},
                                     {"collisionDamage", &t.collisionDamage, 13},
                                     {"health", &t.health, scaled(900)}};
         }},
    };
    for (const Load& task : loads) {
      SCOPED_TRACE(task.name);
      const std::vector<Field> fields = task.make();
      // All fields start at -1, which no record holds, so a field the loader skipped stands out.
      // Names such as health recur between loaders, and binding again wipes the previous one's
      // value.
      for (const Field& f : fields) Bind(*f.var, f.name, -1);
      EXPECT_EQ(Tick(), TaskStatus::Success);
      for (const Field& f : fields) EXPECT_EQ(Read<bt::SharedInt>(f.name), f.expected) << f.name;
    }
    // Checks the helper itself against a number worked out by hand, so that a mistake in its
    // formula cannot hide.
    if (c.firstRunDone) { EXPECT_EQ(scaled(1000), 1800); }
  }
}

TEST_F(BossTasksTest, NoEnemyToScaleForFailsAndNoRecordChangesNothing) {
  struct Case {
    const char* what;
    bool withEnemy, withRecords;
    TaskStatus answer;
  };
  // The first and last rows together fix the order of the checks: with no records the task
  // succeeds even without an enemy, so the records are looked at before the enemy.
  const Case cases[] = {
      {"no self enemy", false, true, TaskStatus::Failure},
      {"no records", true, false, TaskStatus::Success},
      {"neither", false, false, TaskStatus::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hub_->gameSettings.Reset(c.withRecords ? settings_ : nullptr);
    // The bare object carries no boss, which leaves the task without an enemy whose scaling it
    // could use.
    platform::GameObject* holder = c.withEnemy ? bossObject_ : scene().CreateGameObject("Bare");
    auto& t = Task<LoadCrabBossRemoteSettings>(holder);
    Bind(t.health, "health", -1);
    Bind(t.chargeDamage, "chargeDamage", -1);
    EXPECT_EQ(Tick(), c.answer);
    // Holds for the failing row too: the task must not write some fields and then give up.
    EXPECT_EQ(Read<bt::SharedInt>("health"), -1);
    EXPECT_EQ(Read<bt::SharedInt>("chargeDamage"), -1) << "the tree keeps what it had";
  }
}


TEST_F(BossTasksTest, TheLoadedHealthBecomesTheBossesAndItsStageGateReadsTheFraction) {
  // Starts from a different value, so that both health and maximum are seen to move to 1200.
  boss_->SetHealth(500);
  boss_->alive = true;
  auto& set = Task<SetEnemyHealth>(bossObject_);
  Bind(set.health, "health", 1200);
  EXPECT_EQ(Tick(), TaskStatus::Success);
  EXPECT_EQ(boss_->health, 1200);
  EXPECT_EQ(boss_->maxHealth, 1200);
  // Zero and a negative number are turned down, and the boss keeps the 1200 it had.
  for (int refused : {0, -5}) {
    auto& again = Task<SetEnemyHealth>(bossObject_);
    Bind(again.health, "health", refused);
    EXPECT_EQ(Tick(), TaskStatus::Failure) << "a health of " << refused << " could never die";
    EXPECT_EQ(boss_->health, 1200);
  }

  struct Case {
    int health;
    float fraction;
    TaskStatus answer;
  };
  // The maximum is 1200, so the gate stands at 0.15 x 1200 = 180: 181 is still above it and 179 is
  // below. A health of 0 is below as well, but must fail because the boss is dead.
  for (const Case& c : {Case{1200, 0.15f, TaskStatus::Failure}, Case{181, 0.15f, TaskStatus::Failure},
                        Case{179, 0.15f, TaskStatus::Success}, Case{0, 0.15f, TaskStatus::Failure}}) {
    SCOPED_TRACE(c.health);
    boss_->health = c.health;
    // Writing health directly does not go through damage or death, so the alive flag has to be set
    // to match.
    boss_->alive = c.health > 0;
    auto& gate = Task<IsHealthBelow>(bossObject_);
    Bind(gate.enemy, "enemy", platform::Ref<EnemyBase>(boss_));
    Bind(gate.fraction, "fraction", c.fraction);
    EXPECT_EQ(Tick(), c.answer) << "a dead boss hands over nothing";
  }
}

}  // namespace
}  // namespace qv::tasktest
