// The wait-for-ad overlay and the local network's video panel from their
// content templates, drawn: the waiting panel over the faded background,
// the failure panel with its reason, and the video's countdown screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "services/ads/IronSourceController.h"
#include "services/ads/WaitForAd.h"
#include "services/rateus/RateUsController.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "support/WindowFixture.h"

namespace {

class WaitForAdDraw : public testsupport::WindowSceneTest {
 protected:
  // A phone-shaped window, so the screens stand as they do in the game.
  void SetUp() override {
    // The window is opened here and not by the base SetUp, since the size has to be the phone's.
    // Without a display the whole test is skipped.
    std::string reason;
    platform::WindowOptions opts;
    opts.width = 450;
    opts.height = 800;
    opts.hidden = true;
    opts.vsync = false;
    window_ = platform::Window::Open(opts, &reason);
    if (!window_) GTEST_SKIP() << "no display with OpenGL 3.3 core (" << reason << ")";
    ASSERT_TRUE(render().AttachContext());
    platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
    platform::Resources::Clear();
    // The ad network is a single shared object, so its state is cleared before and after each
    // test.
    qv::LocalAdNetwork::ResetForTesting();
    platform::GameObject* camGo = scene().CreateGameObject("Main Camera");
    auto* camera = camGo->AddComponent<platform::Camera>();
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    // A light grey of about 230 per channel, so that the darkening by an overlay can be measured.
    camera->backgroundColor = platform::Color(0.9f, 0.9f, 0.9f, 1);
    canvas_ = scene().CreateGameObject("ServicesCanvas");
    canvas_->AddComponent<platform::Canvas>();
  }
  void TearDown() override {
    qv::LocalAdNetwork::ResetForTesting();
    platform::Resources::Clear();
    platform::Resources::SetRoot({});
    WindowSceneTest::TearDown();
  }
  // Makes a template under the canvas and returns the wanted component. A missing template fails
  // the test and gives null, and so does a missing component give null, so callers check the
  // result before using it.
  template <class T>
  T* Make(const char* path) {
    platform::GameObject* prefab = platform::Resources::LoadTemplate(path);
    EXPECT_TRUE(prefab) << path;
    if (!prefab) return nullptr;
    return scene().Instantiate(*prefab, &canvas_->transform())->GetComponent<T>();
  }
  // Pixels close to a colour.
  int Count(testsupport::Rgb want) const {
    int n = 0;
    // Four bytes make a pixel and the alpha is ignored. Each channel may be off by up to 13: a
    // wanted 33 accepts 20 to 46, which allows for rounding and blending.
    for (size_t i = 0; i + 3 < rgba_.size(); i += 4)
      n += std::abs(rgba_[i] - want.r) < 14 && std::abs(rgba_[i + 1] - want.g) < 14 &&
           std::abs(rgba_[i + 2] - want.b) < 14;
    return n;
  }
  platform::GameObject* canvas_ = nullptr;
};

TEST_F(WaitForAdDraw, TheWaitingAndFailedPanelsAreDrawnOverTheDarkenedScreen) {
  if (NoWindow()) return;
  auto* overlay = Make<qv::WaitForAd>("Ads/WaitForAd");
  ASSERT_TRUE(overlay);
  // Hidden first, so that Show has to bring the overlay up by itself.
  overlay->gameObject()->SetActive(false);
  overlay->Show([] {});
  Step(70);  // the fade-in ends
  Shoot("wait-for-ad");
  // The authored colour times 255: 0.13 gives 33, 0.16 gives 41 and 0.3 gives 77.
  const testsupport::Rgb waitingPanel{33, 41, 77};  // 0.13, 0.16, 0.3
  EXPECT_GT(Count(waitingPanel), 20000) << "the waiting panel";
  // The corner lies outside the panel, so it shows the light background through the fade: from
  // about 230 down to below 60.
  EXPECT_LT(AtPixel(5, 5).r, 60) << "the background darkened the light screen";

  overlay->ForcedFail("The network is not answering.");
  Shoot("wait-for-ad-failed");
  const testsupport::Rgb failedPanel{77, 31, 36};  // 0.3, 0.12, 0.14
  EXPECT_GT(Count(failedPanel), 20000) << "the failure panel";
  // The failure panel must replace the waiting panel, not lie beside it. A few stray pixels of a
  // similar colour are allowed.
  EXPECT_LT(Count(waitingPanel), 50);
}

TEST_F(WaitForAdDraw, TheLocalNetworksVideoShowsItsCountdownWhilePlaying) {
  if (NoWindow()) return;
  auto* panel = Make<qv::LocalAdVideoPanel>("Ads/LocalAdVideo");
  ASSERT_TRUE(panel && panel->countdown);
  qv::LocalAdNetwork& network = qv::LocalAdNetwork::Agent();
  network.settings.loadDelay = 0.1f;
  network.init("", {"rewardedvideo"});
  // Time is passed to the network by hand. 0.2 s is longer than the load delay of 0.1 s, so a
  // video is ready when it is asked for.
  network.Advance(0.2f);
  network.showRewardedVideo("FreeEnergy");
  network.Advance(1.5f);
  Shoot("local-ad-video");
  EXPECT_EQ(panel->countdown->text, "Reward in 4 s");
  const testsupport::Rgb sky{51, 115, 179};  // 0.2, 0.45, 0.7
  EXPECT_GT(Count(sky), 20000) << "the video's picture";
  network.CloseVideo();
  Shoot("local-ad-video-closed");
  EXPECT_LT(Count(sky), 50);
}

}  // namespace

namespace {

TEST_F(WaitForAdDraw, TheRateUsDialogShowsItsThreeAnswers) {
  if (NoWindow()) return;
  auto* dialog = Make<qv::UIRateUs>("Popups/RateUsPopup");
  ASSERT_TRUE(dialog);
  // 99 is not an answer of the dialog, so the -1 below proves that the callback ran.
  int answer = 99;
  dialog->Show([&](int a) { answer = a; });
  Shoot("rate-us");
  const testsupport::Rgb yes{64, 153, 77};  // 0.25, 0.6, 0.3
  EXPECT_GT(Count(yes), 5000) << "the rate button";
  // The buttons call the dialog by name, as authored.
  platform::GameObject* later = platform::EventSystem::Find("ServicesCanvas/RateUsPopup/Panel/Later");
  ASSERT_TRUE(later);
  platform::PointerEventData click;
  // Choosing later must both report -1 and close the dialog, which the second picture checks by
  // the missing green button.
  later->GetComponent<platform::Button>()->OnPointerClick(click);
  EXPECT_EQ(answer, -1);
  Shoot("rate-us-closed");
  EXPECT_LT(Count(yes), 50);
}

}  // namespace
