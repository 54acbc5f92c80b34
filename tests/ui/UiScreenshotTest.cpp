// Draws a small panel with a button, a filled bar and a text into a hidden
// window and checks the picture. Needs a display with OpenGL 3.3 (run under
// `xvfb-run -a`); skipped without one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/WindowFixture.h"

namespace {

using namespace platform;

using testsupport::Rgb;

// The fixture adds a camera to the window scene and offers helpers for placing elements and
// reading pixels, so the test can compare layout arithmetic with what was really drawn.
class UiScreenshotTest : public testsupport::WindowSceneTest {
 protected:
  void SetUp() override {
    WindowSceneTest::SetUp();
    // The base set-up may end without a window or with a fatal failure, and a return from it does
    // not stop this function. Leaving here keeps the scene untouched in both cases.
    if (NoWindow() || HasFatalFailure()) return;
    GameObject* camGo = scene().CreateGameObject("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    // Clearing to opaque black gives the background probe a known colour and keeps the clear
    // colour from being counted as yellow text.
    cam->backgroundColor = Color(0, 0, 0, 1);
  }

  // Positions are offsets from the parent's centre, so nested elements add up: the label at -60 in
  // a panel centred on y 160 has its centre at y 100, and a height of 40 makes it span 80 to 120.
  GameObject* Ui(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject(scene(), name, parent);
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
  }
  Rgb At(int x, int yFromBottom) const {
    return AtPixel(static_cast<float>(x), static_cast<float>(yFromBottom));
  }
};

TEST_F(UiScreenshotTest, PanelWithButtonFilledBarAndTextShowsThem) {
  GameObject* canvasGo = scene().CreateGameObject("Canvas");
  canvasGo->AddComponent<Canvas>();
  scene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
  Transform* root = &canvasGo->transform();
  // Canvas 180 x 320, centred: the panel covers x 20..160, y 60..260.
  GameObject* panel = Ui("Panel", root, {0, 0}, {140, 200});
  panel->AddComponent<Image>()->color = Color(0, 0, 0.6f, 1);
  GameObject* button = Ui("Button", &panel->transform(), {0, 60}, {100, 40});  // y 180..220
  button->AddComponent<Image>()->color = Color(0, 0.8f, 0, 1);
  button->AddComponent<Button>();
  GameObject* barBg = Ui("BarBg", &panel->transform(), {0, 0}, {120, 20});  // x 30..150, y 150..170
  barBg->AddComponent<Image>()->color = Color(0.5f, 0.5f, 0.5f, 1);
  // The fill is a child of the grey bar with the same size, so it is drawn over it and the undrawn
  // half lets the grey show through.
  GameObject* barFill = Ui("BarFill", &barBg->transform(), {0, 0}, {120, 20});
  auto* fill = barFill->AddComponent<Image>();
  fill->color = Color(0.9f, 0, 0, 1);
  fill->type = Image::Type::Filled;
  fill->SetFillAmount(0.5f);                                                  // red over x 30..90
  GameObject* label = Ui("Label", &panel->transform(), {0, -60}, {120, 40});  // y 80..120
  auto* text = label->AddComponent<Text>();
  text->text = "Score 42";
  text->fontSize = 24;
  text->color = Color(1, 1, 0, 1);
  text->alignment = TextAnchor::MiddleCenter;

  // One frame has to be rendered first, since the next call reads back the last frame.
  Step();
  ASSERT_TRUE(render().ReadLastFrame(rgba_, width_, height_));
  // The size is asserted and not merely expected because the probe coordinates below are worked
  // out for a 180 x 320 picture.
  ASSERT_EQ(width_, 180);
  ASSERT_EQ(height_, 320);
  render().SaveScreenshot(std::string(GATERUN_BINARY_DIR) + "/ui-screenshot.png");

  struct Probe {
    const char* what;
    int x, y;
    Rgb expected;
  };
  // Expected bytes are the float colours times 255: 0.6 gives 153, 0.8 gives 204, 0.9 gives 229.5
  // and so 230, 0.5 gives 127.5 and so 128. The two bar probes at x 50 and x 130 lie on either
  // side of the fill's edge at x 90.
  const Probe probes[] = {
      {"background", 5, 5, {0, 0, 0}},
      {"panel", 25, 65, {0, 0, 153}},
      {"button", 90, 200, {0, 204, 0}},
      {"filled part of the bar", 50, 160, {230, 0, 0}},
      {"empty part of the bar", 130, 160, {128, 128, 128}},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    Rgb c = At(p.x, p.y);
    // A margin of 6 per channel absorbs rounding in the colour conversion and the frame buffer.
    EXPECT_NEAR(c.r, p.expected.r, 6);
    EXPECT_NEAR(c.g, p.expected.g, 6);
    EXPECT_NEAR(c.b, p.expected.b, 6);
  }

  // The text: yellow glyph pixels inside its line, none outside the label.
  int yellowInside = 0, yellowOutside = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Rgb c = At(x, y);
      // Red and green must both be high, which no other element reaches: the fill has no green and
      // the button no red. Glyph edges blended into the blue panel may fall below the limits and
      // are then simply not counted.
      bool yellow = c.r > 180 && c.g > 180 && c.b < 100;
      // The bounds are half open, matching a label of 120 x 40 centred on (90, 100).
      bool inLabel = x >= 30 && x < 150 && y >= 80 && y < 120;
      (inLabel ? yellowInside : yellowOutside) += yellow ? 1 : 0;
    }
  // The lower limit is loose because the number of solid glyph pixels depends on how the font is
  // rasterised.
  EXPECT_GT(yellowInside, 60);
  EXPECT_EQ(yellowOutside, 0);

  // The same tree takes a click where the button is drawn.
  int clicks = 0;
  button->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The click uses the same coordinates as the button probe, so drawing and hit testing must agree
  // on where the button is.
  EventSystem::current()->ClickAt({90, 200});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
