// The tutorials' explanation popup from its template, drawn over a light
// screen: with a hide action it can be tapped away (and goes once its hide
// animation has played); without one it shows no tap line and stays.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "screens/TutorialController.h"
#include "support/WindowFixture.h"

namespace {

class TutorialPopupDraw : public testsupport::WindowSceneTest {
 protected:
  void SetUp() override {
    std::string reason;
    platform::WindowOptions opts;
    opts.width = 450;
    opts.height = 800;
    opts.hidden = true;
    opts.vsync = false;
    window_ = platform::Window::Open(opts, &reason);
    // The skip returns from SetUp at once, so canvas_ and controller_ stay null; this is why each
    // test asks NoWindow() before it uses them.
    if (!window_) GTEST_SKIP() << "no display with OpenGL 3.3 core (" << reason << ")";
    ASSERT_TRUE(render().AttachContext());
    platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
    // Anything loaded under an earlier root is dropped, so the template below comes from this
    // content folder.
    platform::Resources::Clear();
    scene().CreateGameObject("EventSystem")->AddComponent<platform::EventSystem>();
    auto* camera = scene().CreateGameObject("Main Camera")->AddComponent<platform::Camera>();
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    // A light background of 0.9, about 230 of 255, so that a dimming layer shows clearly in a
    // corner pixel.
    camera->backgroundColor = platform::Color(0.9f, 0.9f, 0.9f, 1);
    canvas_ = scene().CreateGameObject("Canvas");
    // Laid out for the game's canvas, as the UI root is.
    auto* canvas = canvas_->AddComponent<platform::Canvas>();
    // 450 / 1080 and 800 / 1920 are both about 0.417, so the layout is the game's own, scaled down
    // evenly, and the match value makes no difference to it.
    canvas->referenceResolution = {1080, 1920};
    canvas->matchWidthOrHeight = 0.5f;
    controller_ = scene().CreateGameObject("Tutorials")->AddComponent<qv::TutorialController>();
    controller_->explanationPopup.Reset(platform::Resources::LoadTemplate("Screens/TutorialExplanationPopup"));
    controller_->popupParent = [this] { return &canvas_->transform(); };
  }
  void TearDown() override {
    platform::Resources::Clear();
    platform::Resources::SetRoot({});
    WindowSceneTest::TearDown();
  }
  // Reads four bytes per pixel and ignores alpha. A pixel counts when each channel is less than 14
  // away from the wanted colour, which leaves room for blending and rounding. The tests call Shoot
  // before it.
  int Count(testsupport::Rgb want) const {
    int n = 0;
    for (size_t i = 0; i + 3 < rgba_.size(); i += 4)
      n += std::abs(rgba_[i] - want.r) < 14 && std::abs(rgba_[i + 1] - want.g) < 14 &&
           std::abs(rgba_[i + 2] - want.b) < 14;
    return n;
  }
  platform::GameObject* canvas_ = nullptr;
  qv::TutorialController* controller_ = nullptr;
};

TEST_F(TutorialPopupDraw, ATappablePopupShowsItsTapLineAndGoesAfterItsHideAnimation) {
  if (NoWindow()) return;
  ASSERT_TRUE(controller_->explanationPopup);
  int hidden = 0;
  qv::TutorialExplanationPopup* popup = controller_->ShowExplanationPopup(
      {"Spend coins on upgrades: your hero keeps them for every run.", {0, -150}}, [&] { ++hidden; });
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->textBoxText && popup->tapToContinueText && popup->fullscreenButton);
  EXPECT_EQ(popup->textBoxText->text, "Spend coins on upgrades: your hero keeps them for every run.");
  EXPECT_TRUE(popup->tapToContinueText->activeSelf());
  EXPECT_TRUE(popup->fullscreenButton->gameObject()->activeSelf());
  Step(30);  // the show animation ends
  Shoot("tutorial-popup");
  const testsupport::Rgb box{26, 31, 61};  // 0.1, 0.12, 0.24
  // The picture has 450 x 800 = 360000 pixels, so the box must cover a little over 4 percent of
  // it.
  EXPECT_GT(Count(box), 15000) << "the text box";
  EXPECT_LT(AtPixel(5, 5).r, 230 - 30) << "the screen behind is dimmed";

  // The reference turns false once the popup is destroyed; the plain pointer would not show that
  // and must not be used after the tap.
  const platform::Ref<qv::TutorialExplanationPopup> ref(popup);
  const std::string tap = "Canvas/" + popup->gameObject()->name() + "/FullScreen";
  ASSERT_TRUE(platform::EventSystem::ClickByName(tap)) << tap;
  // The hide action runs at the tap itself, before the animation. The second check below makes
  // sure the end of the animation does not call it again.
  EXPECT_EQ(hidden, 1);
  Step(30);
  EXPECT_FALSE(ref) << "the popup goes once its hide animation has played";
  EXPECT_EQ(hidden, 1);
}

TEST_F(TutorialPopupDraw, APopupWithoutHideActionHasNoTapLineAndStays) {
  if (NoWindow()) return;
  qv::TutorialExplanationPopup* popup =
      controller_->ShowExplanationPopup({"A full bar gives you a recycle chest.", {0, 200}}, nullptr);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->tapToContinueText->activeSelf());
  EXPECT_FALSE(popup->fullscreenButton->gameObject()->activeSelf());
  const platform::Ref<qv::TutorialExplanationPopup> ref(popup);
  // The same 30 frames in which the tapped popup disappears; this one must still be there
  // afterwards.
  Step(30);
  Shoot("tutorial-popup-untappable");
  EXPECT_TRUE(ref);
  EXPECT_GT(Count({26, 31, 61}), 15000) << "the text box";
  EXPECT_GT(AtPixel(5, 5).r, 200) << "nothing dims the screen";
  // Without a tap the code that showed the popup has to take it away, and Hide does so through the
  // same animation.
  popup->Hide();
  Step(30);
  EXPECT_FALSE(ref);
}

}  // namespace
