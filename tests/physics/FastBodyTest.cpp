// Fast bodies: continuous collision detection keeps bullets out of walls and
// pillars that a fixed step would jump over.
#include "PhysicsFixture.h"

namespace physicstest {
namespace {

class FastBodyTest : public PhysicsTest {
 protected:
  // A bullet of radius 0.1 flying along +x from x = start; the wall's near face is at x = 4.
  Rigidbody* Bullet(float start, float speed, CollisionDetectionMode mode) {
    Rigidbody* rb = Ball("bullet", {start, 0, 0}, {speed, 0, 0}, 0.1f, 8);
    rb->SetCollisionDetectionMode(mode);
    return rb;
  }
  // Furthest x the bullet's centre reached in a second of steps.
  float FurthestX(Rigidbody* rb) {
    float furthest = rb->position().x;
    for (int i = 0; i < 50; ++i) {
      FixedSteps(1);
      furthest = std::max(furthest, rb->position().x);
    }
    return furthest;
  }
};

TEST_F(FastBodyTest, ContinuousBulletsNeverPassThroughAWall) {
  for (float thickness : {0.3f, 1.0f, 2.0f}) {
    for (float speed : {15.0f, 30.0f, 60.0f, 80.0f}) {
      // Starts spread over one step's travel, so every phase against the wall is tried.
      for (int phase = 0; phase < 8; ++phase) {
        SCOPED_TRACE(::testing::Message() << "wall " << thickness << ", " << speed << " u/s, phase "
                                          << phase);
        BoxCollider* wall = StaticBox("wall", {4 + thickness / 2, 0, 0}, {thickness, 2, 6});
        Rigidbody* rb = Bullet(-speed * 0.02f * phase / 8.0f, speed, CollisionDetectionMode::Continuous);
        const float furthest = FurthestX(rb);
        EXPECT_LT(furthest, 4.0f) << "the bullet's centre went into or through the wall";
        scene().Destroy(wall->gameObject(), true);
        scene().Destroy(rb->gameObject(), true);
        Step();
      }
    }
  }
}

TEST_F(FastBodyTest, ContinuousBulletsHitAPillarAndRaiseTheContact) {
  Object("pillar", {4.5f, 0, 0}, 10)->AddComponent<CapsuleCollider>(0.5f, 2.0f);
  Rigidbody* rb = Bullet(0, 80, CollisionDetectionMode::Continuous);
  auto* log = rb->gameObject()->AddComponent<ContactLog>();
  EXPECT_LT(FurthestX(rb), 4.0f);
  EXPECT_GE(log->enter, 1);
  ASSERT_FALSE(log->others.empty());
  EXPECT_EQ(log->others.front(), "pillar");
}

TEST_F(FastBodyTest, DiscreteBulletsCanTunnelWhichIsWhyTheModeExists) {
  // 30 u/s moves 0.6 per step, twice the wall: some phase lands past it.
  bool passed = false;
  for (int phase = 0; phase < 8 && !passed; ++phase) {
    BoxCollider* wall = StaticBox("wall", {4.15f, 0, 0}, {0.3f, 2, 6});
    Rigidbody* rb = Bullet(-0.6f * phase / 8.0f, 30, CollisionDetectionMode::Discrete);
    passed = FurthestX(rb) > 4.3f;
    scene().Destroy(wall->gameObject(), true);
    scene().Destroy(rb->gameObject(), true);
    Step();
  }
  EXPECT_TRUE(passed);
}

TEST_F(FastBodyTest, TheModeIsAuthoredAndSweepsOnlyWhatItHits) {
  Rigidbody* rb = Bullet(0, 60, CollisionDetectionMode::ContinuousDynamic);
  EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
  // Layers that ignore each other stay ignored by the sweep.
  Physics::IgnoreLayerCollision(8, 11);
  StaticBox("ghost", {4.15f, 0, 0}, {0.3f, 2, 6}, 11);
  EXPECT_GT(FurthestX(rb), 10.0f);
  // A trigger is no wall either.
  Rigidbody* second = Bullet(0, 60, CollisionDetectionMode::Continuous);
  second->transform()->SetPosition({0, 0, 10});
  BoxCollider* zone = StaticBox("zone", {4.15f, 0, 10}, {0.3f, 2, 6});
  zone->SetIsTrigger(true);
  EXPECT_GT(FurthestX(second), 10.0f);
}

// A frozen axis holds however the velocity was given: a bullet fired at a
// target below it, with its height frozen, flies on flat over the ground
// (it used to dive into the ground and stick there), and a frozen spin stays
// put; the free axes move as given.
TEST_F(FastBodyTest, FrozenAxesHoldAVelocitySetStraightOnTheBody) {
  StaticBox("ground", {0, -0.6f, 0}, {40, 1, 40});
  struct Case {
    int constraints;
    Vector3 velocity, spin;
    bool heightHeld, turnHeld;
  };
  const Case cases[] = {
      {FreezePositionY | FreezeRotation, {20, -2.5f, 5}, {0, 3, 0}, true, true},
      {FreezePositionY, {20, -2.5f, 5}, {0, 0, 0}, true, false},
      {FreezeRotation, {20, 0, 5}, {0, 3, 0}, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const float z = 10.0f * n++;
    Rigidbody* rb = Bullet(0, 0, CollisionDetectionMode::ContinuousDynamic);
    rb->transform()->SetPosition({0, 0.2f, z});
    rb->SetConstraints(c.constraints);
    rb->SetVelocity(c.velocity);
    rb->SetAngularVelocity(c.spin);
    FixedSteps(10);
    const Vector3 p = rb->position();
    // Two tenths of a second at 20 along x.
    EXPECT_NEAR(p.x, 4.0f, 0.05f) << "case " << n;
    EXPECT_NEAR(p.z, z + 1.0f, 0.05f) << "case " << n;
    if (c.heightHeld) { EXPECT_FLOAT_EQ(p.y, 0.2f) << "case " << n; }
    if (c.turnHeld) { EXPECT_FLOAT_EQ(std::abs(rb->rotation().w), 1.0f) << "case " << n; }
    if (!c.turnHeld && c.spin.sqrMagnitude() > 0) { EXPECT_LT(std::abs(rb->rotation().w), 0.99f); }
  }
}

}  // namespace
}  // namespace physicstest
