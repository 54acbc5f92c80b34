// The snake from its own template: the ring of head positions its segments
// replay, their shrinking scales, the segments lost to damage and the
// speed-up, the immunity after a hit by amount, and the authoring mistakes
// (a gap of 0, a health too small to share, nothing to lose) that must not
// divide by zero or stack the chain on the head.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "LoneBoss.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemySettings.h"
#include "enemies/bosses/SnakeBoss.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerInstance.h"
#include "player/Projectile.h"

namespace qv {
namespace {

// Checks a boss whose body segments follow its head by reading back a ring of recorded head
// positions. Each test makes a snake through the shared helper, with its gap and segment counts
// tuned before the registry initialises it, since the ring and the chain are sized at that point.
// Tests then either step the scene and compare segment positions with the recorded path, or deal
// damage and follow health, segment count and speed. Hits come as shots or as plain amounts, and
// the difference matters: only amounts are held back by the immunity.
class SnakeBossTest : public LoneBossTest {
 protected:
  void SetUp() override {
    LoneBossTest::SetUp();
    platform::GameObject* hero = scene().CreateGameObject("Hero");
    hero->transform().SetPosition({0, 0, -8});
    hero_ = hero->AddComponent<PlayerInstance>();
    hero_->isAlive = true;
  }

  SnakeBoss* MakeSnake(const std::function<void(SnakeBoss&)>& tune = {}) {
    return MakeLoneBoss<SnakeBoss>(scene(), *registry_, "Enemies/Bosses/Boss_Snake", tune, hero_);
  }
};

TEST_F(SnakeBossTest, SegmentsReplayTheHeadsPathTwentyStepsApartAndShrinkAlongTheChain) {
  SnakeBoss* snake = MakeSnake([](SnakeBoss& s) { s.willIdle = false; });
  ASSERT_TRUE(snake);
  EXPECT_EQ(snake->ring().size(), 120u) << "20 x (5 + 1)";
  EXPECT_EQ(snake->curve().size(), 20u);
  ASSERT_EQ(snake->segments().size(), 5u);
  // Each segment is a tenth smaller than the one before it, starting at full size.
  const float scales[] = {1, 0.9f, 0.8f, 0.7f, 0.6f};
  for (size_t i = 0; i < 5; ++i) {
    SnakeBody* segment = snake->segments()[i].get();
    ASSERT_TRUE(segment);
    EXPECT_NEAR(segment->transform()->localScale().x, scales[i], 1e-5f) << "segment " << i;
    EXPECT_EQ(segment->head(), snake);
    EXPECT_FALSE(segment->IsAlive()) << "a segment is never counted or aimed at";
  }
  EXPECT_EQ(registry_->ActiveEnemyCount(), 1) << "only the head is registered";
  EXPECT_EQ(bar_, 500) << "the settings' health";

  // The head's position as written at each physics step, step by step.
  std::vector<platform::Vector3> written;
  // The index names the slot that will be written next, so everything from the old index up to,
  // but not including, the new one is fresh.
  int slot = snake->currentSnakeIndex();
  // The last segment trails by 100 entries, so 140 are enough to look that far back from the
  // newest.
  while (written.size() < 140) {
    Step();
    const int now = snake->currentSnakeIndex();
    // A step may move the index by more than one slot, so every slot passed is read, across the
    // wrap too: from 118 to 1 it reads 118, 119 and 0.
    for (int s = slot; s != now; s = (s + 1) % 120) written.push_back(snake->ring()[static_cast<size_t>(s)]);
    slot = now;
  }
  for (const int i : {0, 4}) {
    SCOPED_TRACE(i);
    // The newest entry is at size - 1, so segment 0 is compared with the entry 20 before it and
    // segment 4 with the one 100 before it.
    const platform::Vector3 expected = written[written.size() - 1 - static_cast<size_t>((i + 1) * 20)];
    const platform::Vector3 at = snake->segments()[static_cast<size_t>(i)]->transform()->position();
    EXPECT_NEAR((at - expected).magnitude(), 0, 1e-3f) << "segment " << i << " trails by " << (i + 1) * 20;
  }
  EXPECT_GT((written.back() - written.front()).magnitude(), 1.0f) << "the head moved";
}

TEST_F(SnakeBossTest, TheRingIndexWrapsBothWays) {
  SnakeBoss* snake = MakeSnake();
  ASSERT_TRUE(snake);
  ASSERT_EQ(snake->currentSnakeIndex(), 0);
  // From slot 0 in a ring of 120, 121 steps back is one full turn and one more, giving 119.
  // Negative steps go forward, so -125 passes a full turn and ends at 5.
  struct Case {
    int stepsBack, slot;
  } cases[] = {{0, 0}, {20, 100}, {100, 20}, {120, 0}, {121, 119}, {360, 0}, {-5, 5}, {-125, 5}};
  for (const Case& c : cases) EXPECT_EQ(snake->RingIndex(c.stepsBack), c.slot) << c.stepsBack;
}

TEST_F(SnakeBossTest, TheFirstDamageCostsOneSegmentHalfHealthTheSecondAndThreeStayUntilDeath) {
  SnakeBoss* snake = MakeSnake([](SnakeBoss& s) { s.snakeSpeedIncreasePct = 0.5f; });
  ASSERT_TRUE(snake);
  // The 500 health is shared among the two segments that can be lost, five made less three kept.
  ASSERT_EQ(snake->healthPerSnake(), 250);
  const float speed = snake->snakeMaxMoveSpeed, turn = snake->rotationSpeed;
  // Health goes 500, 499, 251, 249, 49. The first point costs a segment at once, 251 is still
  // above the 250 mark, 249 is below it and costs the second, and 49 costs none because three are
  // kept. Each loss multiplies speed by 1.5, so two give 2.25.
  struct Hit {
    int damage;
    size_t segments;
    float speedUp;
  } hits[] = {{1, 4, 1.5f}, {248, 4, 1.5f}, {2, 3, 2.25f}, {200, 3, 2.25f}};
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.damage);
    // Shots are used because they ignore the immunity, so all four hits count without a step
    // between them.
    Projectile shot;
    shot.damage = h.damage;
    snake->DoDamage(shot, hero_->gameObject());
    EXPECT_EQ(snake->segments().size(), h.segments);
    EXPECT_NEAR(snake->snakeMaxMoveSpeed, speed * h.speedUp, 1e-3f);
    EXPECT_NEAR(snake->rotationSpeed, turn * h.speedUp, 1e-3f);
  }
  EXPECT_EQ(bar_, 49);
  // Lost segments are gone from the scene.
  Step();
  EXPECT_EQ(scene().FindObjectsOfType<SnakeBody>().size(), 3u);

  snake->DoDamage(1000, hero_->gameObject(), false);
  EXPECT_FALSE(snake->IsAlive());
  EXPECT_TRUE(snake->segments().empty());
  Step();
  EXPECT_TRUE(scene().FindObjectsOfType<SnakeBody>().empty()) << "every segment goes with the head";
  EXPECT_EQ(endsOfFight_, 1);
  EXPECT_TRUE(registry_->EnemiesCleared());
}

TEST_F(SnakeBossTest, HitsByAmountInsideTheImmunityAreIgnoredAndSegmentsPassHitsToTheHead) {
  SnakeBoss* snake = MakeSnake();
  ASSERT_TRUE(snake);
  SnakeBody* tail = snake->segments().back().get();
  tail->DoDamage(10, hero_->gameObject(), true);
  EXPECT_EQ(snake->health, 490);
  // The earlier hit came in through the tail, yet the head refuses this one: the immunity belongs
  // to the head, not to the segment struck.
  snake->DoDamage(10, hero_->gameObject(), false);
  EXPECT_EQ(snake->health, 490) << "immune for 0.2 s";
  Projectile shot;
  shot.damage = 7;
  tail->DoDamage(shot, hero_->gameObject());
  EXPECT_EQ(snake->health, 483) << "shots are never ignored";
  for (int i = 0; i < 15; ++i) Step();  // a quarter of a second
  snake->DoDamage(10, hero_->gameObject(), false);
  EXPECT_EQ(snake->health, 473);
}

TEST_F(SnakeBossTest, AuthoringMistakesNeitherDivideByZeroNorStackTheChain) {
  // The ring holds the gap, at least 1, times one more than the segments made: 1 x 6 = 6, 20 x 4 =
  // 80. The share is health over the segments that can be lost: 1 / 2 rounds down to 0 and is
  // raised to 1, and with none to lose it is the whole health.
  struct Case {
    const char* what;
    int health, gap, initial, lowest;
    size_t ring;
    int perSegment;
  } cases[] = {
      {"a gap of 0 is one step", 500, 0, 5, 3, 6, 250},
      {"a negative gap is one step", 500, -4, 5, 3, 6, 250},
      {"health too small to share still gives 1 per segment", 1, 20, 5, 3, 120, 1},
      {"nothing to lose", 500, 20, 3, 3, 80, 500},
      {"more kept than made", 500, 20, 2, 4, 60, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must be set before the snake is made, because initialising it reads its health from the
    // settings.
    settings_->enemySettings->snakeBossSettings.health = c.health;
    testsupport::LogCapture log;
    SnakeBoss* snake = MakeSnake([&](SnakeBoss& s) {
      s.snakeGap = c.gap;
      s.snakeInitialAmount = c.initial;
      s.snakeLowestCount = c.lowest;
    });
    ASSERT_TRUE(snake);
    EXPECT_EQ(snake->ring().size(), c.ring);
    EXPECT_EQ(snake->healthPerSnake(), c.perSegment);
    const size_t made = snake->segments().size();
    Projectile shot;
    shot.damage = 1;
    // The case with 1 health can die from this shot, and its object may be gone after the steps
    // below. The reference then turns empty, where the plain pointer would dangle.
    const platform::Ref<SnakeBoss> head(snake);
    snake->DoDamage(shot, hero_->gameObject());
    if (c.initial <= c.lowest) {
      EXPECT_EQ(snake->segments().size(), made) << "nothing is ever lost";
      EXPECT_TRUE(log.Contains("never loses one"));
    }
    Step(40);
    if (c.gap <= 0 && made > 0 && head) {
      // With a gap of one step the first segment is very close behind, so the check only asks that
      // the two are not in the same place.
      EXPECT_GT((head->segments()[0]->transform()->position() - head->GetPosition()).magnitude(), 0.01f)
          << "the first segment trails the head";
    }
    // A snake that survived is killed here, which takes its segments along, so the next case does
    // not share the scene with it.
    if (head) head->Die(hero_->gameObject(), nullptr, false);
    Step();
  }
}

}  // namespace
}  // namespace qv
