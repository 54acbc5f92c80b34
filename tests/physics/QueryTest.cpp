#include <array>
#include <random>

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

// The single-hit queries stop looking once nothing nearer can be found; they
// must still answer exactly what the first entry of the full sorted list says.
TEST_F(PhysicsTest, NearestHitQueriesAnswerTheFirstOfEveryHitOnRandomScenes) {
  std::mt19937 rng(5);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const int layers[] = {0, 9, 10, 12};
  std::vector<GameObject*> objects;
  std::vector<Vector3> centres;
  auto addBox = [&](Vector3 pos, Vector3 size, int layer, bool trigger) {
    BoxCollider* b = StaticBox("box" + std::to_string(objects.size()), pos, size, layer);
    b->SetIsTrigger(trigger);
    objects.push_back(b->gameObject());
    centres.push_back(pos);
  };
  auto addRandom = [&] {
    Vector3 pos{uni(-30, 30), uni(-1, 2), uni(-30, 30)};
    switch (pick(5)) {
      case 0: {  // a twin: two equal boxes in one place, so their hits tie
        Vector3 size{uni(0.5f, 2), uni(0.5f, 2), uni(0.5f, 2)};
        addBox(pos, size, layers[pick(4)], pick(4) == 0);
        addBox(pos, size, layers[pick(4)], pick(4) == 0);
        break;
      }
      case 1: {
        GameObject* go = Object("sphere" + std::to_string(objects.size()), pos, layers[pick(4)]);
        go->AddComponent<SphereCollider>(uni(0.2f, 1.5f))->SetIsTrigger(pick(5) == 0);
        objects.push_back(go);
        centres.push_back(pos);
        break;
      }
      case 2: {
        objects.push_back(Ball("ball" + std::to_string(objects.size()), pos,
                               {uni(-8, 8), 0, uni(-8, 8)}, uni(0.2f, 0.8f), layers[pick(4)])
                              ->gameObject());
        centres.push_back(pos);
        break;
      }
      default:
        addBox(pos, {uni(0.3f, 3), uni(0.3f, 3), uni(0.3f, 3)}, layers[pick(4)], pick(6) == 0);
    }
  };
  addBox({0, -3, 0}, {120, 1, 120}, 10, false);  // wider than a cell: tested on its own
  GameObject* body = Object("body", {4, 0, -6}, 12);
  body->AddComponent<Rigidbody>()->SetIsKinematic(true);
  for (int i = 0; i < 2; ++i) {
    GameObject* part = scene().CreateGameObject("part" + std::to_string(i), &body->transform());
    part->transform().SetLocalPosition({i * 1.5f, 0, 0});
    part->SetLayer(layers[i + 2]);
    part->AddComponent<BoxCollider>(Vector3{1, 1, 1});
  }
  for (int i = 0; i < 160; ++i) addRandom();

  const int masks[] = {-1, LayerMask::GetMask({10, 12}), LayerMask::GetMask({9}), 0,
                       LayerMask::GetMask({0, 12})};
  const QueryTriggerInteraction qs[] = {QueryTriggerInteraction::UseGlobal,
                                        QueryTriggerInteraction::Ignore,
                                        QueryTriggerInteraction::Collide};
  const float lengths[] = {3, 25, 1000, Mathf::Infinity};
  int hits = 0, ties = 0;
  auto same = [&](bool got, const RaycastHit& hit, const std::vector<RaycastHit>& all) {
    ASSERT_EQ(got, !all.empty());
    if (!got) return;
    ++hits;
    if (all.size() > 1 && all[0].distance == all[1].distance) ++ties;
    EXPECT_EQ(hit.collider, all[0].collider);
    EXPECT_EQ(hit.distance, all[0].distance);
    EXPECT_EQ(hit.point, all[0].point);
    EXPECT_EQ(hit.normal, all[0].normal);
  };
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int k = 0; k < 200; ++k) {
      Vector3 origin{uni(-35, 35), uni(-1.5f, 2.5f), uni(-35, 35)};
      Vector3 dir{uni(-1, 1), uni(-0.3f, 0.3f), uni(-1, 1)};
      const Vector3 aim = centres[pick(static_cast<int>(centres.size()))];
      switch (pick(4)) {
        case 0: dir = aim - origin; break;  // at a body, as the hero's sight does
        case 1: dir = {0, 0, 1}; break;
        case 2: origin = aim; break;        // from inside a body
        default: break;
      }
      const float length = lengths[pick(4)];
      const int mask = masks[pick(5)];
      const QueryTriggerInteraction q = qs[pick(3)];
      const float radius = std::array<float, 3>{0.05f, 0.3f, 1.0f}[pick(3)];
      RaycastHit hit;
      bool got = Physics::SphereCast(origin, radius, dir, hit, length, mask, q);
      same(got, hit, Physics::SphereCastAll(origin, radius, dir, length, mask, q));
      got = Physics::Raycast(origin, dir, hit, length, mask, q);
      same(got, hit, Physics::RaycastAll(origin, dir, length, mask, q));
    }
    // Bodies move; some go, new ones come and statics move after the last build.
    FixedSteps(1 + round);
    for (int i = 0; i < 12; ++i) {
      size_t at = 1 + static_cast<size_t>(pick(static_cast<int>(objects.size()) - 1));
      scene().Destroy(objects[at], true);
      objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(at));
      centres.erase(centres.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (int i = 0; i < 12; ++i) addRandom();
    for (int i = 0; i < 8; ++i) {
      size_t at = 1 + static_cast<size_t>(pick(static_cast<int>(objects.size()) - 1));
      centres[at] = {uni(-30, 30), uni(-1, 2), uni(-30, 30)};
      objects[at]->transform().SetPosition(centres[at]);
    }
    Physics::SetQueriesHitTriggers(round % 2 == 0);
  }
  EXPECT_GT(hits, 500);
  EXPECT_GT(ties, 0);
}

}  // namespace
}  // namespace physicstest
