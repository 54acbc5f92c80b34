// Canvases in their three spaces: screen pixels for overlays, world units for
// canvases through a camera, and the conversions the toolkit's helpers make.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Button.h"
#include "toolkit/RectTransformHelper.h"

namespace {

using namespace platform;

// Each axis is checked on its own. Failures are reported at these lines and not at the caller's,
// so the label is what tells the calls apart.
void ExpectNear(Vector2 a, Vector2 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

// Adds a main camera to the base fixture, whose own canvas_ serves as the overlay. Tests that need
// a canvas seen through the camera build one on demand.
class CanvasSpacesTest : public uitest::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    camera_ = AddMainCamera();
  }
  // The canvas is laid out for the screen size of the moment, so set the size before calling this.
  Canvas* CameraCanvas() {
    GameObject* go = scene().CreateGameObject("StickCanvas");
    auto* c = go->AddComponent<Canvas>();
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->worldCamera = camera_;
    c->planeDistance = 10;
    c->referenceResolution = {1080, 1920};
    // Laid out at once, so that callers can read its position, scale and corners without running a
    // frame.
    c->UpdateLayout();
    return c;
  }
  Camera* camera_ = nullptr;
};

TEST_F(CanvasSpacesTest, CameraCanvasConversionsAreWorldUnitsAtEveryWindowSize) {
  for (Vector2 size : {Vector2{400, 800}, Vector2{900, 1200}}) {
    SCOPED_TRACE(size.x);
    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    Canvas* canvas = CameraCanvas();
    // The canvas plane is the z = 0 plane, facing the camera.
    EXPECT_NEAR(canvas->transform()->position().z, 0, 1e-4f);
    // A world point 2 units right of the centre converts back to itself.
    Vector3 screen = camera_->WorldToScreenPoint({2, 0, 0});
    // The result is in world units, not in units of the 1080 x 1920 reference. The canvas centre
    // sits at the world origin here, so the point comes back unchanged.
    Vector2 q = qv::CanvasExtensions::ConvertScreenPoint(*canvas, {screen.x, screen.y});
    ExpectNear(q, {2, 0}, 1e-3f, "2 units right");
    Vector3 corner = camera_->WorldToScreenPoint({-1.5f, 3, 0});
    q = qv::CanvasExtensions::ConvertScreenPoint(*canvas, {corner.x, corner.y});
    ExpectNear(q, {-1.5f, 3}, 1e-3f, "up and left");
    // The canvas fills the camera's view at its plane: its top edge is the view's.
    auto corners = canvas->rectTransform()->GetWorldCorners();
    // Half the height of the view at distance 10 with a vertical half angle of 30 degrees, about
    // 5.77. The window's width plays no part, so the value holds for both sizes.
    float halfHeight = 10 * std::tan(30 * Mathf::Deg2Rad);
    EXPECT_NEAR(corners[1].y, halfHeight, 1e-3f);
    // Switched off so that it does not stay active beside the canvas made for the next size.
    canvas->gameObject()->SetActive(false);
  }
}

TEST_F(CanvasSpacesTest, OverlayConversionsStayScreenPixels) {
  canvas_->referenceResolution = {1080, 1920};
  Layout();
  // The reference resolution scales the canvas, but the converted point must stay in pixels,
  // exactly as it went in.
  Vector2 q = qv::CanvasExtensions::ConvertScreenPoint(*canvas_, {120, 300});
  ExpectNear(q, {120, 300}, 1e-3f, "overlay");
}

TEST_F(CanvasSpacesTest, BarsPlacedFromViewportCoordinatesLandThereAtEveryWindowSize) {
  canvas_->referenceResolution = {1080, 1920};
  canvas_->matchWidthOrHeight = 0.5f;
  RectTransform* bar = Element("HealthBar", {60, 10});
  // With both anchors in the lower left corner, the anchored position is measured from there, as
  // viewport coordinates are.
  bar->SetAnchors({0, 0}, {0, 0});
  for (Vector2 size : {Vector2{400, 800}, Vector2{900, 1200}, Vector2{1080, 1920}}) {
    SCOPED_TRACE(size.x);
    Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    Layout();
    Vector2 viewport{0.25f, 0.6f};
    // Read after the layout, since the rect's size in canvas units changes with the window. At
    // scale s a 400 pixel window is 400 / s units wide, so 0.25 of it lands on pixel 0.25 * 400 =
    // 100 whatever s is.
    UIRect r = canvas_->rectTransform()->rect();
    bar->SetAnchoredPosition({viewport.x * r.width, viewport.y * r.height});
    auto c = bar->GetWorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
    Vector2 centre{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    ExpectNear(centre, {viewport.x * size.x, viewport.y * size.y}, 0.01f, "bar centre");
  }
}

TEST_F(CanvasSpacesTest, ButtonsOnACameraCanvasAreHitWhereTheyAreSeen) {
  Screen::SetSize(400, 800);
  Canvas* canvas = CameraCanvas();
  int clicks = 0;
  GameObject* go = CreateUIObject(scene(), "Pause", &canvas->gameObject()->transform());
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetSizeDelta({200, 200});
  rt->SetAnchoredPosition({300, 600});  // canvas units, right of and above the centre
  go->AddComponent<Image>();
  go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The layout has to run before the button's world position is read below.
  Canvas::ForceUpdateCanvases();
  Vector3 at = camera_->WorldToScreenPoint(go->transform().position());
  EXPECT_EQ(events_->ClickAt({at.x, at.y}), go);
  EXPECT_EQ(clicks, 1);
  // The button's canvas-unit size is not a pixel size: a point 150 pixels off misses.
  EXPECT_EQ(events_->ClickAt({at.x + 150, at.y}), nullptr);
  EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasSpacesTest, OverlayElementsAreHitBeforeCameraCanvasElementsUnderThem) {
  Screen::SetSize(400, 800);
  Canvas* canvas = CameraCanvas();
  canvas->sortingOrder = 10;  // drawn through the camera, so still under the overlay
  GameObject* behind = CreateUIObject(scene(), "Behind", &canvas->gameObject()->transform());
  behind->GetComponent<RectTransform>()->SetSizeDelta({400, 400});
  behind->AddComponent<Image>();
  Image* front = Panel("Front", {100, 100});
  Canvas::ForceUpdateCanvases();
  // The middle of the 400 x 800 window, where both elements are centred.
  auto hits = EventSystem::RaycastAll({200, 400});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, front->gameObject());
  EXPECT_EQ(hits[1].gameObject, behind);
  // The distance of the camera canvas's plane, as set in CameraCanvas.
  EXPECT_NEAR(hits[1].distance, 10, 1e-3f);
}

TEST_F(CanvasSpacesTest, ParticlesOnACameraCanvasAreSizedInCanvasUnitsInTheirDrawingOrder) {
  Screen::SetSize(400, 800);
  Canvas* canvas = CameraCanvas();
  Transform* root = &canvas->gameObject()->transform();
  GameObject* icon = CreateUIObject(scene(), "CoinIcon", root);
  icon->GetComponent<RectTransform>()->SetSizeDelta({80, 80});
  icon->AddComponent<Image>();
  GameObject* fx = scene().CreateGameObject("Coins", root);
  auto* ps = fx->AddComponent<ParticleSystem>();
  // Clears whatever the system may have started by itself, so that the particle emitted below is
  // the only one and the quad count holds.
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  EmitParams p;
  // Particles simulate in world space, so the canvas point (100, 0, 0) is converted first. The
  // size below stays in canvas units.
  p.position = root->TransformPoint({100, 0, 0});
  p.startSize = 50;  // canvas units
  p.velocity = Vector3{};
  ps->Emit(p, 1);
  std::vector<WorldQuadBatch> batches;
  CanvasRenderer::PopulateWorld(*camera_, batches);
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].quads.size(), 2u) << "the icon, then the coin over it";
  const OverlayQuad& coin = batches[0].quads[1];
  // The quad is stored in canvas units: centred on 100 and 50 wide, it runs from 75 to 125.
  EXPECT_NEAR(coin.pos[2].x - coin.pos[0].x, 50, 1e-2f);
  EXPECT_NEAR((coin.pos[0].x + coin.pos[2].x) * 0.5f, 100, 1e-2f);
  // Drawn through the canvas's matrix: 50 canvas units are the canvas's world size for them.
  Vector3 a = batches[0].model.MultiplyPoint3x4(Vector3(coin.pos[0]));
  Vector3 b = batches[0].model.MultiplyPoint3x4(Vector3(coin.pos[2]));
  EXPECT_NEAR(b.x - a.x, 50 * root->lossyScale().x, 1e-3f);
  // An overlay pass leaves the camera canvas out.
  std::vector<OverlayQuad> overlay;
  CanvasRenderer::Populate(overlay);
  // The fixture's own overlay canvas has no graphics in this test, so nothing at all may be left.
  EXPECT_TRUE(overlay.empty());
}

TEST_F(CanvasSpacesTest, AWorldCanvasOnTheFloorIsHitOnItsPlaneWithItsAlphaTest) {
  // From 6 up and 6 back, a pitch of 45 degrees looks straight at the origin.
  camera_->transform()->SetPositionAndRotation({0, 6, -6}, Quaternion::Euler(45, 0, 0));
  GameObject* go = scene().CreateGameObject("StickCanvas");
  auto* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::WorldSpace;
  GetRect(go)->SetSizeDelta({400, 400});
  // Laid flat, the canvas's local y axis runs along world z, so the pad covers -1 to 1 in both x
  // and z.
  go->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(90, 0, 0));
  go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  GameObject* pad = CreateUIObject(scene(), "Pad", &go->transform());
  pad->GetComponent<RectTransform>()->SetSizeDelta({200, 200});  // 2 x 2 world units
  auto* img = pad->AddComponent<Image>();
  auto tex = std::make_shared<Texture2D>(2, 1);
  tex->SetPixel(0, 0, Color(1, 1, 1, 0));  // the left (-x) half is clear
  tex->SetPixel(1, 0, Color(1, 1, 1, 1));
  img->sprite = std::make_shared<Sprite>(tex);
  // A hit counts only where the sprite's alpha reaches this value: the left texel with 0 lets the
  // click through, the right one with 1 takes it.
  img->alphaHitTestMinimumThreshold = 0.5f;
  int clicks = 0;
  pad->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Canvas::ForceUpdateCanvases();
  // Aims by projecting a world point, so each click below names a spot on the floor instead of a
  // pixel.
  auto screenOf = [&](Vector3 world) {
    Vector3 s = camera_->WorldToScreenPoint(world);
    return Vector2{s.x, s.y};
  };
  EXPECT_EQ(events_->ClickAt(screenOf({0.5f, 0, 0.5f})), pad) << "opaque half";
  EXPECT_EQ(events_->ClickAt(screenOf({-0.5f, 0, 0.5f})), nullptr) << "clear half";
  EXPECT_EQ(events_->ClickAt(screenOf({0.5f, 0, 1.5f})), nullptr) << "past the pad";
  // The two misses must not have reached the button.
  EXPECT_EQ(clicks, 1);
}

}  // namespace
