// The tutorial layer on a headless canvas: the focus takes its size from the
// control it points at, lets taps through only over that control and fades
// in and out (a fade of no length at once); the hand shows, presses at its
// rhythm and, once hidden, stays hidden.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "screens/TutorialFocus.h"
#include "screens/TutorialHand.h"
#include "screens/TutorialUI.h"
#include "ui/UiTestSupport.h"

namespace {

using platform::Vector2;
using qv::TutorialFocus;
using qv::TutorialHand;

class TutorialLayerTest : public uitest::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Two buttons under the layer: one the focus points at, one beside it.
    inside_ = Button("Inside", {200, 100}, {0, 0}, insideTaps_);
    outside_ = Button("Outside", {100, 60}, {0, 300}, outsideTaps_);

    // The layer is created after the two buttons and so lies above them; taps have to get through
    // it to reach either one.
    platform::RectTransform* layerRect = Element("TutorialLayer", {0, 0});
    Stretch(layerRect);
    layer_ = layerRect->gameObject()->AddComponent<qv::TutorialUI>();
    platform::Image* blocker = Panel("Blocker", {0, 0}, layerRect->transform());
    Stretch(blocker->rectTransform());
    blocker->gameObject()->SetActive(false);
    layer_->overlayBlocker.Reset(blocker->gameObject());

    // The 10 x 10 size is only a start value. ShowFocus replaces it with the target's size times
    // its multiplier.
    platform::RectTransform* focusRect = Element("Focus", {10, 10}, layerRect->transform());
    focus_ = focusRect->gameObject()->AddComponent<qv::TutorialFocusRoundedRect>();
    focus_->rectTransform.Reset(focusRect);
    // Four shades around the see-through middle, as the menu's content has them.
    const struct {
      const char* name;
      Vector2 min, max, pivot, size;
    } shades[] = {{"Top", {0, 1}, {1, 1}, {0.5f, 0}, {4000, 2000}},
                  {"Bottom", {0, 0}, {1, 0}, {0.5f, 1}, {4000, 2000}},
                  {"Left", {0, 0}, {0, 1}, {1, 0.5f}, {2000, 0}},
                  {"Right", {1, 0}, {1, 1}, {0, 0.5f}, {2000, 0}}};
    // Each shade is anchored to one edge of the focus with its pivot on that edge, so it grows
    // outwards and stays flush when the focus is resized. Left and Right have height 0 because
    // their anchors already span the focus's height; Top and Bottom are wide enough to cover the
    // corners.
    for (const auto& s : shades) {
      platform::Image* shade = Panel(s.name, s.size, focusRect->transform());
      shade->rectTransform()->SetAnchorMin(s.min);
      shade->rectTransform()->SetAnchorMax(s.max);
      shade->rectTransform()->SetPivot(s.pivot);
      // The shades begin without taking taps. It is the focus that turns this on while it is
      // visible, through listBlocks, and off again when hidden.
      shade->raycastTarget = false;
      focus_->listImages.emplace_back(shade);
      focus_->listBlocks.emplace_back(shade);
    }
    focusRect->gameObject()->SetActive(false);
    layer_->tutorialFocus.Reset(focus_);

    platform::RectTransform* handRect = Element("Hand", {10, 10}, layerRect->transform());
    hand_ = handRect->gameObject()->AddComponent<qv::TutorialHandPress>();
    hand_->hand.Reset(Element("Pointer", {10, 10}, handRect->transform())->transform());
    hand_->circle.Reset(Element("Circle", {10, 10}, handRect->transform())->transform());
    layer_->tutorialHand.Reset(hand_);
    Layout();
  }

  // The click listener keeps a reference to taps, so the counter has to outlive the button; the
  // fixture's members do.
  platform::Button* Button(const char* name, Vector2 size, Vector2 at, int& taps) {
    platform::Image* image = Panel(name, size);
    image->rectTransform()->SetAnchoredPosition(at);
    auto* button = image->gameObject()->AddComponent<platform::Button>();
    button->onClick.AddListener([&taps] { ++taps; });
    return button;
  }
  // With the anchors on the parent's corners, a size delta of zero means exactly the parent's
  // size.
  static void Stretch(platform::RectTransform* rt) {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
  }
  // One step is a sixtieth of a second. Rounding keeps a value such as 0.3 at 18 frames even if
  // the float product falls just short of it.
  void Seconds(float s) { Step(static_cast<int>(std::lround(s * 60))); }
  void TapAt(Vector2 screen) {
    // Layout runs first so that the click is tested against the current rectangles, not those from
    // before the last change.
    Layout();
    events_->ClickAt(screen);
  }

  // Screen points of the two button centres: Inside sits at the canvas centre, (200, 400), and
  // Outside 300 above it, at (200, 700).
  static constexpr Vector2 kInside{200, 400};
  static constexpr Vector2 kOutside{200, 700};
  int insideTaps_ = 0;
  int outsideTaps_ = 0;
  platform::Button* inside_ = nullptr;
  platform::Button* outside_ = nullptr;
  qv::TutorialUI* layer_ = nullptr;
  qv::TutorialFocusRoundedRect* focus_ = nullptr;
  qv::TutorialHandPress* hand_ = nullptr;
};

TEST_F(TutorialLayerTest, FocusTakesTheTargetsSizeAndLetsTapsThroughOnlyOverIt) {
  qv::TutorialFocusTarget target;
  target.targetTransform.Reset(inside_->gameObject()->GetComponent<platform::RectTransform>());
  target.sizeMultipllier = 1.2f;
  ASSERT_TRUE(layer_->ShowFocus(true, target));
  Seconds(0.5f);
  ASSERT_EQ(focus_->CurrentState(), TutorialFocus::FocusState::Visible);
  // 200 x 100 times 1.2.
  EXPECT_FLOAT_EQ(focus_->rectTransform->sizeDelta().x, 240);
  EXPECT_FLOAT_EQ(focus_->rectTransform->sizeDelta().y, 120);
  EXPECT_EQ(hand_->CurrentState(), TutorialHand::TutorialHandState::Visible);

  // The 240 x 120 hole around (200, 400) reaches from y 340 to 460. The first tap falls into it;
  // the second, at y 700, lands on the Top shade.
  TapAt(kInside);
  TapAt(kOutside);
  EXPECT_EQ(insideTaps_, 1);
  EXPECT_EQ(outsideTaps_, 0) << "the shade took the tap";

  // Faded out, everything takes taps again; the layer object stays.
  layer_->HideAll(false);
  Seconds(0.5f);
  EXPECT_EQ(focus_->CurrentState(), TutorialFocus::FocusState::Hidden);
  EXPECT_TRUE(layer_->gameObject()->activeSelf());
  TapAt(kOutside);
  EXPECT_EQ(outsideTaps_, 1);

  // The full-screen blocker takes every tap, the focused control's too.
  layer_->ShowFocus(false, target);
  layer_->ShowCompleteOverlay();
  TapAt(kInside);
  EXPECT_EQ(insideTaps_, 1);
  // Passing true hides without a fade: the layer object is off at once, with no step in between,
  // whereas the fading call above left it on.
  layer_->HideAll(true);
  EXPECT_FALSE(layer_->gameObject()->activeSelf());
  EXPECT_FALSE(layer_->BlockerShown());
}

TEST_F(TutorialLayerTest, AFocusWithoutItsControlShowsNothing) {
  qv::TutorialFocusTarget target;
  target.targetTransform.Reset(inside_->gameObject()->GetComponent<platform::RectTransform>());
  scene().Destroy(inside_->gameObject());
  // Gives the destroyed button a frame to go, after which the target's reference counts as
  // missing.
  Step(1);
  EXPECT_FALSE(layer_->ShowFocus(true, target));
  EXPECT_FALSE(focus_->IsVisible());
  EXPECT_TRUE(log_.Contains("focus target's control is missing"));
}

TEST_F(TutorialLayerTest, FadesTakeTheirLengthAndOneOfNoLengthEndsAtOnce) {
  struct Case {
    // The frame counts are the lengths times 60: 0.25 s is 15, 0.5 s is 30 and 0.1 s is 6. The
    // checks allow one frame either way.
    float fadeIn, fadeOut;
    int framesToVisible, framesToHidden;
  } cases[] = {{0.25f, 0.25f, 15, 15}, {0.5f, 0.1f, 30, 6}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fade in " << c.fadeIn << ", out " << c.fadeOut);
    // Each case starts from hidden, without firing events that would reach the previous case's
    // listeners.
    focus_->HideImmediately(TutorialFocus::FocusEvents::DontFire);
    focus_->fadeInDuration = c.fadeIn;
    focus_->fadeOutDuration = c.fadeOut;
    int shows = 0, shown = 0, hidden = 0;
    // The old listeners refer to the counters of the previous pass of this loop, which no longer
    // exist, so they must be removed before anything fires again.
    focus_->onShow.RemoveAllListeners();
    focus_->onShown.RemoveAllListeners();
    focus_->onHidden.RemoveAllListeners();
    focus_->onShow.AddListener([&] { ++shows; });
    focus_->onShown.AddListener([&] { ++shown; });
    focus_->onHidden.AddListener([&] { ++hidden; });
    focus_->Show(platform::Vector3(0, 0, 0), {50, 50});
    // Shown again while it fades in: one start only.
    if (c.fadeIn > 0) focus_->Show(platform::Vector3(0, 0, 0), {50, 50});
    EXPECT_EQ(shows, 1);
    int frames = 0;
    // The limit of 200 frames turns a fade that never ends into a failed check instead of a
    // hanging test.
    while (focus_->CurrentState() != TutorialFocus::FocusState::Visible && frames < 200) {
      Step(1);
      ++frames;
    }
    if (c.fadeIn <= 0)
      EXPECT_EQ(frames, 0) << "no fade: shown at once";
    else
      EXPECT_NEAR(frames, c.framesToVisible, 1);
    EXPECT_EQ(focus_->CurrentState(), TutorialFocus::FocusState::Visible);
    EXPECT_EQ(shown, 1);
    const float alpha = focus_->listImages.front()->color.a;
    // A fade of length 0 must not divide by its length: 0 / 0 would give NaN, and no comparison
    // with it would ever end the fade.
    EXPECT_FALSE(std::isnan(alpha));
    EXPECT_FLOAT_EQ(alpha, focus_->maxOpacity);
    // Shown again once visible: a new start, and its end a frame later.
    focus_->Show(platform::Vector3(0, 0, 0), {50, 50});
    EXPECT_EQ(shows, 2);
    Step(1);
    EXPECT_EQ(shown, 2);
    focus_->Hide();
    frames = 0;
    while (focus_->CurrentState() != TutorialFocus::FocusState::Hidden && frames < 200) {
      Step(1);
      ++frames;
    }
    if (c.fadeOut <= 0)
      EXPECT_EQ(frames, 0) << "no fade: hidden at once";
    else
      EXPECT_NEAR(frames, c.framesToHidden, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(focus_->gameObject()->activeSelf());
    // Hiding with a length of 0 has the same division to avoid, and a NaN left here would carry
    // over into the next Show.
    EXPECT_FALSE(std::isnan(focus_->fadeCurrent));
  }
}

TEST_F(TutorialLayerTest, HandShowsPressesAtItsRhythmAndStaysHiddenOnceHidden) {
  int presses = 0, hides = 0, clears = 0;
  hand_->onPress.AddListener([&] { ++presses; });
  hand_->onHide.AddListener([&] { ++hides; });
  hand_->onClear.AddListener([&] { ++clears; });
  hand_->Show();
  EXPECT_EQ(hand_->CurrentState(), TutorialHand::TutorialHandState::BecomingVisible);
  Seconds(0.5f);
  EXPECT_EQ(hand_->CurrentState(), TutorialHand::TutorialHandState::Visible);
  // Presses made while the hand was appearing are dropped, so only the steady rhythm is counted: 2
  // s at one per 0.5 s is 4, give or take one for where the window begins.
  presses = 0;
  Seconds(2);
  EXPECT_NEAR(presses, 4, 1) << "a press every 0.5 s";

  // Following a control: the pointer sits on it and moves with it.
  hand_->SetPosition(inside_->transform());
  inside_->gameObject()->GetComponent<platform::RectTransform>()->SetAnchoredPosition({40, -30});
  // The moved button needs its layout first to have a new position, and the hand then needs a
  // frame to follow it.
  Layout();
  Step(1);
  EXPECT_NEAR(hand_->hand->position().x, inside_->transform()->position().x, 0.01);
  EXPECT_NEAR(hand_->hand->position().y, inside_->transform()->position().y, 0.01);

  hand_->Hide();
  Seconds(0.3f);
  EXPECT_EQ(hand_->CurrentState(), TutorialHand::TutorialHandState::Hidden);
  // Clears fired while hiding are allowed, so the count is taken once the hand is at rest and
  // compared after two more seconds.
  const int clearsAtRest = clears;
  Seconds(2);
  EXPECT_EQ(hand_->CurrentState(), TutorialHand::TutorialHandState::Hidden);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(clears, clearsAtRest) << "no hide and clear cycle while hidden";
  EXPECT_FALSE(hand_->gameObject()->activeSelf());

  // Hidden while it becomes visible: it never gets there.
  hand_->Show();
  // Six frames are too few to become visible, so Hide arrives in the middle of the appearance and
  // has to cancel it.
  Seconds(0.1f);
  hand_->Hide();
  Seconds(1);
  EXPECT_NE(hand_->CurrentState(), TutorialHand::TutorialHandState::Visible);
  EXPECT_EQ(hand_->CurrentState(), TutorialHand::TutorialHandState::Hidden);
}

}  // namespace
