// The hero's damage intake, the stick, the hero's payloads, the player
// controller's record, the camera, and the hero steered over a built floor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/IRemoteController.h"
#include "enemies/EnemyArtSettings.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "run/CameraController.h"
#include "run/CrowdMember.h"
#include "run/LevelLoader.h"
#include "run/NewWorldSettings.h"
#include "run/RunController.h"
#include "services/remote/RemoteData.h"
#include "support/FakeRemote.h"
#include "support/SceneFixture.h"

namespace {

using platform::DateTime;
using platform::Input;
using platform::KeyCode;
using platform::Vector2;
using platform::Vector3;

// ---- damage intake ----------------------------------------------------------

class HeroDamage : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    go_ = scene().CreateGameObject("Hero");
    hero_ = go_->AddComponent<qv::PlayerInstance>();
    // The survival rule's clock is replaced by now_, which Step does not move, so results do not
    // depend on the time of day.
    hero_->localNow = [this] { return now_; };
    hero_->SetHealth(100, 100);
    // Long enough ago that the survival rule is off cooldown; the table below treats 151 seconds
    // as enough and 10 as too few.
    hero_->lastSurvivalTime = now_ - std::chrono::seconds(1000);
    enemy_ = scene().CreateGameObject("Brute");
  }
  DateTime now_ = DateTime(2026, 5, 1, 12, 0, 0);
  platform::GameObject* go_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
  platform::GameObject* enemy_ = nullptr;
};

TEST_F(HeroDamage, LethalAndBarelySurvivedHits) {
  struct Case {
    // One call of the survival rule. The damage window is minDamage to maxDamage, the health left
    // by a save lies between minSurvival and maxSurvival, and expected is the health after the
    // hit, where 0 means death.
    const char* what;
    int health, damage;
    float minDamage, maxDamage, minSurvival, maxSurvival;
    bool offCooldown;
    int expected;
  };
  const Case cases[] = {
      {"exact-lethal hit, rule off", 40, 40, 0, 0, 0, 0, true, 0},
      {"one point lower leaves 1", 40, 39, 0, 0, 0, 0, true, 1},
      {"lethal ratio outside the window kills", 30, 50, 0, 40, 3, 3, true, 0},
      {"3-health example stays at 3", 3, 50, 0, 60, 3, 10, true, 3},
      {"the rule on cooldown kills", 3, 50, 0, 60, 3, 10, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qv::BarelySurviveSettings rule;
    rule.minDamage = c.minDamage;
    rule.maxDamage = c.maxDamage;
    rule.minSurvivalHealth = c.minSurvival;
    rule.maxSurvivalHealth = c.maxSurvival;
    DateTime last = c.offCooldown ? now_ - std::chrono::seconds(151) : now_ - std::chrono::seconds(10);
    // Despite its name the call returns the health that remains, not the damage: 40 health and 39
    // damage give 1. With 100 as maximum health, a hit of 50 falls outside a window of 0 to 40 and
    // kills, but inside 0 to 60 it is survived with 3.
    EXPECT_EQ(rule.CalculateDamage(c.damage, c.health, 100, last, now_), c.expected);
    // Picks the rows where a lethal hit was survived. The rule then writes the time of the save
    // back through last, which starts its cooldown again.
    if (c.expected > 0 && c.damage >= c.health) {
      EXPECT_EQ(last, now_) << "a save restarts the cooldown";
    }
  }
}

TEST_F(HeroDamage, HitsWithinTheCooldownAreIgnoredAndDeathNeedsNoMovement) {
  hero_->DoDamage(enemy_, {}, 10, false);
  EXPECT_EQ(hero_->health, 90);
  StepSeconds(0.3);
  hero_->DoDamage(enemy_, {}, 10, false);
  EXPECT_EQ(hero_->health, 90) << "second hit inside 0.5 s";
  // 0.3 s and 20 frames of 1/60 s make about 0.63 s since the first hit, past the 0.5 s cooldown.
  // The ignored hit did not restart it, or only 0.33 s would have passed.
  Step(20);  // past the cooldown
  hero_->DoDamage(enemy_, {}, 10, false);
  EXPECT_EQ(hero_->health, 80);

  // Unable to move: the cooldown stands still, but a hit still kills.
  Step(40);
  // Comes after the 40 frames, because the hit cooldown does not run down while the hero cannot
  // move and would still block the next hit.
  hero_->SetMove(false);
  hero_->DoDamage(enemy_, {}, 80, false);
  EXPECT_EQ(hero_->health, 0);
  EXPECT_FALSE(hero_->isAlive);
  // The cause of death is the name of the attacking object.
  EXPECT_EQ(hero_->GetCauseOfDeath(), "Brute");
}

TEST_F(HeroDamage, TheContractRoutesHitsAndRefusesHealAndDieWithALoggedError) {
  testsupport::LogCapture log;
  // Goes through the damage contract rather than DoDamage, but costs health the same way, 100 - 25
  // = 75, and remembers who hit.
  hero_->ReceiveHitOther(enemy_, enemy_, qv::Damage(25, true, true, false));
  EXPECT_EQ(hero_->health, 75);
  EXPECT_EQ(hero_->_lastHitObject.get(), enemy_);
  EXPECT_FALSE(hero_->_lastHit.projectile.has_value());
  // Neither call may change the hero; each just logs its error, so health stays at 75 and the hero
  // stays alive.
  hero_->Heal(qv::Damage(10, false, false, false));
  hero_->Die();
  EXPECT_EQ(hero_->health, 75);
  EXPECT_TRUE(hero_->isAlive);
  EXPECT_TRUE(log.Contains("Heal through IDamageable is not implemented"));
  EXPECT_TRUE(log.Contains("Die through IDamageable is not implemented"));
  hero_->Invincible(true);
  // Lets the cooldown of the earlier hit run out, so that invincibility alone explains why the
  // next one does nothing.
  Step(40);
  hero_->DoDamage(enemy_, {}, 50, false);
  EXPECT_EQ(hero_->health, 75) << "invincible";
}

TEST_F(HeroDamage, ADelayedReviveOfAHeroDestroyedMeanwhileDoesNothing) {
  hero_->DoDamage(enemy_, {}, 100, false);
  ASSERT_FALSE(hero_->isAlive);
  hero_->StartReviveSequenceDelayed(0.5f);
  // Destroyed inside the half-second delay. The 60 frames that follow run past the moment the
  // revive was due, so a revive still pending would touch a hero that is gone.
  scene().Destroy(go_);
  Step(60);  // no crash, nothing left
  EXPECT_EQ(scene().FindObjectOfType<qv::PlayerInstance>(), nullptr);
}

// ---- remote payloads --------------------------------------------------------

using testsupport::FakeRemote;

TEST(HeroPayloads, PlayerSpeedFrom5To25AndJoystickStylesUpTo3) {
  for (auto [text, expected] : {std::pair{"{\"baseMoveSpeed\": 25}", 25.0f},
                                std::pair{"{\"baseMoveSpeed\": 25.5}", 9.25f},
                                std::pair{"{\"baseMoveSpeed\": 4.9}", 9.25f}}) {
    SCOPED_TRACE(text);
    testsupport::LogCapture log;
    FakeRemote remote;
    remote.texts["player_config"] = text;
    qv::PlayerRemoteConfigSettings holder;
    // Makes the holder take up the payload from the remote, so it has to come before the settings
    // are handed the holder.
    holder.SetNewDataFlag(remote);
    qv::PlayerInstanceSettings settings;
    // Seeds the authored speed, so a refused value shows as 9.25 left untouched. The upper limit
    // of 25 itself is accepted, while 25.5 and 4.9 fall outside the range.
    settings.moveSpeedBase = 9.25f;
    settings.HandlePlayerRemoteConfig(&holder, static_cast<qv::IRemoteController*>(&remote));
    EXPECT_FLOAT_EQ(settings.moveSpeedBase, expected);
    if (expected != 25.0f) {
      EXPECT_TRUE(log.Contains(
          "[Firebase] Player Remote Configuration: Movement speed has an incorrect value"));
    }
  }
  FakeRemote remote;
  // Style 4 is one past the highest accepted value, so the payload is dropped and the default
  // style stays.
  remote.texts["joystick_config"] = "{\"joystickStyle\": 4}";
  qv::JoystickRemoteConfigSettings holder;
  holder.SetNewDataFlag(remote);
  qv::JoystickSettings joystick;
  testsupport::LogCapture log;
  joystick.HandleJoystickSettings(&holder, static_cast<qv::IRemoteController*>(&remote));
  EXPECT_EQ(joystick.joystickStyle, qv::JoyStickStyle::MIRTHAVOLEN);
  EXPECT_TRUE(log.Contains("[Remote Config] Using default settings for joystick_config."));
}

// ---- the stick --------------------------------------------------------------

class Stick : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    Input::Reset();
    stick_ = scene().CreateGameObject("Stick")->AddComponent<qv::JoyStick>();
    // With radius 100 the output is the finger's offset divided by 100, and an offset under 10
    // gives none. maxRadius matters to the style whose base follows the finger.
    stick_->radius = 100;
    stick_->maxRadius = 150;
    stick_->deadZone = 10;
    stick_->pointerOverUI = [this] { return overUI_; };
  }
  // Input is shared static state; a button or key left down would carry over into the next test.
  void TearDown() override { Input::Reset(); }
  // One frame with the mouse at p, pressed or held or released.
  void Frame(Vector2 p, bool held) {
    // The frame has to be opened before the new state is set, since a press is told from a hold by
    // comparing with the frame before. HandleInput is then called directly, without stepping the
    // scene.
    Input::NewFrame();
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, held);
    stick_->HandleInput();
  }
  qv::JoyStick* stick_ = nullptr;
  bool overUI_ = false;
};

TEST_F(Stick, FloatingStylesHoldTheKnobAndTheStaticStyleLimitsTheOutput) {
  stick_->stickStyle = qv::JoyStickStyle::SKARVEL;
  Frame({200, 200}, true);
  // The finger is 150 from the base, but the knob stops at the radius: 200 + 100 = 300.
  Frame({350, 200}, true);  // 1.5 r
  EXPECT_FLOAT_EQ(stick_->knobPosition.x, 300);
  EXPECT_FLOAT_EQ(stick_->startPosition.x, 200) << "the base stays";
  EXPECT_FLOAT_EQ(stick_->direction.x, 1.0f);
  Frame({350, 200}, false);
  EXPECT_FALSE(stick_->joystickActive);

  stick_->stickStyle = qv::JoyStickStyle::MIRTHAVOLEN;
  Frame({200, 200}, true);
  // The finger is 300 from the base, so the base is pulled along to 500 - 150 = 350 and the knob
  // sits one radius further, at 450.
  Frame({500, 200}, true);  // twice maxRadius
  EXPECT_FLOAT_EQ(stick_->startPosition.x, 350) << "base dragged to maxRadius from the finger";
  EXPECT_FLOAT_EQ(stick_->knobPosition.x, 450);
  Frame({500, 200}, false);

  // A knob offset just below the dead zone: no output, trueDirection kept.
  Frame({200, 200}, true);
  // An offset of 9 is under the dead zone of 10, so direction stays 0 while trueDirection still
  // reports 9 / 100.
  Frame({209, 200}, true);
  EXPECT_EQ(stick_->direction.x, 0);
  EXPECT_FLOAT_EQ(stick_->trueDirection.x, 0.09f);
  Frame({209, 200}, false);

  stick_->stickStyle = qv::JoyStickStyle::STATIC;
  // The static style measures from this fixed place and not from where the finger landed; 140 /
  // 100 would be 1.4 and is cut to 1.
  stick_->basePosition = {200, 200};
  Frame({200, 200}, true);
  Frame({340, 200}, true);  // 1.4 before the limit
  EXPECT_FLOAT_EQ(stick_->direction.x, 1.0f);
}

TEST_F(Stick, APressOverUIStartsNothingEvenWhileHeld) {
  stick_->stickStyle = qv::JoyStickStyle::MIRTHAVOLEN;
  overUI_ = true;
  Frame({200, 200}, true);
  overUI_ = false;
  // The finger has left the UI but the button was already down, so this is no new press and the
  // stick must stay idle.
  Frame({400, 200}, true);
  EXPECT_FALSE(stick_->joystickActive);
  EXPECT_EQ(stick_->direction.x, 0);
}

TEST_F(Stick, KeysSteerAsAGamepadAndAScreenPressOrButtonZeroSwitchesBack) {
  stick_->stickStyle = qv::JoyStickStyle::MIRTHAVOLEN;
  Input::NewFrame();
  Input::SetKey(KeyCode::W, true);
  Input::SetKey(KeyCode::D, true);
  stick_->HandleInput();
  EXPECT_TRUE(stick_->useJoyEasterEgg);
  // W and D together would give a length of about 1.41; the direction is scaled back to 1 so that
  // diagonals are no faster.
  EXPECT_NEAR(std::hypot(stick_->direction.x, stick_->direction.y), 1.0f, 1e-5f) << "diagonal";
  EXPECT_TRUE(stick_->joystickActive);
  // Button 0 once: off, and it stays off (one press switches once).
  Input::NewFrame();
  // The keys are let go first, so they cannot account for the mode seen after the button press.
  Input::SetKey(KeyCode::W, false);
  Input::SetKey(KeyCode::D, false);
  Input::SetGamepadConnected(true);
  Input::SetGamepadButton(0, true);
  stick_->HandleInput();
  EXPECT_FALSE(stick_->useJoyEasterEgg);
  // One frame with the button up and one with it down make a second press; without the released
  // frame the button would merely be held and nothing would switch.
  Input::NewFrame();
  Input::SetGamepadButton(0, false);
  Input::NewFrame();
  Input::SetGamepadButton(0, true);
  stick_->HandleInput();
  EXPECT_TRUE(stick_->useJoyEasterEgg);
  // A press on the screen hands the stick back to touch.
  Input::SetGamepadButton(0, false);
  Frame({200, 200}, true);
  EXPECT_FALSE(stick_->useJoyEasterEgg);
  // The press above already moved the stick to touch; this drag of 100, one full radius, shows
  // that touch steers again.
  Frame({300, 200}, true);
  EXPECT_FLOAT_EQ(stick_->direction.x, 1.0f);
}

// ---- the player controller's record -----------------------------------------

class PlayerRecord : public testsupport::SceneTest {};

TEST_F(PlayerRecord, AMalformedDailyResetTimerIsLoggedAndDue) {
  auto* controller = scene().CreateGameObject("P")->AddComponent<qv::PlayerController>();
  // Fixes the clock at nine in the morning, the same UTC day as the reset time stored next, so the
  // first update has nothing to reset.
  controller->trustedNow = [] { return DateTime(2026, 5, 1, 9, 0, 0, platform::DateTimeKind::Utc); };
  testsupport::LogCapture log;
  controller->DailyResetTime(DateTime(2026, 5, 1, 0, 0, 0, platform::DateTimeKind::Utc));
  // Called with a value it stores the count, called without one it reads it back.
  controller->ReviveAdsViewedToday(2);
  controller->UpdateDailyTimer();
  EXPECT_EQ(controller->ReviveAdsViewedToday(), 2) << "same day";
  // Damaged text: due at once, no throw.
  controller->DailyResetTimer("not a date");
  controller->UpdateDailyTimer();
  EXPECT_EQ(controller->ReviveAdsViewedToday(), 0);
  EXPECT_TRUE(log.Contains("Unreadable DailyResetTimer"));
}

TEST_F(PlayerRecord, CreatePlayerKeepsALivingHeroAndReplacesADeadOne) {
  // The prefab lives in a scene of its own, so that the search at the end does not count it as a
  // hero.
  platform::Scene templates("templates");
  platform::GameObject* prefab = templates.CreateGameObject("Hero");
  prefab->AddComponent<qv::PlayerInstance>();
  auto* controller = scene().CreateGameObject("P")->AddComponent<qv::PlayerController>();
  controller->prefab.Reset(prefab);
  int resent = 0;
  // Stands in for the call that sends the permanent upgrades to a new hero; the counter shows how
  // often that happens.
  controller->links.ForcePermanentUpgrades = [&] { ++resent; };
  qv::PlayerInstance* first = controller->CreatePlayer({1, 0, 2});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(resent, 1);
  // A living hero is kept and just moved to the new place, with the same pointer returned.
  EXPECT_EQ(controller->CreatePlayer({5, 0, 5}), first);
  EXPECT_EQ(first->transform()->position(), (Vector3{5, 0, 5}));
  EXPECT_EQ(resent, 1) << "a living hero is not re-sent the stats";
  first->SetHealth(10, 10);
  // Damage equal to the full health of 10 kills the hero, so the next CreatePlayer has to make a
  // new one. No attacker is given.
  first->DoDamage(nullptr, {}, 10, false);
  qv::PlayerInstance* second = controller->CreatePlayer({0, 0, 0});
  EXPECT_NE(second, first);
  EXPECT_EQ(resent, 2);
  // Gives the dead hero's removal a frame to take effect; the count below should then find the new
  // one alone.
  Step();
  EXPECT_EQ(scene().FindObjectsOfType<qv::PlayerInstance>().size(), 1u);
}

}  // namespace

namespace {

// ---- the camera -------------------------------------------------------------

class RunCamera : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    focus_ = scene().CreateGameObject("Focus");
    camera_ = scene().CreateGameObject("Camera")->AddComponent<platform::Camera>();
    camera_->fieldOfView = 40;
    controller_ = scene().CreateGameObject("Rig")->AddComponent<qv::CameraController>();
    controller_->controlledCameras.emplace_back(camera_);
    // The rig moves this point to follow a target, and the tests read its position instead of the
    // camera's.
    controller_->cameraFocusPoint.Reset(focus_);
  }
  platform::GameObject* focus_ = nullptr;
  platform::Camera* camera_ = nullptr;
  qv::CameraController* controller_ = nullptr;
};

TEST_F(RunCamera, TheViewWidensOnNarrowScreensAndTheXAxisStaysLocked) {
  controller_->screenAspect = [] { return 0.45f; };
  controller_->Initialize(static_cast<qv::GameController*>(nullptr));
  // The view widens by the reference aspect over the screen's: 40 * 0.5633803 / 0.45 is about 50.1
  // degrees.
  EXPECT_NEAR(camera_->fieldOfView, 40 * 0.5633803f / 0.45f, 1e-3f);
  controller_->screenAspect = [] { return 0.5633803f; };
  // Set back from the widened value; at the reference aspect the factor is 1, so the update must
  // leave 40 as it is.
  camera_->fieldOfView = 40;
  controller_->UpdateFieldOfView();
  EXPECT_FLOAT_EQ(camera_->fieldOfView, 40);
  platform::GameObject* target = scene().CreateGameObject("Target");
  target->transform().SetPosition({6, 0, 10});
  controller_->SetFollowTarget(target);
  // Two seconds let the focus catch up to within 0.1 along z, while the target's x of 6 is
  // ignored.
  Step(120);
  EXPECT_FLOAT_EQ(focus_->transform().position().x, 0) << "x locked";
  EXPECT_NEAR(focus_->transform().position().z, 10, 0.1f);
}

TEST_F(RunCamera, SlowMotionEndsAtOneAndStaysStoppedWhenPausedMeanwhile) {
  controller_->Initialize(static_cast<qv::GameController*>(nullptr));
  controller_->StartPlayerDeathAnimation();
  Step(10);
  EXPECT_LT(platform::Time::timeScale(), 1.0f);
  Step(120);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
  // The slow motion is over, but the camera mode does not go back by itself.
  EXPECT_EQ(controller_->CurrentCameraMode(), qv::CameraMode::PlayerDeath);

  // Paused by the run meanwhile: the game stays stopped.
  platform::GameObject* hubObject = scene().CreateGameObject("Hub");
  auto* run = hubObject->AddComponent<qv::RunController>();
  auto* hub = hubObject->AddComponent<qv::GameController>();
  hub->runController.Set(run);
  controller_->gameController = hub;
  controller_->StartPlayerDeathAnimation();
  Step(10);
  // Both the flag and the zero time scale are set while the slow motion is under way. Its end has
  // to respect the pause instead of writing 1 and setting the game going again.
  run->paused = true;
  platform::Time::SetTimeScale(0);
  Step(120);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.0f);
  platform::Time::SetTimeScale(1);
}

TEST_F(RunCamera, TheBossDeathSequenceVisitsTheBossAndGivesTheFollowBack) {
  platform::GameObject* hubObject = scene().CreateGameObject("Hub");
  auto* art = hubObject->AddComponent<qv::ArtSettings>();
  auto* hub = hubObject->AddComponent<qv::GameController>();
  hub->artSettings.Reset(art);
  qv::BossDeathAnimation& a = art->enemySettings->bossDeathAnimation;
  a.zoomInCurve = a.zoomOutCurve = a.moveToCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);
  // Slow motion starts at a fifth of normal speed and rises to full speed over slomoDuration.
  a.slomoCurve = platform::AnimationCurve::Linear(0, 0.2f, 1, 1);
  // Falls from 1 to 0, the reverse of moveToCurve, for the way back from the boss.
  a.moveFromCurve = platform::AnimationCurve::Linear(0, 1, 1, 0);
  a.zoomInDuration = a.zoomOutDuration = a.moveToDuration = a.moveFromDuration = 0.5f;
  a.moveStayDuration = 1;
  a.slomoDuration = 1.5f;
  controller_->Initialize(hub);
  platform::GameObject* hero = scene().CreateGameObject("Hero");
  hero->transform().SetPosition({0, 0, 0});
  controller_->SetFollowTarget(hero);
  platform::GameObject* boss = scene().CreateGameObject("Boss");
  boss->transform().SetPosition({6, 0, 20});
  // Runs on the camera controller and not on the boss, because a routine ends with its owner's
  // object and the boss is destroyed halfway through.
  controller_->StartCoroutine(controller_->BossDeathAnimation(&boss->transform(), {}, a));
  // A third of a second, still within the half-second move towards the boss.
  Step(20);
  EXPECT_EQ(controller_->CurrentCameraMode(), qv::CameraMode::BossDeath);
  EXPECT_EQ(controller_->currentTarget.get(), nullptr) << "the follow stops";
  EXPECT_FALSE(controller_->xAxisLocked);
  EXPECT_LT(platform::Time::timeScale(), 1.0f);
  EXPECT_LT(camera_->fieldOfView, controller_->defaultFov);
  Step(20);  // at the boss, staying
  EXPECT_GT(focus_->transform().position().x, 3.0f) << "the focus left the locked line";
  // Read before the Destroy, after which the boss can no longer be asked.
  const Vector3 last = boss->transform().position();
  scene().Destroy(boss);  // gone during the stay
  // Brings the total to 80 frames, about 1.33 s, still short of the 1.5 s at which the move and
  // the stay are over. The focus must hold near z 20 without a boss to read.
  Step(40);
  EXPECT_NEAR(focus_->transform().position().z, last.z, 1.0f) << "toward the last known place";
  // 0.5 + 0.5 + 1.5 gives 150 frames, enough for the rest of the stay, the way back and the
  // zoom-out with time to spare.
  Step(static_cast<int>((a.moveFromDuration + a.zoomOutDuration + 1.5f) * 60));
  EXPECT_EQ(controller_->CurrentCameraMode(), qv::CameraMode::Following);
  EXPECT_EQ(controller_->currentTarget.get(), hero);
  EXPECT_TRUE(controller_->xAxisLocked);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(camera_->fieldOfView, controller_->defaultFov) << "the zoom-out ends at the default view";
  EXPECT_NEAR(focus_->transform().position().x, 0, 1e-4f);
}

class Crowd : public testsupport::SceneTest {};

TEST_F(Crowd, ASpectatorPicksASpeedAndACheerAtStartAndNowAndThenAfter) {
  platform::GameObject* go = scene().CreateGameObject("Spectator");
  auto* animator = go->AddComponent<platform::Animator>();
  auto controller = std::make_shared<platform::AnimatorController>();
  // The controller declares the two parameters by name; Action is the integer read back below as
  // the chosen cheer.
  controller->parameters = {{"Idle", platform::AnimatorControllerParameterType::Trigger},
                            {"Action", platform::AnimatorControllerParameterType::Int}};
  animator->SetController(controller);
  auto* spectator = go->AddComponent<qv::Spectator>();
  spectator->crowdAnimator.Reset(animator);
  // Equal ends take the chance out of the interval: a new choice falls due every half second, and
  // 31 frames are just over that.
  spectator->randomInterval = {0.5f, 0.5f};
  std::set<float> speeds;
  std::set<int> actions;
  for (int i = 0; i < 40; ++i) {
    Step(31);
    speeds.insert(animator->speed());
    actions.insert(animator->GetInteger("Action"));
    EXPECT_GE(animator->speed(), 0.95f);
    EXPECT_LE(animator->speed(), 1.15f);
  }
  // The choices are random, so the limits are loose: 40 samples need just six different speeds and
  // three different cheers.
  EXPECT_GT(speeds.size(), 5u) << "it changes now and then";
  EXPECT_GT(actions.size(), 2u);
  // The set is sorted, so its last element is the highest cheer seen; actionIntMax itself is not a
  // valid choice.
  EXPECT_LE(*actions.rbegin(), spectator->actionIntMax - 1);
  EXPECT_GE(*actions.begin(), 0);
}

// ---- the hero on a built floor ----------------------------------------------

class HeroOnFloor : public testsupport::SceneTest {
 protected:
  void SetUp() override {
    // Templates and floors are loaded from the real content directory; TearDown clears the root
    // again.
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    platform::Resources::SetRoot({});
  }
  // Sets the key again in every frame, then runs one more frame with it up so that the hero is no
  // longer steered. Holding for 1.0 s therefore steps 61 frames.
  void Hold(KeyCode key, double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
      Input::NewFrame();
      Input::SetKey(key, true);
      Step();
    }
    Input::NewFrame();
    Input::SetKey(key, false);
    Step();
  }
};

TEST_F(HeroOnFloor, AKeyHeldForOneSecondMovesTheHeroItsSpeedAndWallsStopIt) {
  namespace fs = std::filesystem;
  const fs::path floors = fs::path(GATERUN_SOURCE_DIR) / "content/resources/Floors";
  auto* loader = scene().CreateGameObject("LevelLoader")->AddComponent<qv::LevelLoader>();
  loader->OverrideContainer(scene().CreateGameObject("Level"));
  qv::NewWorldSettings catalogue;
  catalogue.SetName("World0");
  for (const fs::path& dir : {floors / "Common", floors / "World0"})
    for (const auto& file : fs::directory_iterator(dir)) {
      // Turns a file into a template name: the path relative to the resources directory, with
      // forward slashes and no extension, such as Floors/World0/Pillar.
      const std::string path =
          fs::relative(file.path(), floors.parent_path()).replace_extension().generic_string();
      // Files that give no template, and templates without a LevelEntity, are left out of the
      // catalogue.
      if (auto* t = platform::Resources::LoadTemplate(path))
        if (auto* entity = t->GetComponent<qv::LevelEntity>()) catalogue.entities.emplace_back(entity);
    }
  platform::serial::ReadContext ctx("floor");
  auto entry = qv::LevelMetadata::Load("world0/Start01", ctx);
  ASSERT_TRUE(entry);
  // With a single level in the catalogue the loader can pick no other, so the entry it returns is
  // known in advance.
  catalogue.taggedLevels = {entry};
  ASSERT_EQ(loader->LoadNewLevel(catalogue, 0, {}), entry);
  // Read after LoadNewLevel has succeeded, since the spawn point comes from the loaded level data.
  const Vector3 spawn = entry->loadedLevelData->playerSpawnPoint;

  auto* controller = scene().CreateGameObject("PlayerController")->AddComponent<qv::PlayerController>();
  controller->prefab.Reset(platform::Resources::LoadTemplate("Player/Hero"));
  controller->joystick.Reset(scene().CreateGameObject("Stick")->AddComponent<qv::JoyStick>());
  controller->Initialize(static_cast<qv::GameController*>(nullptr));
  qv::PlayerInstance* hero = controller->CreatePlayer(spawn);
  ASSERT_NE(hero, nullptr);
  hero->movementSpeed = 9.25f;  // the authored moveSpeedBase; no hub here

  // The camera rig of the game (app/GameAssembly.cpp) follows the hero.
  platform::GameObject* focus = scene().CreateGameObject("Focus");
  // Focus, rotation, offset and camera form a chain of parents: moving the focus carries the
  // camera along, tilted by 55 degrees and 56 units back.
  platform::GameObject* rotation = scene().CreateGameObject("Rotation", &focus->transform());
  rotation->transform().SetLocalEulerAngles({55, 0, 0});
  platform::GameObject* offset = scene().CreateGameObject("Offset", &rotation->transform());
  offset->transform().SetLocalPosition({0, 0, -56});
  auto* camera = scene().CreateGameObject("Camera", &offset->transform())->AddComponent<platform::Camera>();
  camera->SetAspect(9.0f / 16.0f);
  auto* rig = scene().CreateGameObject("Rig")->AddComponent<qv::CameraController>();
  rig->controlledCameras.emplace_back(camera);
  rig->cameraFocusPoint.Reset(focus);
  // Starts the focus at the spawn point, so the rig does not first have to travel there from the
  // origin.
  focus->transform().SetPosition({spawn.x, 0, spawn.z});
  rig->Initialize(static_cast<qv::GameController*>(nullptr));
  rig->SetFollowTarget(hero->gameObject());
  Step(5);

  const Vector3 before = hero->transform()->position();
  Hold(KeyCode::W, 1.0);
  const Vector3 after = hero->transform()->position();
  // One second at 9.25 units per second; the margin of 0.5 leaves room for starting and stopping.
  EXPECT_NEAR(after.z - before.z, 9.25f, 0.5f);
  EXPECT_NEAR(after.x, before.x, 0.05f);
  const Vector3 view = camera->WorldToViewportPoint(after);
  EXPECT_TRUE(view.x > 0 && view.x < 1 && view.y > 0 && view.y < 1) << view.x << " " << view.y;

  // Pressing left for ten seconds: the side wall stops the hero on the floor.
  Hold(KeyCode::A, 10.0);
  const platform::Bounds& bounds = loader->CurrentLevelBounds();
  EXPECT_GE(hero->transform()->position().x, bounds.min().x - 0.5f);
  // Guards the check above, which a hero that never moved would pass as well.
  EXPECT_LT(hero->transform()->position().x, after.x - 1) << "it did move";
  // The focus does not follow sideways, so a hero pressed against the side wall has to fit in the
  // view as it stands; viewport coordinates between 0 and 1 are on the screen.
  const Vector3 seen = camera->WorldToViewportPoint(hero->transform()->position());
  EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1) << seen.x << " " << seen.y;
}

}  // namespace
