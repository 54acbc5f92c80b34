#include <gtest/gtest.h>

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "support/SceneFixture.h"

namespace {

using platform::Camera;
using platform::Quaternion;
using platform::Screen;
using platform::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public testsupport::SceneTest {
 protected:
  void SetUp() override { Screen::SetSize(540, 960); }
  void TearDown() override { Screen::Reset(); }

  Camera* MakeCamera(Vector3 position, Quaternion rotation, const char* name = "Camera") {
    auto* go = scene().CreateGameObject(name);
    go->transform().SetPositionAndRotation(position, rotation);
    return go->AddComponent<Camera>();
  }
  // The game's view: above and behind the floor's origin, looking down at 45 degrees.
  Camera* GameCamera() { return MakeCamera({0, 10, -10}, Quaternion::Euler(45, 0, 0)); }
};

TEST_F(CameraTest, PerspectiveProjectsKnownPoints) {
  Camera* cam = MakeCamera({0, 0, 0}, Quaternion::identity());
  cam->fieldOfView = 90;
  cam->SetAspect(1);
  struct Case {
    Vector3 world, viewport;
  };
  const Case cases[] = {
      {{0, 0, 5}, {0.5f, 0.5f, 5}},    // straight ahead
      {{1, 0, 1}, {1, 0.5f, 1}},       // right edge at 45 degrees
      {{0, 1, 2}, {0.5f, 0.75f, 2}},   // halfway up
      {{-2, -2, 2}, {0, 0, 2}},        // bottom-left corner
      {{0, 0, -3}, {0.5f, 0.5f, -3}},  // behind the camera: negative depth
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.world.ToString());
    ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
  }
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
  Camera* cam = GameCamera();
  EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-6f);
  Screen::SetSize(1080, 1080);
  EXPECT_NEAR(cam->aspect(), 1.0f, 1e-6f);
  cam->SetAspect(2);
  EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
  cam->ResetAspect();
  EXPECT_NEAR(cam->aspect(), 1.0f, 1e-6f);
}

TEST_F(CameraTest, OrthographicMapsItsSizeToTheViewportEdges) {
  Camera* cam = MakeCamera({0, 0, 0}, Quaternion::identity());
  cam->orthographic = true;
  cam->orthographicSize = 5;
  float halfWidth = 5 * 540.0f / 960.0f;
  ExpectNear(cam->WorldToViewportPoint({halfWidth, 5, 10}), {1, 1, 10});
  ExpectNear(cam->WorldToViewportPoint({-halfWidth, -5, 3}), {0, 0, 3});
  // Depth does not shrink an orthographic view.
  ExpectNear(cam->WorldToViewportPoint({halfWidth / 2, 0, 100}), {0.75f, 0.5f, 100});
}

TEST_F(CameraTest, WorldToViewportAndBackIsTheSamePoint) {
  for (bool ortho : {false, true}) {
    Camera* cam = GameCamera();
    cam->orthographic = ortho;
    const Vector3 points[] = {{0, 0, 0}, {3, 0, 4}, {-2.5f, 1, 8}, {1, 2, -3}};
    for (Vector3 p : points) {
      SCOPED_TRACE(std::string(ortho ? "ortho " : "perspective ") + p.ToString());
      Vector3 vp = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToWorldPoint(vp), p);
      Vector3 sp = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(sp), p);
    }
  }
}

TEST_F(CameraTest, ScreenPointsAreViewportTimesPixels) {
  Camera* cam = GameCamera();
  ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {270, 480, std::sqrt(200.0f)});
  ExpectNear(cam->ViewportToScreenPoint({0.25f, 1, 7}), {135, 960, 7});
  ExpectNear(cam->ScreenToViewportPoint({540, 0, 2}), {1, 0, 2});
}

TEST_F(CameraTest, RectPlacesTheCameraOnPartOfTheScreen) {
  Camera* cam = GameCamera();
  cam->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_EQ(cam->pixelWidth(), 270);
  EXPECT_NEAR(cam->aspect(), 270.0f / 960.0f, 1e-6f);
  ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), {270, 0, 1});
  ExpectNear(cam->ViewportToScreenPoint({1, 1, 1}), {540, 960, 1});
}

TEST_F(CameraTest, ScreenPointToRayHitsTheFloorWhereThePointWasDrawn) {
  for (bool ortho : {false, true}) {
    Camera* cam = GameCamera();
    cam->orthographic = ortho;
    const platform::Plane floor(Vector3::up(), Vector3::zero());
    const Vector3 floorPoints[] = {{0, 0, 0}, {2, 0, 3}, {-3, 0, -1}, {1.5f, 0, 9}};
    for (Vector3 p : floorPoints) {
      SCOPED_TRACE(std::string(ortho ? "ortho " : "perspective ") + p.ToString());
      platform::Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
      EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
      // The ray starts on the near plane.
      float along =
          Vector3::Dot(ray.origin - cam->transform()->position(), cam->transform()->forward());
      EXPECT_NEAR(along, cam->nearClipPlane, 1e-4f);
      float enter = 0;
      ASSERT_TRUE(floor.Raycast(ray, enter));
      ExpectNear(ray.GetPoint(enter), p, 2e-3f);
    }
  }
}

TEST_F(CameraTest, RayThroughTheSkyMissesTheFloor) {
  Camera* cam = MakeCamera({0, 5, 0}, Quaternion::identity());  // looking at the horizon
  platform::Ray ray = cam->ScreenPointToRay({270, 900, 0});     // upper part of the screen
  float enter = 0;
  EXPECT_FALSE(platform::Plane(Vector3::up(), Vector3::zero()).Raycast(ray, enter));
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraAndAllAreOrderedByDepth) {
  Camera* ui = MakeCamera({}, Quaternion::identity(), "UI");
  ui->depth = 5;
  Camera* world = GameCamera();
  world->depth = -1;
  EXPECT_EQ(Camera::main(), nullptr);
  world->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), world);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{world, ui}));

  world->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui}));
  world->SetEnabled(true);
  scene().Destroy(ui->gameObject());
  Step();
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{world}));
}

}  // namespace
