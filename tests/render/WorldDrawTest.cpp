// What the camera passes draw besides meshes: particles in the world and on a
// canvas, canvases through a camera or in the world. Each test checks pixels
// where the camera projects the thing. Needs a display with OpenGL 3.3 (run
// under `xvfb-run -a`); skipped without one. GATERUN_SHOTS=DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/Spline.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/ParticleSystemRenderer.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextMesh.h"
#include "support/WindowFixture.h"

namespace {

using namespace platform;

using testsupport::Rgb;

::testing::AssertionResult Mostly(Rgb c, char channel) {
  int main = channel == 'r' ? c.r : channel == 'g' ? c.g : c.b;
  int o1 = channel == 'r' ? c.g : c.r, o2 = channel == 'b' ? c.g : c.b;
  if (main > 90 && main > 2 * o1 && main > 2 * o2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "colour (" << c.r << ", " << c.g << ", " << c.b << ") is not mostly " << channel;
}

::testing::AssertionResult Background(Rgb c) {
  if (c.r < 40 && c.g < 40 && c.b < 40) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "colour (" << c.r << ", " << c.g << ", " << c.b << ") is not the background";
}

class WorldDrawTest : public testsupport::WindowSceneTest {
 protected:
  void SetUp() override {
    WindowSceneTest::SetUp();
    if (NoWindow() || HasFatalFailure()) return;
    GameObject* camGo = scene().CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 0, -10});  // looking along +z
    camera_ = camGo->AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color(0.05f, 0.05f, 0.05f, 1);
  }

  GameObject* Cube(Vector3 pos, Color c, float size = 1) {
    GameObject* go = CreatePrimitive(scene(), PrimitiveType::Cube);
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale({size, size, size});
    auto m = std::make_shared<Material>(Shader::kUnlit);
    m->SetColor(c);
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    return go;
  }

  // A system that holds still: no emission of its own, particles that do not move.
  ParticleSystem* Particles(const char* name, Transform* parent, Vector3 localPos) {
    GameObject* go = scene().CreateGameObject(name, parent);
    go->transform().SetLocalPosition(localPos);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->main.startSpeed = 0;
    ps->main.startLifetime = 100;
    ps->shape.enabled = false;
    return ps;
  }

  void Emit(ParticleSystem* ps, int count, float size, Color c) {
    EmitParams p;
    p.startSize = size;
    p.startColor = c;
    ps->Emit(p, count);
  }

  Rgb At(Vector3 world) const {
    Vector3 vp = camera_->WorldToViewportPoint(world);
    return AtPixel(vp.x * width_, vp.y * height_);
  }

  GameObject* Ui(const char* name, Transform* parent, Vector2 pos, Vector2 size, Color c) {
    GameObject* go = CreateUIObject(scene(), name, parent);
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    go->AddComponent<Image>()->color = c;
    return go;
  }

  Camera* camera_ = nullptr;
};

TEST_F(WorldDrawTest, ParticleBurstDrawsFacingTheCameraAndBehindNearerMeshes) {
  ParticleSystem* burst = Particles("Burst", nullptr, {-1, 1, 0});
  Emit(burst, 20, 1.2f, Color::red());
  // A second burst sits behind a green cube: the cube hides it.
  ParticleSystem* hidden = Particles("Hidden", nullptr, {1, -1.5f, 2});
  Emit(hidden, 20, 1, Color::red());
  Cube({1, -1.5f, 0}, Color::green(), 1.5f);
  Shoot("particles-burst");
  EXPECT_TRUE(Mostly(At({-1, 1, 0}), 'r')) << "the burst";
  EXPECT_TRUE(Mostly(At({-1.4f, 1.3f, 0}), 'r')) << "inside the quad, off its centre";
  EXPECT_TRUE(Background(At({-1, 2.5f, 0}))) << "past the quad's edge";
  EXPECT_TRUE(Mostly(At({1, -1.5f, 0}), 'g')) << "the cube in front";
}

TEST_F(WorldDrawTest, ParticlesTakeSizeColourAndTheirRendererSprite) {
  ParticleSystem* ps = Particles("Dots", nullptr, {0, 0, 0});
  auto* pr = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
  // A square sprite: the corners of the quad are drawn too (the soft dot leaves them clear).
  auto tex = std::make_shared<Texture2D>(4, 4, "Square");
  tex->Apply();
  pr->sprite = std::make_shared<Sprite>(tex, 4.0f);
  Emit(ps, 1, 2, Color::blue());
  ParticleSystem* soft = Particles("Soft", nullptr, {0, 2.5f, 0});
  Emit(soft, 1, 2, Color::blue());
  Shoot("particles-sprite");
  EXPECT_TRUE(Mostly(At({0.9f, 0.9f, 0}), 'b')) << "corner of the square sprite";
  EXPECT_TRUE(Mostly(At({0, 2.5f, 0}), 'b')) << "centre of the soft dot";
  EXPECT_TRUE(Background(At({0.9f, 3.4f, 0}))) << "corner of the soft dot";
}

TEST_F(WorldDrawTest, ParticleFlyingToACanvasIconDrawsOverTheIcon) {
  GameObject* canvasGo = scene().CreateGameObject("Canvas");
  canvasGo->AddComponent<Canvas>()->SetScaleFactor(2);  // canvas 90 x 160
  Transform* root = &canvasGo->transform();
  Ui("Icon", root, {0, 40}, {30, 30}, Color::green());  // pixels x 60..120, y 210..270
  // A world cube where the icon is: the overlay draws over it.
  Cube({0, 2.5f, 0}, Color::blue(), 2);
  ParticleSystem* coins = Particles("Coins", root, {0, 0, 0});
  coins->main.simulationSpace = ParticleSystemSimulationSpace::World;
  Canvas::ForceUpdateCanvases();
  EmitParams p;
  p.position = canvasGo->transform().TransformPoint({0, 40, 0});  // the icon's centre
  p.startSize = 10;  // canvas units: 20 pixels
  p.startColor = Color::red();
  coins->Emit(p, 1);
  Shoot("particles-canvas");
  EXPECT_TRUE(Mostly(AtPixel(90, 240), 'r')) << "the coin over the icon";
  EXPECT_TRUE(Mostly(AtPixel(65, 215), 'g')) << "the icon around the coin";
  EXPECT_TRUE(Mostly(AtPixel(90, 258), 'g')) << "the coin is 20 pixels wide";
}

TEST_F(WorldDrawTest, WorldSpaceImageLiesOnTheFloorUnderACube) {
  camera_->transform()->SetPositionAndRotation({0, 6, -6}, Quaternion::Euler(45, 0, 0));
  GameObject* canvasGo = scene().CreateGameObject("WorldCanvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  GetRect(canvasGo)->SetSizeDelta({400, 400});
  // Flat on the floor: 100 canvas units per world unit, a 4 x 4 area.
  canvasGo->transform().SetPositionAndRotation({0, 0.01f, 0}, Quaternion::Euler(90, 0, 0));
  canvasGo->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  Ui("Dot", &canvasGo->transform(), {0, 0}, {300, 300}, Color(1, 1, 0, 1));
  Cube({0, 0.5f, 0}, Color::red());
  Shoot("canvas-world");
  EXPECT_TRUE(Mostly(At({0, 1, 0}), 'r')) << "the cube stands over the image";
  Rgb dot = At({1.2f, 0, -1.2f});
  EXPECT_TRUE(dot.r > 180 && dot.g > 180 && dot.b < 80) << "the image on the floor, in front";
  EXPECT_TRUE(Background(At({1.8f, 0, -1.8f}))) << "the floor past the image";
  Rgb far = At({1.2f, 0, 1.2f});
  EXPECT_TRUE(far.r > 180 && far.g > 180 && far.b < 80) << "the image behind the cube";
}

TEST_F(WorldDrawTest, CameraCanvasFillsTheViewAtItsPlaneAndNearerMeshesHideIt) {
  GameObject* canvasGo = scene().CreateGameObject("CameraCanvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = camera_;
  canvas->planeDistance = 5;
  // A bar along the bottom, anchored to the canvas's lower edge.
  GameObject* bar = Ui("Bar", &canvasGo->transform(), {0, 10}, {0, 20}, Color::green());
  auto* rt = bar->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 0});
  rt->SetSizeDelta({0, 20});
  rt->SetAnchoredPosition({0, 10});
  Ui("Centre", &canvasGo->transform(), {0, 0}, {40, 40}, Color::blue());
  // Nearer than the canvas plane, so it hides part of the centre square.
  Cube({0.15f, 0, -7}, Color::red(), 0.2f);
  Shoot("canvas-camera");
  EXPECT_TRUE(Mostly(AtPixel(5, 10), 'g')) << "bar at the left end";
  EXPECT_TRUE(Mostly(AtPixel(175, 10), 'g')) << "bar at the right end";
  EXPECT_TRUE(Background(AtPixel(90, 30)));
  EXPECT_TRUE(Mostly(AtPixel(75, 160), 'b')) << "centre square";
  EXPECT_TRUE(Mostly(At({0.15f, 0, -7}), 'r')) << "the nearer cube over the square";
}

TEST_F(WorldDrawTest, WorldTextDrawsInItsObjectsPlaneWhereTheCameraSeesIt) {
  GameObject* go = scene().CreateGameObject("FloorText");
  go->transform().SetPosition({0, 2, 0});
  auto* label = go->AddComponent<TextMesh>();
  label->text = "GO";
  label->fontSize = 20;  // 2 units per line
  label->characterSize = 1;
  label->color = Color(1, 1, 0, 1);
  // A red cube in front of the text hides part of the O.
  Cube({1, 2, -1}, Color::red(), 1.2f);
  Shoot("world-text");
  Vector3 lo = camera_->WorldToViewportPoint({-2.5f, 0.5f, 0});
  Vector3 hi = camera_->WorldToViewportPoint({2.5f, 3.5f, 0});
  int inside = 0, outside = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Rgb c = AtPixel(static_cast<float>(x), static_cast<float>(y));
      bool yellow = c.r > 150 && c.g > 150 && c.b < 90;
      float vx = (x + 0.5f) / width_, vy = (y + 0.5f) / height_;
      bool inBlock = vx >= lo.x && vx <= hi.x && vy >= lo.y && vy <= hi.y;
      (inBlock ? inside : outside) += yellow ? 1 : 0;
    }
  EXPECT_GT(inside, 80) << "glyph pixels";
  EXPECT_EQ(outside, 0) << "no text past its block";
  EXPECT_TRUE(Mostly(At({1, 2, -1}), 'r'));
}

TEST_F(WorldDrawTest, SplineDrawnWithALineRendererPassesThroughItsPoints) {
  GameObject* go = scene().CreateGameObject("WorldLine");
  auto* spline = go->AddComponent<Spline>();
  const Vector3 points[] = {{-2, -3, 0}, {1, -1, 0}, {-1, 1, 0}, {2, 3, 0}};
  for (Vector3 p : points)
    scene().CreateGameObject("Stop", &go->transform())->transform().SetPosition(p);
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositions(spline->Sample(64));
  line->widthMultiplier = 0.25f;
  line->startColor = line->endColor = Color::green();
  Shoot("spline-line");
  // Through the inner points (the ends stop exactly at the outer ones).
  for (Vector3 p : {points[1], points[2]}) EXPECT_TRUE(Mostly(At(p), 'g')) << p.x << ", " << p.y;
  for (float t : {0.02f, 0.2f, 0.5f, 0.8f, 0.98f}) EXPECT_TRUE(Mostly(At(spline->EvaluatePosition(t)), 'g')) << t;
  // The curve bends: the straight chord between two points is off the line.
  EXPECT_TRUE(Background(At((points[1] + points[3]) * 0.5f + Vector3{0.6f, 0, 0})));
}

TEST_F(WorldDrawTest, ADoorStateMovesItsChildWhereTheCameraSeesIt) {
  GameObject* gate = scene().CreateGameObject("Gateway");
  GameObject* door = Cube({0, -1, 0}, Color::blue(), 1.5f);
  door->SetName("Door");
  door->transform().SetParent(&gate->transform());
  auto c = std::make_shared<AnimatorController>();
  AnimatorControllerLayer base;
  AnimatorState closed;
  closed.name = "Closed";
  AnimatorState open;
  open.name = "Open";
  open.length = 1;
  AnimationTrack lift;
  lift.path = "Door";
  lift.y = AnimationCurve::Linear(0, -1, 1, 2);
  open.tracks = {lift};
  base.states = {closed, open};
  c->layers = {base};
  auto* animator = gate->AddComponent<Animator>();
  animator->SetController(c);
  Shoot("door-closed");
  EXPECT_TRUE(Mostly(At({0, -1, 0}), 'b')) << "closed: the door in the way";
  animator->Play("Open");
  Step(70);
  Shoot("door-open");
  EXPECT_TRUE(Background(At({0, -1, 0}))) << "open: the way is clear";
  EXPECT_TRUE(Mostly(At({0, 2, 0}), 'b')) << "the door lifted";
}

}  // namespace
