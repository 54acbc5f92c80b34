// The enemies' bullet, grenade and missile drawn from their templates in a
// window, each in its own colours on a dark floor. Needs a display with
// OpenGL 3.3 (run under `xvfb-run -a`); skipped without one.
// GATERUN_SHOTS=DIR keeps the picture (enemy-projectiles.png).
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "support/WindowFixture.h"

namespace {

using namespace platform;
using testsupport::Rgb;

std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class EnemyProjectilesDraw : public testsupport::WindowSceneTest {
 protected:
  void SetUp() override {
    WindowSceneTest::SetUp();
    if (NoWindow() || HasFatalFailure()) return;
    content::SetRoot(GATERUN_SOURCE_DIR "/content");
    Resources::SetRoot({});
    Resources::Clear();
    GameObject* camGo = scene().CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 1.6f, -3.2f});
    camGo->transform().LookAt(Vector3{0, 0.6f, 0});
    camera_ = camGo->AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color(0.08f, 0.08f, 0.1f, 1);
  }
  void TearDown() override {
    Resources::Clear();
    WindowSceneTest::TearDown();
  }

  GameObject* Place(const char* path, Vector3 at) {
    GameObject* source = Resources::LoadTemplate(path);
    EXPECT_NE(source, nullptr) << path;
    if (!source) return nullptr;
    GameObject* go = scene().Instantiate(*source);
    go->transform().SetPosition(at);
    go->SetActive(true);
    return go;
  }
  Rgb At(Vector3 world) const {
    Vector3 vp = camera_->WorldToViewportPoint(world);
    return AtPixel(vp.x * width_, vp.y * height_);
  }

  Camera* camera_ = nullptr;
};

TEST_F(EnemyProjectilesDraw, BulletGrenadeAndMissileShowTheirOwnColours) {
  if (NoWindow()) GTEST_SKIP() << "no display";
  ASSERT_TRUE(Place("Enemies/EnemyBullet", {-0.6f, 0.6f, 0}));
  ASSERT_TRUE(Place("Enemies/EnemyGrenade", {0, 0.6f, 0}));
  GameObject* missile = Place("Enemies/EnemyMissile", {0.6f, 0.4f, 0});
  ASSERT_TRUE(missile);
  Shoot("enemy-projectiles");

  const Rgb bullet = At({-0.6f, 0.6f, 0});
  EXPECT_TRUE(bullet.r > 120 && bullet.b > 60 && bullet.g < bullet.b) << "magenta bullet " << Describe(bullet);
  const Rgb grenade = At({0, 0.6f, -0.2f});
  EXPECT_TRUE(grenade.r > 2 * grenade.g || (grenade.r > 150 && grenade.g > 100 && grenade.b < 60))
      << "dark red body or yellow band " << Describe(grenade);
  const Rgb tip = At({0.6f, 0.4f + 0.34f, 0});
  EXPECT_TRUE(tip.r > 150 && tip.g > 60 && tip.b < 60) << "orange tip " << Describe(tip);
}

}  // namespace
