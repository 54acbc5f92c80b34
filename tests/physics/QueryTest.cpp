#include "PhysicsFixture.h"

namespace physicstest {
namespace {

TEST_F(PhysicsTest, SphereCastReturnsNearestFirstAndIgnoresMaskedLayers) {
  StaticBox("near_masked", {0, 0, 3}, {1, 1, 1}, 9);
  StaticBox("enemy", {0, 0, 5}, {1, 1, 1}, 12);
  StaticBox("wall", {0, 0, 10}, {1, 1, 1}, 10);
  StaticBox("behind", {0, 0, -5}, {1, 1, 1}, 12);
  const int mask = LayerMask::GetMask({10, 12, 14, 26});
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.05f, {0, 0, 1}, hit, 1000, mask));
  EXPECT_EQ(hit.collider->objectName(), "enemy");
  EXPECT_EQ(hit.gameObject()->layer(), 12);
  EXPECT_NEAR(hit.distance, 4.45f, 0.02f);
  auto all = Physics::SphereCastAll({0, 0, 0}, 0.05f, {0, 0, 1}, 1000, mask);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->objectName(), "enemy");
  EXPECT_EQ(all[1].collider->objectName(), "wall");
  EXPECT_LT(all[0].distance, all[1].distance);
}

TEST_F(PhysicsTest, SphereCastRespectsItsLength) {
  StaticBox("far", {0, 0, 20}, {1, 1, 1}, 10);
  RaycastHit hit;
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 10));
  EXPECT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 30));
}

TEST_F(PhysicsTest, WallBetweenTwoPointsBlocksTheRay) {
  struct Case {
    const char* name;
    bool wall;
    int mask;
    bool blocked;
  };
  std::vector<Case> cases = {{"open", false, -1, false},
                             {"wall", true, -1, true},
                             {"wall_on_masked_layer", true, LayerMask::GetMask({12}), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxCollider* wall = nullptr;
    if (c.wall) wall = StaticBox("wall", {0, 0, 0}, {4, 2, 0.5f}, 10);
    Vector3 a{0, 0, -5}, b{0, 0, 5};
    RaycastHit hit;
    bool blocked = Physics::Raycast(a, b - a, hit, Vector3::Distance(a, b), c.mask);
    EXPECT_EQ(blocked, c.blocked);
    if (blocked) {
      EXPECT_NEAR(hit.point.z, -0.25f, 1e-3f);
      EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
      EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    }
    if (wall) scene().Destroy(wall->gameObject(), true);
  }
}

TEST_F(PhysicsTest, RaycastAllIsSortedAndRaycastStopsAtMaxDistance) {
  StaticBox("c", {0, 0, 9}, {1, 1, 1});
  StaticBox("a", {0, 0, 3}, {1, 1, 1});
  StaticBox("b", {0, 0, 6}, {1, 1, 1});
  auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->objectName(), "a");
  EXPECT_EQ(hits[1].collider->objectName(), "b");
  EXPECT_EQ(hits[2].collider->objectName(), "c");
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 5.0f).size(), 1u);
  RaycastHit one[1];
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, one), 1);
  EXPECT_EQ(one[0].collider->objectName(), "a");
}

TEST_F(PhysicsTest, MovingAStaticColliderMovesItForQueries) {
  BoxCollider* box = StaticBox("box", {0, 0, 5}, {1, 1, 1});
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  box->transform()->SetPosition({10, 0, 5});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}));
  box->transform()->SetLocalScale({1, 1, 4});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapsFindCollidersNearestFirstOnTheirLayers) {
  StaticBox("far", {3, 0, 0}, {1, 1, 1}, 12);
  StaticBox("near", {1.5f, 0, 0}, {1, 1, 1}, 12);
  StaticBox("other_layer", {1, 0, 0}, {1, 1, 1}, 13);
  StaticBox("outside", {9, 0, 0}, {1, 1, 1}, 12);
  auto found = Physics::OverlapSphere({0, 0, 0}, 3.0f, LayerMask::GetMask({12}));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->objectName(), "near");
  EXPECT_EQ(found[1]->objectName(), "far");
  Collider* slot[1] = {};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 3.0f, slot, LayerMask::GetMask({12})), 1);
  EXPECT_EQ(slot[0]->objectName(), "near");
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f, -1).empty());
}

TEST_F(PhysicsTest, OverlapBoxHonoursOrientationAndCapsuleItsSegment) {
  StaticBox("target", {2, 0, 2}, {0.5f, 0.5f, 0.5f}, 13);
  const int mask = LayerMask::GetMask({13});
  // A long thin box along x misses the target; turned 45 degrees it reaches it.
  EXPECT_TRUE(
      Physics::OverlapBox({0, 0, 0}, {3.2f, 0.2f, 0.2f}, Quaternion::identity(), mask).empty());
  EXPECT_EQ(
      Physics::OverlapBox({0, 0, 0}, {3.2f, 0.2f, 0.2f}, Quaternion::Euler(0, -45, 0), mask).size(),
      1u);
  Collider* slot[1] = {};
  EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({2, -3, 2}, {2, 3, 2}, 0.1f, slot, mask), 1);
  EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({0, -3, 0}, {0, 3, 0}, 0.5f, slot, mask), 0);
}

TEST_F(PhysicsTest, QueriesSeeTriggersUnlessAskedNotTo) {
  auto* t = StaticBox("trigger", {0, 0, 3}, {1, 1, 1}, 0);
  t->SetIsTrigger(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, -1, QueryTriggerInteraction::Ignore));
  Physics::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 1, -1, QueryTriggerInteraction::Collide).size(), 1u);
}

TEST_F(PhysicsTest, CompoundBodyHitsReportTheChildCollider) {
  GameObject* body = Object("body", {0, 0, 5});
  body->AddComponent<Rigidbody>()->SetIsKinematic(true);
  for (int i = 0; i < 2; ++i) {
    GameObject* part = scene().CreateGameObject("part" + std::to_string(i), &body->transform());
    part->transform().SetLocalPosition({i * 3.0f, 0, 0});
    part->SetLayer(12 + i);
    part->AddComponent<BoxCollider>(Vector3{1, 1, 1});
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->objectName(), "part1");
  EXPECT_EQ(hit.rigidbody()->objectName(), "body");
  EXPECT_EQ(hit.transform()->gameObject()->name(), "body");
  EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({12})));
}

TEST_F(PhysicsTest, ClosestPointAndBoundsOfEachShape) {
  auto* box = StaticBox("box", {0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(box->ClosestPoint({5, 0.5f, 0}) == Vector3(1, 0.5f, 0));
  EXPECT_TRUE(box->ClosestPoint({0.2f, 0.1f, 0}) == Vector3(0.2f, 0.1f, 0));  // inside
  auto* sphere = Object("s", {10, 0, 0})->AddComponent<SphereCollider>(1.0f);
  EXPECT_TRUE(sphere->ClosestPoint({10, 5, 0}) == Vector3(10, 1, 0));
  auto* cap = Object("c", {20, 0, 0})->AddComponent<CapsuleCollider>(0.5f, 2.0f);
  EXPECT_TRUE(cap->ClosestPoint({23, 0.25f, 0}) == Vector3(20.5f, 0.25f, 0));
  EXPECT_TRUE(cap->ClosestPoint({20, 9, 0}) == Vector3(20, 1, 0));
  Bounds b = cap->bounds();
  EXPECT_TRUE(b.size() == Vector3(1, 2, 1));
  box->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
  EXPECT_NEAR(box->bounds().extents.x, std::sqrt(2.0f), 1e-4f);
  RaycastHit hit;
  EXPECT_TRUE(sphere->Raycast(Ray({10, 0, -5}, {0, 0, 1}), hit, 10));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  EXPECT_FALSE(sphere->Raycast(Ray({10, 0, -5}, {0, 0, 1}), hit, 3));
}

TEST_F(PhysicsTest, QueriesWithoutAnEngineAnswerNothing) {
  // A scene that belongs to no engine never reaches a world.
  Scene store("templates");
  GameObject* go = store.CreateGameObject("t");
  go->AddComponent<BoxCollider>();
  EXPECT_EQ(go->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}));
}

}  // namespace
}  // namespace physicstest
