// The run-end banner from the content template is drawn at its gateway:
// one of its victory texts, grown to full size by its opening tween.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "run/RunEndBanner.h"
#include "support/WindowFixture.h"

namespace {

class BannerDraw : public testsupport::WindowSceneTest {};

TEST_F(BannerDraw, TheBannerTextIsDrawnAfterItsOpeningTween) {
  if (NoWindow()) return;
  platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
  platform::Resources::Clear();
  platform::GameObject* banner = platform::Resources::LoadTemplate("Run/RunEndBanner");
  ASSERT_TRUE(banner);
  platform::GameObject* copy = scene().Instantiate(*banner);
  auto* component = copy->GetComponent<qv::RunEndBanner>();
  ASSERT_TRUE(component && component->bannerText);
  // Look at the text along its forward axis, as the game camera does.
  platform::Transform& text = component->bannerText->gameObject()->transform();
  platform::GameObject* camGo = scene().CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetRotation(text.rotation());
  camGo->transform().SetPosition(text.position() - text.forward() * 9.0f);
  auto* camera = camGo->AddComponent<platform::Camera>();
  camera->clearFlags = platform::CameraClearFlags::SolidColor;
  camera->backgroundColor = platform::Color(0.05f, 0.05f, 0.05f, 1);
  Step(60);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(render_.ReadLastFrame(rgba, width, height));
  if (const char* dir = std::getenv("GATERUN_SHOTS")) render_.SaveScreenshot(std::string(dir) + "/run-end-banner.png");
  int gold = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (rgba[i] > 150 && rgba[i + 1] > 120 && rgba[i + 2] < 110) ++gold;
  EXPECT_GT(gold, 150) << "the banner's text in its gold colour";
  platform::Resources::Clear();
  platform::Resources::SetRoot({});
}

}  // namespace
