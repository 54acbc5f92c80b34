// Health bars from their content templates, the ground markers, and the
// stick-style popup.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "player/HealthBar.h"
#include "player/Indicator.h"
#include "player/JoyStick.h"
#include "player/JoystickSettingsPopup.h"
#include "player/PlayerController.h"
#include "player/PlayerDotWorldUI.h"
#include "player/PlayerInstanceSettings.h"
#include "support/SceneFixture.h"

namespace {

using platform::Vector2;
using platform::Vector3;

// Gives each test a camera, a canvas and an object to follow, and loads the real UI templates from
// the content folder.
class Bars : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::GameObject* cam = scene().CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 10, -10});
    // From height 10 and 10 back, a pitch of 45 degrees points the camera at the world origin.
    cam->transform().SetEulerAngles({45, 0, 0});
    camera_ = cam->AddComponent<platform::Camera>();
    camera_->SetAspect(9.0f / 16.0f);
    canvas_ = scene().CreateGameObject("GameCanvas")->AddComponent<platform::Canvas>();
    target_ = scene().CreateGameObject("Target");
  }
  // The resource root is static, so it is cleared to keep later tests from loading out of this
  // folder.
  void TearDown() override { platform::Resources::SetRoot({}); }

  // Makes a live copy of a template and returns its T. Pass false for onCanvas when the object
  // belongs in the world, such as a ground marker. A missing template is reported and gives null;
  // EXPECT is used because ASSERT cannot return from a function with a result. Callers therefore
  // check the pointer themselves.
  template <class T>
  T* Make(const char* path, bool onCanvas = true) {
    const platform::GameObject* t = platform::Resources::LoadTemplate(path);
    EXPECT_NE(t, nullptr) << path;
    if (!t) return nullptr;
    platform::GameObject* go = scene().Instantiate(*t, onCanvas ? canvas_->transform() : nullptr);
    // Switches the copy on, whatever state the template was saved in.
    go->SetActive(true);
    return go->GetComponent<T>();
  }
  // Counts a missing animation, or one with no tween yet, as not playing.
  static bool Playing(platform::TweenAnimation* t) { return t && t->tween() && t->tween()->IsPlaying(); }

  platform::Camera* camera_ = nullptr;
  platform::Canvas* canvas_ = nullptr;
  platform::GameObject* target_ = nullptr;
};

TEST_F(Bars, AnEnemyBarHidesAtFullHealthTrailsDamageAndJumpsOnAHealUnderTheTrail) {
  auto* bar = Make<qv::HealthBar>("UI/HealthBar");
  ASSERT_NE(bar, nullptr);
  bar->Initialize(static_cast<qv::GameController*>(nullptr));
  bar->SetTarget(&target_->transform());
  bar->OnHealthChanged(100, 100, true);
  EXPECT_FALSE(bar->IsShown()) << "hidden at full health";

  bar->OnHealthChanged(60, 100, true);
  ASSERT_TRUE(bar->IsShown());
  // The front slider jumps to the new share at once, while the delayed one holds the old value for
  // a while and so shows how much was lost.
  EXPECT_FLOAT_EQ(bar->healthSlider->value(), 0.6f);
  EXPECT_FLOAT_EQ(bar->delayedHealthSlider->value(), 1.0f);
  EXPECT_TRUE(Playing(bar->shakeDOTween.get())) << "a drop shakes the bar";
  Step(54);  // 0.9 s
  EXPECT_FLOAT_EQ(bar->delayedHealthSlider->value(), 1.0f);
  // Now 66 frames, or 1.1 s, have passed since the hit, so the wait of 1 s is over and the trail
  // has caught up.
  Step(12);
  EXPECT_FLOAT_EQ(bar->delayedHealthSlider->value(), 0.6f) << "after 1 s";

  // The bar sits over the followed object, shifted by its offset.
  const Vector3 v = camera_->WorldToViewportPoint(target_->transform().position());
  // Viewport coordinates run from 0 to 1 from a corner, while the anchored position counts from
  // the middle of the canvas. Taking off half the size turns one into the other: a viewport x of
  // 0.5 gives 0, plus the bar's offset.
  const Vector2 size = canvas_->rectTransform()->rect().size();
  const Vector2 at = bar->healthBarBackground->anchoredPosition();
  EXPECT_NEAR(at.x, v.x * size.x - 0.5f * size.x + bar->offset.x, 0.01f);
  EXPECT_NEAR(at.y, v.y * size.y - 0.5f * size.y + bar->offset.y, 0.01f);

  // 40 with the trail still at 0.6, then a heal to 50 under the trail.
  bar->OnHealthChanged(40, 100, true);
  // The new drop waits in its turn, so the trail still stands at 0.6 from the hit before.
  EXPECT_FLOAT_EQ(bar->delayedHealthSlider->value(), 0.6f);
  // Ends the shake of the last drop, so that a shake seen after the heal could only come from the
  // heal.
  bar->shakeDOTween->Complete();
  bar->OnHealthChanged(50, 100, true);
  EXPECT_FLOAT_EQ(bar->delayedHealthSlider->value(), 0.5f) << "a heal under the trail moves it at once";
  EXPECT_FALSE(Playing(bar->shakeDOTween.get())) << "a heal does not shake";

  // This is a drop from 50, which would shake the bar at any other value; zero is the exception.
  bar->OnHealthChanged(0, 100, true);
  EXPECT_FLOAT_EQ(bar->healthSlider->value(), 0.0f);
  EXPECT_FALSE(Playing(bar->shakeDOTween.get())) << "health 0 does not shake";
  Step(70);
  EXPECT_FLOAT_EQ(bar->delayedHealthSlider->value(), 0.0f);

  bar->SetTarget(nullptr);
  // The bar notices the lost target in its update, so one step has to pass first.
  Step();
  EXPECT_FALSE(bar->IsShown()) << "nothing to follow";
}

TEST_F(Bars, AFadingBarStaysForItsDelayThenFadesOut) {
  auto* bar = Make<qv::HealthBar>("UI/HealthBar");
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->canFade);
  bar->Initialize(static_cast<qv::GameController*>(nullptr));
  bar->SetTarget(&target_->transform());
  bar->OnHealthChanged(50, 100, true);
  // 118 frames, or 1.97 s: just short of the 2 s the bar stays fully visible.
  Step(60 * 2 - 2);
  EXPECT_FLOAT_EQ(bar->myCanvasGroup->alpha, 1.0f);
  // 150 frames, or 2.5 s: halfway through a fade of 1 s that starts at 2 s, hence about 0.5. The
  // next 32 frames reach 3.03 s, past its end.
  Step(32);
  EXPECT_NEAR(bar->myCanvasGroup->alpha, 0.5f, 0.05f);
  Step(32);
  EXPECT_FLOAT_EQ(bar->myCanvasGroup->alpha, 0.0f);
  bar->OnHealthChanged(40, 100, true);
  EXPECT_FLOAT_EQ(bar->myCanvasGroup->alpha, 1.0f) << "a change shows it again";
}

TEST_F(Bars, TheHeroBarFollowsTheHealthEventAndPulsesBelowTheLowHealthShare) {
  platform::GameObject* hubObject = scene().CreateGameObject("Hub");
  auto* settings = hubObject->AddComponent<qv::GameSettings>();
  // Set before the bar is initialised, so the bar works with 25 percent from the start.
  settings->playerSettings->lowHpPercentage = 25;
  auto* hub = hubObject->AddComponent<qv::GameController>();
  hub->gameSettings.Reset(settings);
  auto* players = scene().CreateGameObject("Players")->AddComponent<qv::PlayerController>();
  hub->playerController.Set(players);

  auto* bar = Make<qv::PlayerHealthBar>("UI/PlayerHealthBar");
  ASSERT_NE(bar, nullptr);
  bar->Initialize(hub);
  bar->SetTarget(&target_->transform());
  // No health has been reported yet, and an enemy bar at full health would be hidden.
  EXPECT_TRUE(bar->IsShown()) << "the hero's bar is always shown";
  // The pulse is looked up by its id and must be the only one, since the loop below watches
  // pulse[0] alone.
  auto pulse = platform::TweenAnimation::WithId(*bar->gameObject(), bar->lowHpAnimationId);
  ASSERT_EQ(pulse.size(), 1u);

  struct Case {
    int health;
    bool low;
  };
  // The limit itself is not low: 24 of 100 pulses and 25 does not. Zero is not low either,
  // although it lies below 25. The order makes the pulse start and stop twice.
  for (const Case c : {Case{100, false}, Case{24, true}, Case{25, false}, Case{10, true}, Case{0, false}}) {
    SCOPED_TRACE(c.health);
    // Health reaches the bar through the controller's event alone; the test never calls the bar
    // directly.
    players->OnPlayerHealthChanged.Invoke(c.health, 100);
    Step();
    EXPECT_EQ(bar->lowHpActive, c.low);
    EXPECT_EQ(Playing(pulse[0]), c.low);
    EXPECT_FLOAT_EQ(bar->healthSlider->value(), c.health / 100.0f);
    EXPECT_EQ(bar->healthText->text, std::to_string(c.health));
  }
}

TEST_F(Bars, AGroundMarkerLiesAtFloorHeightScaledToItsRadiusAndFades) {
  auto* marker = Make<qv::Indicator>("Indicators/DangerIndicator", false);
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(marker->landingSprite);
  // Start alpha, end alpha and fade time in seconds.
  qv::IndicatorSettings fade{0.2f, 0.8f, 1.0f};
  // Of the position only x and z are kept; the height of 3 gives way to the floor height of 0.2.
  // The radius of 3 becomes a scale of 6, the diameter.
  marker->ShowIndicator(Vector3{4, 3, -2}, fade, 3);
  EXPECT_TRUE(marker->IsActive());
  const Vector3 at = marker->transform()->position();
  EXPECT_FLOAT_EQ(at.x, 4);
  EXPECT_FLOAT_EQ(at.y, 0.2f);
  EXPECT_FLOAT_EQ(at.z, -2);
  EXPECT_EQ(marker->transform()->localScale(), (Vector3{6, 6, 6}));
  EXPECT_FLOAT_EQ(marker->landingSprite->color.a, 0.2f);
  Step(30);
  const float halfway = marker->landingSprite->color.a;
  // Only bounds are checked at the halfway point, so the test does not fix the shape of the fade.
  EXPECT_GT(halfway, 0.2f);
  EXPECT_LT(halfway, 0.8f);
  // 65 frames, or 1.08 s, are past the end of the fade.
  Step(35);
  EXPECT_FLOAT_EQ(marker->landingSprite->color.a, 0.8f);

  // Shown again: the fade starts over from the start alpha.
  marker->ShowIndicator(Vector3{0, 0, 0}, fade, 1);
  EXPECT_FLOAT_EQ(marker->landingSprite->color.a, 0.2f);
  Step(10);
  // Makes sure the fade-in is still running, as the next check is about hiding in the middle of
  // it.
  EXPECT_LT(marker->landingSprite->color.a, 0.8f);
  // Hidden during the fade-in: it jumps to the fade's end, then fades to 0.
  marker->Hide(0.5f);
  EXPECT_FLOAT_EQ(marker->landingSprite->color.a, 0.8f);
  // 32 frames are 0.53 s, just past the fade-out of 0.5 s.
  Step(32);
  EXPECT_FLOAT_EQ(marker->landingSprite->color.a, 0.0f);
  EXPECT_TRUE(marker->IsActive()) << "a hidden marker stays active";

  // Without a duration it shows at the end alpha; settings with none are a plain show.
  marker->ShowIndicator(Vector3{1, 0, 1}, qv::IndicatorSettings{0.1f, 0.5f, 0}, 2);
  EXPECT_FLOAT_EQ(marker->landingSprite->color.a, 0.5f);
  // Fading out leaves the object on; it takes this call to switch it off.
  marker->SetActive(false);
  EXPECT_FALSE(marker->IsActive());
}

TEST_F(Bars, AMarkerOnATurningParentStaysFlatAndALocalShowKeepsTheLocalHeight) {
  auto* marker = Make<qv::Indicator>("Indicators/DangerIndicator", false);
  ASSERT_NE(marker, nullptr);
  platform::GameObject* boss = scene().CreateGameObject("Boss");
  marker->transform()->SetParent(&boss->transform());
  boss->transform().SetPosition({10, 0, 10});
  marker->ShowIndicatorLocal(Vector3{0, 1, 2}, 1, 1, 0.5f, 2);
  // The height of 1 is kept as given, relative to the parent, where ShowIndicator would have put
  // the marker at floor height.
  EXPECT_EQ(marker->transform()->localPosition(), (Vector3{0, 1, 2}));
  // Asks the marker to correct itself on each step. A child turns with its parent, so without this
  // it would stand at 90 degrees after the boss turns.
  marker->SetToUpdate();
  boss->transform().SetEulerAngles({0, 90, 0});
  Step();
  const platform::Quaternion r = marker->transform()->rotation();
  EXPECT_NEAR(platform::Quaternion::Angle(r, platform::Quaternion::identity()), 0, 0.01f);
}

}  // namespace

namespace {

// Reuses the canvas and template loading of Bars under a suite name of its own.
class StylePopup : public Bars {};

TEST_F(StylePopup, OpeningItSavesTheShownStyleAndAChoiceAppliesAtOnce) {
  platform::GameObject* hubObject = scene().CreateGameObject("Hub");
  auto* settings = hubObject->AddComponent<qv::GameSettings>();
  settings->joystickSettings->joystickStyle = qv::JoyStickStyle::STATIC;
  auto* hub = hubObject->AddComponent<qv::GameController>();
  hub->gameSettings.Reset(settings);
  auto* players = scene().CreateGameObject("Players")->AddComponent<qv::PlayerController>();
  players->joystick.Reset(scene().CreateGameObject("Stick")->AddComponent<qv::JoyStick>());
  hub->playerController.Set(players);
  players->Initialize(hub);
  qv::JoyStick* stick = players->joystick.get();
  // The player has saved no choice yet, so the style shown comes from the game settings. Without
  // this check the one after Show would prove nothing.
  ASSERT_FALSE(stick->UsePlayerValue());

  auto* popup = Make<qv::JoystickSettingsPopup>("Popups/JoystickSettingsPopup");
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->settings.size(), 4u);
  popup->Initialize(hub);
  popup->Initialize(hub);  // initialised again: wired once
  popup->Show();
  EXPECT_TRUE(stick->UsePlayerValue()) << "opening saves the shown style";
  EXPECT_EQ(stick->Style(), qv::JoyStickStyle::STATIC);
  for (const qv::JoystickSettingsOption& option : popup->settings) {
    SCOPED_TRACE(static_cast<int>(option.joyStickStyle));
    const bool shown = option.joyStickStyle == qv::JoyStickStyle::STATIC;
    EXPECT_EQ(option.toggle->isOn(), shown);
    // The toggle's state and the object that marks it as chosen have to agree for every option.
    EXPECT_EQ(option.isOn->activeSelf(), shown);
  }

  // Choosing another style applies it at once and switches the others off.
  popup->settings[0].toggle->SetIsOn(true);
  EXPECT_EQ(popup->settings[0].joyStickStyle, qv::JoyStickStyle::SKARVEL);
  EXPECT_EQ(stick->stickStyle, qv::JoyStickStyle::SKARVEL);
  EXPECT_EQ(stick->Style(), qv::JoyStickStyle::SKARVEL);
  // The choice must reach the shared settings as well as the stick, or the two would disagree
  // about the style.
  EXPECT_EQ(settings->joystickSettings->joystickStyle, qv::JoyStickStyle::SKARVEL);
  EXPECT_FALSE(popup->settings[1].toggle->isOn());
  EXPECT_FALSE(popup->settings[1].isOn->activeSelf());

  // Save and close both hide it, once; it goes after its hide time.
  popup->saveButton->onClick.Invoke();
  // A second request while the popup is already closing must do no harm; isClosing stays set.
  popup->closeButton->onClick.Invoke();
  EXPECT_TRUE(popup->isClosing);
  Step(10);
  // The search includes inactive objects, so finding nothing later means the popup is destroyed
  // and not just hidden. It is still there after 10 frames (0.17 s) and gone after 20 (0.33 s).
  EXPECT_NE(scene().FindObjectOfType<qv::JoystickSettingsPopup>(true), nullptr);
  Step(10);
  EXPECT_EQ(scene().FindObjectOfType<qv::JoystickSettingsPopup>(true), nullptr);
}

}  // namespace

namespace {

// Needs no content templates, camera or canvas: the test builds the marker by hand in a bare
// scene.
class StickMarker : public testsupport::SceneTest {};

TEST_F(StickMarker, TheDotFollowsTheStickAndShrinksAwayInRealTimeOnRelease) {
  platform::GameObject* root = scene().CreateGameObject("PlayerDot");
  platform::GameObject* visuals = scene().CreateGameObject("Visuals", &root->transform());
  auto* line = visuals->AddComponent<platform::LineRenderer>();
  // Set before Initialize, so that the marker takes 0.5 as its full width; the width expected
  // below is the dot's scale times this.
  line->widthMultiplier = 0.5f;
  platform::GameObject* dot = scene().CreateGameObject("Dot", &visuals->transform());
  auto* marker = root->AddComponent<qv::PlayerDotWorldUI>();
  marker->visualsParent.Reset(&visuals->transform());
  marker->dot.Reset(&dot->transform());
  marker->lineRenderer.Reset(line);
  auto* stick = scene().CreateGameObject("Stick")->AddComponent<qv::JoyStick>();
  marker->joyStick.Reset(stick);
  platform::GameObject* hero = scene().CreateGameObject("Hero");
  hero->transform().SetPosition({3, 0, 4});
  marker->hero.Reset(&hero->transform());
  marker->Initialize(static_cast<qv::GameController*>(nullptr));
  EXPECT_FALSE(visuals->activeSelf());

  struct Case {
    Vector2 stick;
    float distance, scale;
  };
  // The length of the stick vector decides: (0.6, 0.8) has length 1 and puts the dot 50 away,
  // (0.3, -0.4) has length 0.5 and gives 25. The scale does not shrink in step with it: half the
  // length still gives 0.6.
  for (const Case c : {Case{{0.6f, 0.8f}, 50, 1}, Case{{0.3f, -0.4f}, 25, 0.6f}}) {
    stick->joystickActive = true;
    stick->trueDirection = c.stick;
    Step();
    ASSERT_TRUE(visuals->activeSelf());
    EXPECT_EQ(visuals->transform().position(), (Vector3{3, 0, 4})) << "under the hero";
    // The dot moves only along the local z of its parent; the parent turns to give the direction.
    EXPECT_NEAR(dot->transform().localPosition().z, c.distance, 1e-4f);
    EXPECT_NEAR(dot->transform().localScale().x, c.scale, 1e-4f);
    EXPECT_NEAR(line->widthMultiplier, c.scale * 0.5f, 1e-4f);
    const Vector3 out = dot->transform().position() - visuals->transform().position();
    // c.distance / 50 is the stick's length, so both sides are unit directions. For the second
    // case 15 / 25 = 0.6 matches 0.3 / 0.5.
    EXPECT_NEAR(out.x / c.distance, c.stick.x / (c.distance / 50), 1e-3f) << "along the stick";
  }

  // Released while the game stands still: it still shrinks away in 0.2 s.
  platform::Time::SetTimeScale(0);
  stick->joystickActive = false;
  Step(6);
  EXPECT_TRUE(visuals->activeSelf());
  // 0.6 is the scale left by the last case. After 6 frames (0.1 s) the dot is smaller but still
  // there; 14 frames (0.23 s) are past the 0.2 s.
  EXPECT_LT(dot->transform().localScale().x, 0.6f);
  Step(8);
  EXPECT_FALSE(visuals->activeSelf());
  // The time scale is static, so tests that run later would stand still if it were left at 0.
  platform::Time::SetTimeScale(1);
}

}  // namespace
