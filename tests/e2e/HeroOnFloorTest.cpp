// The hero stays on the floor: squeezed by enemies through a wall (as a
// seeded session saw it, out of every enemy's reach and every shot's, so the
// floor never cleared), it is back on the walkable area at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/GameController.h"
#include "enemies/EnemyController.h"
#include "platform/nav/NavMesh.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/LevelController.h"
#include "run/LevelLoader.h"
#include "support/GameBoot.h"
#include "support/SceneFixture.h"

namespace {

using platform::Vector3;

class HeroOnFloor : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ReturningPlayer();
    hub_ = LaunchIntoWorldZeroRun();
    ASSERT_TRUE(hub_);
    level_ = hub_->levelController.Get();
    registry_ = level_->enemyController.get();
    hero_ = hub_->playerController->Player();
    ASSERT_TRUE(registry_ && hero_ && level_->levelLoader);
    ASSERT_TRUE(StepUntil([&] { return registry_->EnemiesEnabled(); }, 600));
    hero_->health = hero_->maxHealth = 1000000;
    const platform::Bounds& b = level_->levelLoader->CurrentLevelBounds();
    // The border walls stand on the bounds' edges, one cell (2) thick.
    inner_lo_ = b.min() + Vector3{1, 0, 1};
    inner_hi_ = b.max() - Vector3{1, 0, 1};
  }

  void Place(Vector3 at) {
    hero_->transform()->SetPosition(at);
    if (hero_->body) hero_->body->SetPosition(at);
  }

  qv::GameController* hub_ = nullptr;
  qv::LevelController* level_ = nullptr;
  qv::EnemyController* registry_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
  Vector3 inner_lo_, inner_hi_;
};

TEST_F(HeroOnFloor, AHeroBeyondAWallIsPutBackOnTheFloorBesideIt) {
  const float y = hero_->transform()->position().y;
  const float midX = (inner_lo_.x + inner_hi_.x) / 2, midZ = (inner_lo_.z + inner_hi_.z) / 2;
  // Where the session found it (beyond the right wall), and the other sides.
  const std::pair<const char*, Vector3> outside[] = {{"right", {inner_hi_.x + 2.4f, y, midZ}},
                                                     {"left", {inner_lo_.x - 2.4f, y, midZ + 3}},
                                                     {"near", {midX + 2, y, inner_lo_.z - 1.6f}}};
  for (const auto& [side, at] : outside) {
    SCOPED_TRACE(side);
    testsupport::LogCapture log;
    Place(at);
    Step(3);
    const Vector3 now = hero_->transform()->position();
    EXPECT_TRUE(now.x > inner_lo_.x && now.x < inner_hi_.x && now.z > inner_lo_.z)
        << "the hero was left outside, at " << now.x << ", " << now.z;
    EXPECT_LT(Vector3::Distance(now, at), 4.0f) << "put back far from where it was pushed out";
    platform::NavMeshHit hit;
    EXPECT_TRUE(platform::NavMesh::SamplePosition(now, hit, 0.5f, platform::NavMesh::AllAreas));
    EXPECT_TRUE(log.Contains("The hero was pushed off the floor")) << "no line says so";
  }

  // Standing on the floor against a wall is no reason to move it.
  testsupport::LogCapture log;
  const Vector3 against{inner_hi_.x - 0.45f, y, midZ};
  Place(against);
  Step(30);
  EXPECT_FALSE(log.Contains("The hero was pushed off the floor"));
  EXPECT_LT(Vector3::Distance(hero_->transform()->position(), against), 0.3f);
}

}  // namespace
