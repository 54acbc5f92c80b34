#include <gtest/gtest.h>

#include "platform/anim/Spline.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"

namespace {

using namespace platform;

class SplineTest : public testsupport::SceneTest {
 protected:
  Spline* Make(std::initializer_list<Vector3> points) {
    GameObject* go = scene().CreateGameObject("WorldLine");
    auto* s = go->AddComponent<Spline>();
    int i = 0;
    for (Vector3 p : points) {
      GameObject* c = scene().CreateGameObject("Point" + std::to_string(i++), &go->transform());
      c->transform().SetPosition(p);
    }
    return s;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(SplineTest, DistanceIsAlongTheLengthNotPerPoint) {
  // Unevenly spaced points on a straight line: halfway is x = 5, not the
  // middle point, and the path never runs back past a point.
  Spline* s = Make({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(s->controlPointCount(), 3);
  EXPECT_NEAR(s->length(), 10, 0.01f);
  ExpectNear(s->EvaluatePosition(0), {0, 0, 0}, 1e-4f);
  ExpectNear(s->EvaluatePosition(1), {10, 0, 0}, 1e-4f);
  ExpectNear(s->EvaluatePosition(0.5f), {5, 0, 0}, 0.02f);
  ExpectNear(s->EvaluateTangent(0.6f), {1, 0, 0}, 1e-3f);
  // Out of range clamps on an open path.
  ExpectNear(s->EvaluatePosition(2), {10, 0, 0}, 1e-4f);
  ExpectNear(s->EvaluatePosition(-1), {0, 0, 0}, 1e-4f);
}

TEST_F(SplineTest, PassesThroughEveryPointAndFollowsThemWhenTheyMove) {
  Spline* s = Make({{0, 0, 0}, {4, 0, 4}, {8, 0, 0}});
  std::vector<Vector3> line = s->Sample(41);
  ASSERT_EQ(line.size(), 41u);
  ExpectNear(line.front(), {0, 0, 0}, 1e-4f);
  ExpectNear(line.back(), {8, 0, 0}, 1e-4f);
  // Symmetric path: the middle sample is the middle point, its tangent along x.
  ExpectNear(s->EvaluatePosition(0.5f), {4, 0, 4}, 0.05f);
  ExpectNear(s->EvaluateTangent(0.5f), {1, 0, 0}, 0.02f);
  s->ControlPoints()[1]->SetPosition({4, 0, -4});
  ExpectNear(s->EvaluatePosition(0.5f), {4, 0, -4}, 0.05f);
}

TEST_F(SplineTest, ClosedPathsWrapAndDegeneratePathsAnswerSafely) {
  Spline* loop = Make({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  loop->closed = true;
  ExpectNear(loop->EvaluatePosition(1), {0, 0, 0}, 1e-3f);
  ExpectNear(loop->EvaluatePosition(1.25f), loop->EvaluatePosition(0.25f), 1e-4f);
  EXPECT_GT(loop->length(), 14);

  Spline* one = Make({{2, 3, 4}});
  ExpectNear(one->EvaluatePosition(0.7f), {2, 3, 4}, 0);
  EXPECT_EQ(one->EvaluateTangent(0.7f), Vector3());
  Spline* none = Make({});
  EXPECT_EQ(none->length(), 0);
  EXPECT_TRUE(none->Sample(5).empty());
  Spline* twin = Make({{1, 0, 0}, {1, 0, 0}});
  ExpectNear(twin->EvaluatePosition(0.5f), {1, 0, 0}, 0);
  ExpectNear(Make({{0, 0, 0}, {2, 0, 0}})->EvaluatePosition(NAN), {0, 0, 0}, 0);
}

}  // namespace
