// The hero's damage intake, the stick, the hero's payloads, the player
// controller's record, the camera, and the hero steered over a built floor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/CameraController.h"
#include "run/LevelLoader.h"
#include "run/NewWorldSettings.h"
#include "run/RunController.h"
#include "services/remote/IRemoteController.h"
#include "services/remote/RemoteData.h"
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
    hero_->localNow = [this] { return now_; };
    hero_->SetHealth(100, 100);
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
    EXPECT_EQ(rule.CalculateDamage(c.damage, c.health, 100, last, now_), c.expected);
    if (c.expected > 0 && c.damage >= c.health) EXPECT_EQ(last, now_) << "a save restarts the cooldown";
  }
}

TEST_F(HeroDamage, HitsWithinTheCooldownAreIgnoredAndDeathNeedsNoMovement) {
  hero_->DoDamage(enemy_, {}, 10, false);
  EXPECT_EQ(hero_->health, 90);
  StepSeconds(0.3);
  hero_->DoDamage(enemy_, {}, 10, false);
  EXPECT_EQ(hero_->health, 90) << "second hit inside 0.5 s";
  Step(20);  // past the cooldown
  hero_->DoDamage(enemy_, {}, 10, false);
  EXPECT_EQ(hero_->health, 80);

  // Unable to move: the cooldown stands still, but a hit still kills.
  Step(40);
  hero_->SetMove(false);
  hero_->DoDamage(enemy_, {}, 80, false);
  EXPECT_EQ(hero_->health, 0);
  EXPECT_FALSE(hero_->isAlive);
  EXPECT_EQ(hero_->GetCauseOfDeath(), "Brute");
}

TEST_F(HeroDamage, TheContractRoutesHitsAndRefusesHealAndDieWithALoggedError) {
  testsupport::LogCapture log;
  hero_->ReceiveHitOther(enemy_, enemy_, qv::Damage(25, true, true, false));
  EXPECT_EQ(hero_->health, 75);
  EXPECT_EQ(hero_->_lastHitObject.get(), enemy_);
  EXPECT_EQ(hero_->_lastHit.projectile, nullptr);
  hero_->Heal(qv::Damage(10, false, false, false));
  hero_->Die();
  EXPECT_EQ(hero_->health, 75);
  EXPECT_TRUE(hero_->isAlive);
  EXPECT_TRUE(log.Contains("Heal through IDamageable is not implemented"));
  EXPECT_TRUE(log.Contains("Die through IDamageable is not implemented"));
  hero_->Invincible(true);
  Step(40);
  hero_->DoDamage(enemy_, {}, 50, false);
  EXPECT_EQ(hero_->health, 75) << "invincible";
}

TEST_F(HeroDamage, ADelayedReviveOfAHeroDestroyedMeanwhileDoesNothing) {
  hero_->DoDamage(enemy_, {}, 100, false);
  ASSERT_FALSE(hero_->isAlive);
  hero_->StartReviveSequenceDelayed(0.5f);
  scene().Destroy(go_);
  Step(60);  // no crash, nothing left
  EXPECT_EQ(scene().FindObjectOfType<qv::PlayerInstance>(), nullptr);
}

// ---- remote payloads --------------------------------------------------------

class FakeRemote : public qv::IRemoteController {
 public:
  std::map<std::string, std::string> texts;
  qv::RemoteData data;
  bool IsInitialized() const override { return true; }
  bool HasData() const override { return true; }
  qv::RemoteData& Data() override { return data; }
  std::string RemoteText(const std::string& key) override {
    auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
  }
  bool IsRemoteConfigDataNew(const std::string& key) override { return texts.count(key) > 0; }
  void OnRemoteChanges() override {}
  void OnRemoteFailed() override {}
};

TEST(HeroPayloads, PlayerSpeedFrom5To25AndJoystickStylesUpTo3) {
  for (auto [text, expected] : {std::pair{"{\"baseMoveSpeed\": 25}", 25.0f},
                                std::pair{"{\"baseMoveSpeed\": 25.5}", 9.25f},
                                std::pair{"{\"baseMoveSpeed\": 4.9}", 9.25f}}) {
    SCOPED_TRACE(text);
    testsupport::LogCapture log;
    FakeRemote remote;
    remote.texts["player_config"] = text;
    qv::PlayerRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    qv::PlayerInstanceSettings settings;
    settings.moveSpeedBase = 9.25f;
    settings.HandlePlayerRemoteConfig(&holder, static_cast<qv::IRemoteController*>(&remote));
    EXPECT_FLOAT_EQ(settings.moveSpeedBase, expected);
    if (expected != 25.0f)
      EXPECT_TRUE(log.Contains(
          "[Firebase] Player Remote Configuration: Movement speed has an incorrect value"));
  }
  FakeRemote remote;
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
    stick_->radius = 100;
    stick_->maxRadius = 150;
    stick_->deadZone = 10;
    stick_->pointerOverUI = [this] { return overUI_; };
  }
  void TearDown() override { Input::Reset(); }
  // One frame with the mouse at p, pressed or held or released.
  void Frame(Vector2 p, bool held) {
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
  Frame({350, 200}, true);  // 1.5 r
  EXPECT_FLOAT_EQ(stick_->knobPosition.x, 300);
  EXPECT_FLOAT_EQ(stick_->startPosition.x, 200) << "the base stays";
  EXPECT_FLOAT_EQ(stick_->direction.x, 1.0f);
  Frame({350, 200}, false);
  EXPECT_FALSE(stick_->joystickActive);

  stick_->stickStyle = qv::JoyStickStyle::MIRTHAVOLEN;
  Frame({200, 200}, true);
  Frame({500, 200}, true);  // twice maxRadius
  EXPECT_FLOAT_EQ(stick_->startPosition.x, 350) << "base dragged to maxRadius from the finger";
  EXPECT_FLOAT_EQ(stick_->knobPosition.x, 450);
  Frame({500, 200}, false);

  // A knob offset just below the dead zone: no output, trueDirection kept.
  Frame({200, 200}, true);
  Frame({209, 200}, true);
  EXPECT_EQ(stick_->direction.x, 0);
  EXPECT_FLOAT_EQ(stick_->trueDirection.x, 0.09f);
  Frame({209, 200}, false);

  stick_->stickStyle = qv::JoyStickStyle::STATIC;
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
  EXPECT_NEAR(std::hypot(stick_->direction.x, stick_->direction.y), 1.0f, 1e-5f) << "diagonal";
  EXPECT_TRUE(stick_->joystickActive);
  // Button 0 once: off, and it stays off (one press switches once).
  Input::NewFrame();
  Input::SetKey(KeyCode::W, false);
  Input::SetKey(KeyCode::D, false);
  Input::SetGamepadConnected(true);
  Input::SetGamepadButton(0, true);
  stick_->HandleInput();
  EXPECT_FALSE(stick_->useJoyEasterEgg);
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
  Frame({300, 200}, true);
  EXPECT_FLOAT_EQ(stick_->direction.x, 1.0f);
}

// ---- the player controller's record -----------------------------------------

class PlayerRecord : public testsupport::SceneTest {};

TEST_F(PlayerRecord, AMalformedDailyResetTimerIsLoggedAndDue) {
  auto* controller = scene().CreateGameObject("P")->AddComponent<qv::PlayerController>();
  controller->trustedNow = [] { return DateTime(2026, 5, 1, 9, 0, 0, platform::DateTimeKind::Utc); };
  testsupport::LogCapture log;
  controller->DailyResetTime(DateTime(2026, 5, 1, 0, 0, 0, platform::DateTimeKind::Utc));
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
  platform::Scene templates("templates");
  platform::GameObject* prefab = templates.CreateGameObject("Hero");
  prefab->AddComponent<qv::PlayerInstance>();
  auto* controller = scene().CreateGameObject("P")->AddComponent<qv::PlayerController>();
  controller->prefab.Reset(prefab);
  int resent = 0;
  controller->links.ForcePermanentUpgrades = [&] { ++resent; };
  qv::PlayerInstance* first = controller->CreatePlayer({1, 0, 2});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(resent, 1);
  EXPECT_EQ(controller->CreatePlayer({5, 0, 5}), first);
  EXPECT_EQ(first->transform()->position(), (Vector3{5, 0, 5}));
  EXPECT_EQ(resent, 1) << "a living hero is not re-sent the stats";
  first->SetHealth(10, 10);
  first->DoDamage(nullptr, {}, 10, false);
  qv::PlayerInstance* second = controller->CreatePlayer({0, 0, 0});
  EXPECT_NE(second, first);
  EXPECT_EQ(resent, 2);
  Step();
  EXPECT_EQ(scene().FindObjectsOfType<qv::PlayerInstance>().size(), 1u);
}

}  // namespace
