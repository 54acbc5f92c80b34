// Draws a small scene into a hidden window and checks the picture. Needs a
// display with OpenGL 3.3 (run under `xvfb-run -a`); skipped without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/GameObject.h"
#include "support/WindowFixture.h"

namespace {

using namespace platform;

struct Rgb {
  int r, g, b;
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Screen coordinates: origin bottom-left, as the camera gives them.
  Rgb At(Vector3 screen) const {
    int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

::testing::AssertionResult Dominant(Rgb c, char channel) {
  int main = channel == 'r' ? c.r : channel == 'g' ? c.g : c.b;
  int o1 = channel == 'r' ? c.g : c.r, o2 = channel == 'b' ? c.g : c.b;
  if (main > 90 && main > 2 * o1 && main > 2 * o2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "colour (" << c.r << ", " << c.g << ", " << c.b << ") is not mostly " << channel;
}

class RenderPixelsTest : public testsupport::WindowSceneTest {
 protected:
  void SetUp() override {
    WindowSceneTest::SetUp();
    if (NoWindow() || HasFatalFailure()) return;
    BuildScene();
  }
  void TearDown() override {
    WindowSceneTest::TearDown();
    RenderSettings::fog = false;
    std::error_code ec;
    std::filesystem::remove(png_, ec);
  }

  std::shared_ptr<Material> Colored(Color c, const char* shader = Shader::kToon) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    return m;
  }

  GameObject* Add(PrimitiveType type, Vector3 pos, Color c) {
    GameObject* go = CreatePrimitive(scene(), type);
    go->transform().SetPosition(pos);
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(Colored(c));
    return go;
  }

  void BuildScene() {
    GameObject* camGo = scene().CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPositionAndRotation({0, 10, -10}, Quaternion::Euler(45, 0, 0));
    camera_ = camGo->AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color(0.1f, 0.1f, 0.1f, 1);

    floor_ = Add(PrimitiveType::Plane, {0, 0, 0}, Color(0.8f, 0.8f, 0.8f));
    cube_ = Add(PrimitiveType::Cube, {-2, 0.5f, 0}, Color::red());
    Add(PrimitiveType::Sphere, {2, 0.5f, 0}, Color::green());
    Add(PrimitiveType::Cylinder, {0, 1, 3}, Color::blue());

    GameObject* lineGo = scene().CreateGameObject("Line");
    auto* line = lineGo->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 0.05f, -2}, {3, 0.05f, -2}});
    line->widthMultiplier = 0.4f;
    line->startColor = line->endColor = Color(1, 1, 0, 1);
  }

  // Renders one frame, writes it as a PNG and reads the file back.
  Image Shoot() {
    Step();
    EXPECT_TRUE(render().SaveScreenshot(png_.string()));
    Image img;
    int channels = 0;
    stbi_uc* data = stbi_load(png_.string().c_str(), &img.width, &img.height, &channels, 4);
    if (!data) {
      ADD_FAILURE() << "screenshot cannot be read back";
      return img;
    }
    img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
  }

  // Where a world point lands in an image of the render size.
  Vector3 Pixel(Vector3 world, const Image& img) {
    Vector3 vp = camera_->WorldToViewportPoint(world);
    return {vp.x * img.width, vp.y * img.height, 0};
  }

  Camera* camera_ = nullptr;
  GameObject* floor_ = nullptr;
  GameObject* cube_ = nullptr;
  std::filesystem::path png_ = std::filesystem::temp_directory_path() /
                               ("gaterun-render-" + std::to_string(::getpid()) + ".png");
};

TEST_F(RenderPixelsTest, PrimitivesFloorLineAndBackgroundShowWhereTheCameraPutsThem) {
  Image img = Shoot();
  ASSERT_EQ(img.width, 180);
  ASSERT_EQ(img.height, 320);
  EXPECT_TRUE(Dominant(img.At(Pixel({-2, 0.5f, 0}, img)), 'r')) << "cube";
  EXPECT_TRUE(Dominant(img.At(Pixel({2, 0.5f, 0}, img)), 'g')) << "sphere";
  EXPECT_TRUE(Dominant(img.At(Pixel({0, 1, 3}, img)), 'b')) << "cylinder";

  Rgb lineColor = img.At(Pixel({0, 0.05f, -2}, img));
  EXPECT_GT(lineColor.r, 200);
  EXPECT_GT(lineColor.g, 200);
  EXPECT_LT(lineColor.b, 60);

  Rgb floor = img.At(Pixel({3.5f, 0, -3.5f}, img));
  EXPECT_GT(floor.r, 100);
  EXPECT_NEAR(floor.r, floor.g, 8);
  EXPECT_NEAR(floor.g, floor.b, 20);

  // The view's top looks past the floor's far edge.
  Rgb sky = img.At({90, 317, 0});
  EXPECT_NEAR(sky.r, 26, 3);
  EXPECT_NEAR(sky.b, 26, 3);
  // A point off every object is floor, not cube.
  EXPECT_FALSE(Dominant(img.At(Pixel({-2, 0, -3}, img)), 'r'));
}

TEST_F(RenderPixelsTest, LowerRenderResolutionKeepsTheLayout) {
  Screen::SetResolution(static_cast<int>(180 * 0.8f), static_cast<int>(320 * 0.8f), true);
  Image img = Shoot();
  ASSERT_EQ(img.width, 144);
  ASSERT_EQ(img.height, 256);
  EXPECT_TRUE(Dominant(img.At(Pixel({-2, 0.5f, 0}, img)), 'r'));
  EXPECT_TRUE(Dominant(img.At(Pixel({2, 0.5f, 0}, img)), 'g'));
}

TEST_F(RenderPixelsTest, PropertyBlockOverridesOneRendererAndCanBeRemoved) {
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color::blue());
  auto* renderer = cube_->GetComponent<MeshRenderer>();
  renderer->SetPropertyBlock(block);
  Image img = Shoot();
  EXPECT_TRUE(Dominant(img.At(Pixel({-2, 0.5f, 0}, img)), 'b'));
  EXPECT_TRUE(Dominant(img.At(Pixel({2, 0.5f, 0}, img)), 'g'));
  renderer->ClearPropertyBlock();
  img = Shoot();
  EXPECT_TRUE(Dominant(img.At(Pixel({-2, 0.5f, 0}, img)), 'r'));
}

TEST_F(RenderPixelsTest, HiddenObjectsAndCulledLayersAreNotDrawn) {
  cube_->SetActive(false);
  floor_->SetLayer(5);
  camera_->cullingMask = ~(1 << 5);
  Image img = Shoot();
  Rgb where = img.At(Pixel({-2, 0.5f, 0}, img));
  EXPECT_NEAR(where.r, 26, 3);  // background shows through
  EXPECT_NEAR(where.g, 26, 3);
}

TEST_F(RenderPixelsTest, OverlayQuadsDrawOverTheSceneInScreenPixels) {
  // A half-transparent white bar across the bottom tenth of the screen.
  int id = Overlay::AddSource([](std::vector<OverlayQuad>& out) {
    OverlayQuad q;
    q.pos[0] = {0, 0};
    q.pos[1] = {0, 32};
    q.pos[2] = {180, 32};
    q.pos[3] = {180, 0};
    q.color = Color(1, 1, 1, 0.5f);
    out.push_back(q);
  });
  Screen::SetResolution(144, 256, true);  // the overlay scales with the frame
  Image img = Shoot();
  Overlay::RemoveSource(id);
  Rgb bar = img.At({72, 10, 0});
  EXPECT_NEAR(bar.r, 26 + (255 - 26) / 2, 4);  // background blended half-way to white
  Rgb above = img.At({72, 35, 0});             // 32 screen pixels are 25.6 frame pixels
  EXPECT_NEAR(above.r, 26, 3);
  Image after = Shoot();
  EXPECT_NEAR(after.At({72, 10, 0}).r, 26, 3);
}

TEST_F(RenderPixelsTest, FogBlendsDistantPixelsTowardTheFogColour) {
  Image clear = Shoot();
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogColor = Color(1, 0, 1, 1);
  RenderSettings::fogStartDistance = 0;
  RenderSettings::fogEndDistance = 15;
  Image fogged = Shoot();
  Vector3 far = Pixel({3.5f, 0, 4.5f}, fogged);
  Rgb before = clear.At(far), after = fogged.At(far);
  EXPECT_GT(after.r, before.r - 1);
  EXPECT_LT(after.g, before.g - 40);  // magenta has no green
}

}  // namespace
