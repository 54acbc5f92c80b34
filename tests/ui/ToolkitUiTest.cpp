/*
 * Exercises UI toolkit components in a small scene that the tests advance frame by frame, then
 * reads the result back from labels, images, transforms, event counters and the log. Fixtures
 * build a widget in SetUp and keep pointers to it, while one-off tests assemble theirs in the
 * body. Input goes through the event system, so a click passes the same raycast and interaction
 * checks as a real pointer. Timing depends on how many frames are stepped, so the frame counts and
 * the delays or speeds set on a component must be changed together. The last group tests memory
 * purging, which needs a scene but no canvas.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/time/Time.h"
#include "platform/ui/TweenAnimation.h"
#include "toolkit/Fillbar.h"
#include "toolkit/LazyUnloader.h"
#include "toolkit/Popup.h"
#include "toolkit/RectTransformHelper.h"
#include "toolkit/ScaleToResolution.h"
#include "toolkit/ScreenInfo.h"
#include "toolkit/SetTextUI.h"
#include "toolkit/SizeCopyOnChange.h"
#include "toolkit/SmartButton.h"
#include "toolkit/SortChildren.h"

namespace {

using namespace platform;
using uitest::CanvasTest;

// Puts a SmartButton on a panel and counts the clicks it lets through, so a test can compare taps
// made with taps accepted.
class SmartButtonTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Image* img = Panel("Smart", {100, 100});
    button_ = img->gameObject()->AddComponent<qv::SmartButton>();
    button_->onClick.AddListener([this] { ++clicks_; });
    Layout();
  }
  // Only asserts that the event system found a target for the click; whether the button accepted
  // it shows in clicks_.
  void Tap() { EXPECT_TRUE(EventSystem::ClickByName("Smart")); }
  // Real seconds pass in frames of at most 0.1 s.
  void Wait(double seconds) {
    // Repeatedly subtracting 0.1 can leave a tiny positive remainder, which the 1e-9 limit keeps
    // from becoming an extra frame. Wait(0.3) thus runs three frames of about 0.1 s.
    for (; seconds > 1e-9; seconds -= 0.1) StepSeconds(std::min(0.1, seconds));
  }
  qv::SmartButton* button_ = nullptr;
  int clicks_ = 0;
};

// The second tap comes 0.3 s after the accepted one and is dropped. The third comes 0.9 s after it
// and counts, so the delay has to end between those two moments.
TEST_F(SmartButtonTest, TapsWithinTheDelayAreIgnored) {
  struct Case {
    float timeScale;
  };
  // At time scale 0 (pause menu, upgrade choice, revive popup) the guard still runs out.
  for (Case c : {Case{1}, Case{0}}) {
    SCOPED_TRACE(c.timeScale);
    Time::SetTimeScale(c.timeScale);
    // Lets the delay from the previous case's last tap run out before counting starts again at
    // zero.
    Wait(1);
    clicks_ = 0;
    Tap();
    Wait(0.3);
    Tap();
    EXPECT_EQ(clicks_, 1);
    Wait(0.6);
    Tap();
    EXPECT_EQ(clicks_, 2);
  }
  // The loop ends with the static time scale at 0, which would otherwise outlive this test body.
  Time::SetTimeScale(1);
}

// Follows one button through disabled, pressed, clicked, explicitly blocked and reset, checking
// both the click count and the state events.
TEST_F(SmartButtonTest, NotInteractableBlocksAndStateEventsFollow) {
  int pressed = 0, disabled = 0;
  std::vector<Color> tints;
  button_->core.useEvents = true;
  button_->core.onPressed.AddListener([&] { ++pressed; });
  button_->core.onDisabled.AddListener([&] { ++disabled; });
  button_->core.onColorTint.AddListener([&](Color c) { tints.push_back(c); });
  button_->SetInteractable(false);
  EXPECT_FALSE(EventSystem::ClickByName("Smart"));
  // Repeats the attempt by position, at a point on the button, so both ways of clicking are shown
  // to be blocked.
  events_->ClickAt({200, 400});
  EXPECT_EQ(clicks_, 0);
  // At least one, because the disabled event may be raised more than once; the exact number is not
  // part of the rule.
  EXPECT_GE(disabled, 1);
  ASSERT_FALSE(tints.empty());
  EXPECT_EQ(tints.back(), button_->colors.disabledColor);
  button_->SetInteractable(true);
  // Press and release are sent separately to show that pressing raises onPressed and the click
  // follows only on release.
  events_->ProcessPointer(2, {200, 400}, true, false);
  EXPECT_EQ(pressed, 1);
  events_->ProcessPointer(2, {200, 400}, false, true);
  EXPECT_EQ(clicks_, 1);
  // An explicit block holds off taps for its length.
  Wait(1);
  EXPECT_EQ(button_->BlockInteraction(2), qv::BlockResult::Succeeded);
  // A block already running is neither extended nor replaced; the second request is refused.
  EXPECT_EQ(button_->BlockInteraction(2), qv::BlockResult::Failed);
  // Only half of the 2 s block has passed, so the next tap must not count.
  Wait(1);
  Tap();
  EXPECT_EQ(clicks_, 1);
  // Ends the block early: the tap right after it counts although about a second of the block was
  // left.
  button_->core.ResetInteraction();
  Tap();
  EXPECT_EQ(clicks_, 2);
  button_->core.useEvents = false;  // the listeners' counters end with the test
  // This listener writes to the local vector tints, which is gone before the fixture is torn down,
  // so a later tint must not reach it.
  button_->core.onColorTint.RemoveAllListeners();
}

TEST_F(CanvasTest, HoldableButtonRepeatsFasterWhileHeld) {
  Image* img = Panel("Hold", {100, 100});
  auto* hold = img->gameObject()->AddComponent<qv::SmartButtonHoldable>();
  // Without an interaction delay, the gaps between clicks come from the hold repeat alone.
  hold->core.delayInteraction = 0;
  std::vector<float> times;
  hold->onClick.AddListener([&] { times.push_back(Time::unscaledTime()); });
  Layout();
  Step();
  events_->ProcessPointer(1, {200, 400}, true, false);
  // Holds for 0.6 s. The intervals up to the fourth recorded click add up to 0.15 + 0.10 + 0.05 +
  // 0.02 = 0.32 s, so there is time to spare.
  for (int i = 0; i < 60; ++i) StepSeconds(0.01);
  events_->ProcessPointer(1, {200, 400}, false, false);
  // Must be an ASSERT, since the checks below index up to times[3].
  ASSERT_GE(times.size(), 4u);
  // The first trigger only arms; then 0.15, 0.10, 0.05 and every 0.02 s.
  EXPECT_NEAR(times[1] - times[0], 0.10f, 0.011f);
  // Clicks can only land on 0.01 s frames, so the tolerance is just over one frame.
  EXPECT_NEAR(times[2] - times[1], 0.05f, 0.011f);
  EXPECT_NEAR(times[3] - times[2], 0.02f, 0.011f);
}

// Builds a bar with a filled image and a label. The bar writes its text through a SetTextUI, so
// the label shows the end of that chain.
class FillbarTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    GameObject* go = Element("Bar", {200, 20})->gameObject();
    bar_ = go->AddComponent<qv::Fillbar>();
    fill_ = Panel("Fill", {200, 20}, &go->transform());
    // The tests read fillAmount, which shapes the picture only for an image of the Filled type.
    fill_->type = Image::Type::Filled;
    bar_->fill = fill_;
    label_ = Element("Label", {200, 20}, &go->transform())->gameObject()->AddComponent<Text>();
    auto* setter = label_->gameObject()->AddComponent<qv::SetTextUI>();
    setter->textUI = label_;
    bar_->txtElement = setter;
  }
  qv::Fillbar* bar_ = nullptr;
  Image* fill_ = nullptr;
  Text* label_ = nullptr;
};

TEST_F(FillbarTest, SameAnimatedGoalTwiceChangesNothing) {
  bar_->SetText(3, 10, true);
  EXPECT_EQ(label_->text, "3 / 10");
  EXPECT_NEAR(fill_->fillAmount(), 0.3f, 1e-6);  // not animated: at once
  // Overwrites the label by hand as a marker: if the repeated call wrote again, "3 / 10" would
  // return.
  label_->text = "changed";
  bar_->SetText(3, 10, true);
  EXPECT_EQ(label_->text, "changed");
  // 3 of 10 already set the goal to 0.3, so asking for it directly reports no change.
  EXPECT_FALSE(bar_->SetFill(0.3f, true));
  bar_->SetText(0, 0, false);  // no maximum: empty, no division
  EXPECT_EQ(fill_->fillAmount(), 0);
  bar_->SetFormat("{0 of {1}");  // malformed: logged, numbers shown plain
  bar_->SetText(4, 5, false);
  EXPECT_EQ(label_->text, "4 / 5");
  EXPECT_TRUE(log_.Contains("malformed"));
}

TEST_F(FillbarTest, AnimatesAtItsSpeedAndJumpsOnARequestWithoutAnimation) {
  bar_->animate = true;
  bar_->animSpeed = 1;
  bar_->SetFill(0.0f, false);
  EXPECT_TRUE(bar_->SetFill(1.0f, true));
  EXPECT_TRUE(bar_->isAnimating());
  // 15 frames of 1/60 s make 0.25 s, and at speed 1 the fill should be near 0.25, inside the
  // bounds below.
  for (int i = 0; i < 15; ++i) StepSeconds(1.0 / 60);
  float mid = fill_->fillAmount();
  EXPECT_GT(mid, 0.2f);
  EXPECT_LT(mid, 0.3f);
  // Must also drop the running animation towards 1; the two frames after it show that the fill no
  // longer moves.
  bar_->SetFill(0.5f, false);
  EXPECT_FLOAT_EQ(fill_->fillAmount(), 0.5f);
  Step(2);
  EXPECT_FALSE(bar_->isAnimating());
  EXPECT_FLOAT_EQ(fill_->fillAmount(), 0.5f);
}

TEST(ScreenInfoTest, ClassifiesTheClosestPortraitRatio) {
  struct Case {
    int w, h;
    qv::AspectRatioType expected;
  };
  // The sizes reduce to width over height: 1080x2280 is exactly 9:19 and 1080x2340 exactly 9:19.5.
  // Landscape 1920x1080 is about 1.78, so it falls to the widest portrait ratio here, 4:5. A
  // height of 0 gives no ratio and yields None.
  const Case cases[] = {
      {1080, 1920, qv::AspectRatioType::Port_9x16},   {1080, 2280, qv::AspectRatioType::Port_9x19},
      {1920, 1080, qv::AspectRatioType::Port_4x5},    {1536, 2048, qv::AspectRatioType::Port_3x4},
      {1080, 2340, qv::AspectRatioType::Port_9x19_5}, {100, 0, qv::AspectRatioType::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(qv::ScreenInfo::Classify(c.w, c.h), c.expected);
  }
}

TEST_F(CanvasTest, AspectRatioTriggerAppliesTheMatchingTweaks) {
  Screen::SetSize(1080, 1920);
  RectTransform* target = Element("Target", {100, 100});
  GameObject* go = scene().CreateGameObject("Trigger");
  auto* trig = go->AddComponent<qv::AspectRatioTrigger>();
  trig->target = target;
  qv::AspectRatioTrigger::Adjustment other{qv::AspectRatioType::Port_3x4, {}};
  // A decoy for another ratio: if it were applied, the target's width would become 999.
  other.tweaks.push_back({qv::AspectRatioFixType::Width, 0, 999, {}, {}, {1, 1, 1}, {}});
  qv::AspectRatioTrigger::Adjustment ours{qv::AspectRatioType::Port_9x16, {}};
  ours.tweaks.push_back({qv::AspectRatioFixType::Height, 40, 0, {}, {}, {1, 1, 1}, {}});
  // A second tweak in the same adjustment shows that applying does not stop after the first.
  ours.tweaks.push_back(
      {qv::AspectRatioFixType::PositionAbsolute, 0, 0, {}, {5, 6, 0}, {1, 1, 1}, {}});
  trig->adjustments = {other, ours};
  trig->Apply();
  EXPECT_EQ(trig->aspectRatio, qv::AspectRatioType::Port_9x16);
  EXPECT_EQ(target->sizeDelta(), Vector2(100, 40));
  EXPECT_EQ(target->anchoredPosition(), Vector2(5, 6));
}

TEST_F(CanvasTest, DragThresholdFollowsTheDensity) {
  struct Case {
    float dpi;
    int expected;
  };
  // The expected values fit 5 pixels per 160 dpi with a floor of 5: 480 gives 15 and 320 gives 10,
  // while 100 would give about 3 and is raised to 5. An unknown density of 0 also gets 5.
  for (Case c : {Case{480, 15}, Case{0, 5}, Case{100, 5}, Case{320, 10}}) {
    SCOPED_TRACE(c.dpi);
    Screen::SetDpi(c.dpi);
    auto* d = scene().CreateGameObject("Dpi")->AddComponent<qv::DPIDragThreshold>();
    d->eventSystem = events_;
    d->UpdateNow();
    EXPECT_EQ(events_->pixelDragThreshold, c.expected);
  }
}

TEST_F(CanvasTest, ScaleToResolutionPicksTheFontSizeBetweenItsEnds) {
  Screen::SetSize(900, 1600);
  Text* label = Element("Label", {10, 10})->gameObject()->AddComponent<Text>();
  auto* s = label->gameObject()->AddComponent<qv::ScaleToResolution>();
  s->fontSizes = {20, 40};
  s->screenWidth = {600, 1200};
  s->screenHeight = {1000, 2000};
  s->text = label;
  // Takes the width alone: 900 lies halfway between 600 and 1200, so the size is halfway between
  // 20 and 40, which is 30.
  s->useWidth = 1;
  s->Start();
  EXPECT_EQ(s->inUse, 30);
  EXPECT_FLOAT_EQ(label->fontSize, 30);
  s->useWidth = 0;  // the height alone: (1600 - 1000) / 1000
  // Start is called again by hand to recompute; 0.6 of the way from 20 to 40 is 32.
  s->Start();
  EXPECT_EQ(s->inUse, 32);
}

TEST_F(CanvasTest, SizeCopyAddsToTheWidthAndKeepsTheHeight) {
  RectTransform* source = Element("Source", {120, 30});
  RectTransform* target = Element("Target", {50, 70});
  auto* copy = source->gameObject()->AddComponent<qv::SizeCopyOnChange>();
  copy->copyTo = target;
  copy->copyWidth = true;
  copy->add = {10, 0};
  // These frames pass with the source unchanged, and the target still has its own size afterwards:
  // a change triggers the copy, not mere presence.
  Step(2);
  source->SetSizeDelta({200, 30});
  Step(1);  // the change is seen; the copy waits a frame
  EXPECT_EQ(target->sizeDelta(), Vector2(50, 70));
  Step(3);
  // The new source width 200 plus the added 10; the height stays at 70 because only copyWidth was
  // switched on.
  EXPECT_NEAR(target->sizeDelta().x, 210, 1e-3);
  EXPECT_FLOAT_EQ(target->sizeDelta().y, 70);
  EXPECT_EQ(copy->run, 0);
}

TEST_F(CanvasTest, TextSettersWriteTheirLabels) {
  Text* label = Element("Label", {100, 20})->gameObject()->AddComponent<Text>();
  auto* ui = label->gameObject()->AddComponent<qv::SetTextUI>();
  ui->textUI = label;
  ui->stringFormat = "[{0}]";
  ui->SetText(std::string("abc"));
  EXPECT_EQ(label->text, "[abc]");
  ui->SetTextNoFormat("abc");
  EXPECT_EQ(label->text, "abc");
  ui->SetColor(Color::red());
  EXPECT_EQ(label->color, Color::red());

  GameObject* hidden = Element("Rich", {100, 20})->gameObject();
  Text* rich = hidden->AddComponent<Text>();
  rich->richText = false;
  auto* mesh = hidden->AddComponent<qv::SetTextMeshPro>();
  mesh->textMesh = rich;
  mesh->showOnSet = true;
  // Setting text with showOnSet must reactivate the object, and it also turns on the rich text
  // disabled above.
  hidden->SetActive(false);
  mesh->SetText(1250);
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_EQ(rich->text, "1250");
  EXPECT_TRUE(rich->richText);

  auto* orphan = scene().CreateGameObject("NoLabel")->AddComponent<qv::SetTextUI>();
  orphan->SetText(std::string("x"));
  // A missing label is logged and tolerated on repeated calls too.
  orphan->SetText(std::string("y"));
  EXPECT_TRUE(log_.Contains("has no label"));
}

TEST_F(CanvasTest, ConvertScreenPointGivesTheCanvasPlanePoint) {
  canvas_->referenceResolution = {800, 1600};
  Layout();
  Vector2 p = qv::CanvasExtensions::ConvertScreenPoint(*canvas_, {100, 300});
  EXPECT_NEAR(p.x, 100, 1e-3);
  EXPECT_NEAR(p.y, 300, 1e-3);
  // The element put at that point sits under the pointer.
  RectTransform* knob = Element("Knob", {10, 10});
  knob->transform()->SetPosition({p.x, p.y, 0});
  EXPECT_EQ(EventSystem::RaycastAll({100, 300}).size(), 0u);  // no graphic yet
  knob->gameObject()->AddComponent<Image>();
  EXPECT_EQ(EventSystem::RaycastAll({100, 300}).front().gameObject, knob->gameObject());
}

// Children are created out of order on two levels, yet only the root is passed in, so the sort has
// to descend. "A" precedes "b" with or without regard to case, so case handling is not settled
// here.
TEST_F(CanvasTest, SortChildrenOrdersEveryLevelByName) {
  RectTransform* root = Element("Root", {1, 1});
  Element("b", {1, 1}, root->transform());
  RectTransform* a = Element("A", {1, 1}, root->transform());
  Element("z", {1, 1}, a->transform());
  Element("c", {1, 1}, a->transform());
  qv::SortChildren::SortChildrenByName(*root->gameObject());
  EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "A");
  EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->name(), "b");
  EXPECT_EQ(a->transform()->GetChild(0)->gameObject()->name(), "c");
  EXPECT_EQ(a->transform()->GetChild(1)->gameObject()->name(), "z");
}

class PopupTest : public CanvasTest {
 protected:
  // Adds a scale tween that does not play by itself; the popup has to find it by id and start it.
  TweenAnimation* Tween(GameObject* go, const char* id, float endScale) {
    auto* a = go->AddComponent<TweenAnimation>();
    a->id = id;
    a->animationType = TweenAnimationType::Scale;
    a->endValueV3 = {endScale, endScale, endScale};
    a->duration = 0.25f;
    a->autoPlay = false;
    return a;
  }
};

TEST_F(PopupTest, ShowsOnStartAndDestroysItselfWhenTheHideEnds) {
  GameObject* go = Element("Popup", {100, 100})->gameObject();
  // Starting from zero scale, reaching one proves that the Show tween really ran.
  go->transform().SetLocalScale({0, 0, 0});
  Tween(go, "Show", 1);
  Tween(go, "Hide", 0);
  Image* closeImg = Panel("Close", {20, 20}, &go->transform());
  auto* close = closeImg->gameObject()->AddComponent<Button>();
  auto* popup = go->AddComponent<qv::Popup>();
  // The ids and the button are set before the first Step, because the popup begins showing when it
  // starts.
  popup->showTweenId = "Show";
  popup->hideTweenId = "Hide";
  popup->closeButton = close;
  Step(30);
  EXPECT_EQ(go->transform().localScale(), Vector3::one());
  // The raw pointer says nothing about whether the object is alive, so a Ref is used: still valid
  // five frames into the 0.25 s hide, empty once it has ended.
  Ref<GameObject> ref(go);
  EXPECT_TRUE(EventSystem::ClickByName("Popup/Close"));
  Step(5);
  EXPECT_TRUE(ref);
  Step(30);
  EXPECT_FALSE(ref);
}

TEST_F(PopupTest, WithoutAHideTweenCloseLeavesItAlone) {
  GameObject* go = Element("Popup", {100, 100})->gameObject();
  Tween(go, "Show", 2);
  auto* popup = go->AddComponent<qv::Popup>();
  popup->showTweenId = "Show";
  // Names a tween that was never added, so closing has nothing to play.
  popup->hideTweenId = "Hide";
  Step(30);
  popup->Close();
  Step(30);
  Ref<GameObject> ref(go);
  EXPECT_TRUE(ref);
  // Show ends at 2 rather than the usual 1, so an unchanged 2 means that Close did not touch the
  // scale.
  EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));
}

}  // namespace

namespace {

class LazyUnloaderTest : public testsupport::SceneTest {};

TEST_F(LazyUnloaderTest, PurgesAtMostOncePerDelayAndNotRightAfterALoad) {
  auto* u = scene().CreateGameObject("Unloader")->AddComponent<qv::LazyUnloader>();
  u->memoryPurgeDelay = 1;
  u->OnSceneLoaded();
  u->OnLowMemory();  // the scene has just loaded
  EXPECT_FALSE(u->purging());
  // 70 frames outlast the 1 s purge delay, and the same request is then accepted.
  for (int i = 0; i < 70; ++i) Step();
  u->OnLowMemory();
  EXPECT_TRUE(u->purging());
  // A purge lasts only briefly: two frames later it has finished and logged itself.
  Step(2);
  EXPECT_FALSE(u->purging());
  EXPECT_TRUE(log_.Contains("Lazy Cleanup"));
  log_.Clear();
  u->OnLowMemory();  // within the delay of the last purge
  EXPECT_FALSE(u->purging());
  for (int i = 0; i < 70; ++i) Step();
  u->OnLowMemory();
  EXPECT_TRUE(u->purging());
}

TEST_F(LazyUnloaderTest, HearsTheEnginesLowMemoryAndSceneLoads) {
  engine().RegisterScene("Next", [](platform::Scene&) {});
  platform::GameObject* keeper = scene().CreateGameObject("Unloader");
  // The unloader must survive LoadScene below, or it could not react to the load.
  engine().DontDestroyOnLoad(keeper);
  auto* u = keeper->AddComponent<qv::LazyUnloader>();
  u->memoryPurgeDelay = 1;
  u->ResetPurgeTimer();
  Step(70);
  engine().SendLowMemory();
  EXPECT_TRUE(u->purging());
  // Outwaits the delay of the purge just made, so the refusal after the load can only come from
  // the load itself.
  Step(70);
  ASSERT_TRUE(engine().LoadScene("Next"));
  Step();
  engine().SendLowMemory();  // the scene load reset the wait
  EXPECT_FALSE(u->purging());
  // The delay is over before the component is switched off, so the next refusal is due to the
  // missing listener and not to timing.
  Step(70);
  u->SetEnabled(false);  // switched off, it no longer listens
  engine().SendLowMemory();
  EXPECT_FALSE(u->purging());
  EXPECT_EQ(engine().lowMemory.size(), 0u);
  u->SetEnabled(true);
  Step(70);
  engine().SendLowMemory();
  EXPECT_TRUE(u->purging());
  // Exactly one listener: enabling again subscribes once and leaves no duplicate.
  EXPECT_EQ(engine().lowMemory.size(), 1u);
}

}  // namespace
