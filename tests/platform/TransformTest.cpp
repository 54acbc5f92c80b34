#include <cmath>

#include "platform/scene/Engine.h"
#include "support/SceneFixture.h"

using namespace platform;
using testsupport::SceneTest;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
  if ((a - b).magnitude() <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString() << " vs " << b.ToString();
}

TEST(VectorMath, NormalisingATinyVectorGivesZero) {
  struct Case { Vector3 v; Vector3 expected; };
  const Case cases[] = {
      {{1e-5f, 0, 0}, {0, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      {{2e-5f, 0, 0}, {1, 0, 0}},
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v.ToString());
    EXPECT_TRUE(Near(c.v.normalized(), c.expected));
  }
}

TEST(VectorMath, EulerAnglesApplyZThenXThenY) {
  // z 90 turns right into up; then x 90 turns up into forward; then y 90 turns forward into right.
  Quaternion q = Quaternion::Euler(90, 90, 90);
  EXPECT_TRUE(Near(q * Vector3::right(), Vector3::right()));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down()));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up()));
}

TEST(VectorMath, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {90, 30, 0}, {0, 0, 180}};
  for (Vector3 e : cases) {
    SCOPED_TRACE(e.ToString());
    Quaternion q = Quaternion::Euler(e);
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    EXPECT_TRUE(Near(back * Vector3::forward(), q * Vector3::forward()));
    EXPECT_TRUE(Near(back * Vector3::up(), q * Vector3::up()));
  }
}

TEST(VectorMath, LookRotationFacesTheDirection) {
  Quaternion q = Quaternion::LookRotation({1, 0, 1});
  EXPECT_TRUE(Near(q * Vector3::forward(), Vector3(1, 0, 1).normalized()));
  EXPECT_TRUE(Near(q * Vector3::up(), Vector3::up()));
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up()));
  EXPECT_TRUE(Near(Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30) *
                       Vector3::forward(),
                   Quaternion::Euler(0, 30, 0) * Vector3::forward()));
}

using Poses = SceneTest;

TEST_F(Poses, WorldPoseComposesThroughParents) {
  GameObject* p = scene().CreateGameObject("p");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  p->transform().SetLocalScale({2, 2, 2});
  GameObject* c = scene().CreateGameObject("c", &p->transform());
  c->transform().SetLocalPosition({0, 0, 1});
  EXPECT_TRUE(Near(c->transform().position(), {12, 0, 0}));
  EXPECT_TRUE(Near(c->transform().forward(), Vector3::right()));
  EXPECT_TRUE(Near(c->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0}));
  c->transform().SetPosition({10, 0, -4});
  EXPECT_TRUE(Near(c->transform().localPosition(), {2, 0, 0}));
  EXPECT_TRUE(Near(p->transform().InverseTransformDirection(Vector3::right()), Vector3::forward()));
}

TEST_F(Poses, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  GameObject* p = scene().CreateGameObject("p");
  p->transform().SetPosition({0, 5, 0});
  GameObject* c = scene().CreateGameObject("c");
  c->transform().SetPosition({1, 1, 1});
  c->transform().SetParent(&p->transform());
  EXPECT_TRUE(Near(c->transform().position(), {1, 1, 1}));
  EXPECT_TRUE(Near(c->transform().localPosition(), {1, -4, 1}));
  c->transform().SetParent(nullptr, false);
  EXPECT_TRUE(Near(c->transform().position(), {1, -4, 1}));
  EXPECT_EQ(scene().roots().size(), 2u);
}

TEST_F(Poses, SiblingOrderAndCycles) {
  GameObject* p = scene().CreateGameObject("p");
  GameObject* a = scene().CreateGameObject("a", &p->transform());
  GameObject* b = scene().CreateGameObject("b", &p->transform());
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(p->transform().GetChild(0), &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  p->transform().SetParent(&a->transform());  // would be a cycle: ignored
  EXPECT_EQ(p->transform().parent(), nullptr);
}

}  // namespace
