#pragma once
// Creates the hero on a floor, destroys it when the run ends, and keeps the
// revive record of the run and the day.
#include <functional>
#include <string>

#include "core/ControllerSlot.h"
#include "core/PersistedGameBehaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/time/DateTime.h"
#include "toolkit/Event.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class PlayerInstance;
class JoyStick;
class PlayerTargeting;
class ITargetable;
class PlayerHealthBar;
class PlayerLevelController;
class EnemyTarget;

// Raised with (health, maxHealth) after every change of either.
class HealthEvent : public Event<int, int> {};

struct PlayerControllerSaveData {
  static constexpr std::string_view kXmlName = "PlayerControllerSaveData";
  bool revivedThisRun = false;
  int reviveAdsViewedToday = 0;
  std::string DailyResetTimer = platform::DateTime::MinValue().ToString("O");
  template <class V>
  void Fields(V& v) {
    v("revivedThisRun", revivedThisRun);
    v("reviveAdsViewedToday", reviveAdsViewedToday);
    v("DailyResetTimer", DailyResetTimer);
  }
};

class PlayerController : public PersistedGameBehaviour<PlayerControllerSaveData> {
  PLATFORM_COMPONENT(PlayerController)

 public:
  static constexpr const char* persistedFieldName = "PlayerControllerSave";
  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // The hero's template (the player art settings' prefab) and the stick.
  platform::Ref<platform::GameObject> prefab;
  platform::Ref<JoyStick> joystick;
  // Initialised by this controller; hears the hero's deaths. A slot: its
  // class sits above this one, which reaches it as a behaviour.
  ControllerSlot<PlayerLevelController> playerLevelController;
  // The in-run screen's hero bar, set by the scene until that screen exists.
  platform::Ref<PlayerHealthBar> playerHealthBar;
  // Where heroes are made; the scene root when unset.
  platform::Ref<platform::Transform> playerParent;

  HealthEvent OnPlayerHealthChanged;
  ActionEvent OnPlayerDeath;
  IntEvent OnReviveAdsViewedChanged;

  // Calls to subsystems that come later; unset: nothing (the hero's
  // creation seen by the camera, a test's stand-in for the permanent
  // upgrades' re-send).
  struct Links {
    std::function<void()> ForcePermanentUpgrades;
    std::function<void(PlayerInstance&)> HeroCreated;
    // The floating "blocked" notice over the hero (the in-run screens').
    std::function<void(PlayerInstance&)> ShowBlocked;
    // The in-run screen's hit flash, and a floating text over the hero's bar.
    std::function<void(PlayerInstance&)> PlayerHit;
    std::function<void(PlayerInstance&, const std::string& text, platform::Color colour)> ShowHealthText;
    // The second chance was used: its effect and the upgrade's removal.
    std::function<void(PlayerInstance&)> SecondChanceUsed;
    // The enemies' own revive push; the sequence finds whom to push.
    std::function<void(EnemyTarget&, platform::Vector3 push)> RevivePushBack;
    // The in-run screen's stick dot: shown at a world point with a size
    // value, or hidden.
    std::function<void(platform::Vector3 at, float size)> ShowDirectionDot;
    std::function<void()> HideDirectionDot;
  } links;

  PlayerInstance* Player() const;
  // What killed the hero: the live hero's, else the last hero's as it was
  // taken away; empty while it lives or when it left alive.
  std::string HeroCauseOfDeath() const;
  // The target marker; the scene assembly makes it from its template.
  platform::Ref<PlayerTargeting> playerTargeting;
  void SetPlayerTarget(ITargetable* target);
  PlayerInstance* CreatePlayer(platform::Vector3 spawnPos);
  void CancelRun() { DestroyPlayer(); }
  void EndRun(bool /*forced*/) { DestroyPlayer(); }
  void WorldCleared(bool /*firstClear*/) { DestroyPlayer(); }
  void UpdateDailyTimer();
  void ResetReviveThisRun();
  bool DidReviveThisRun() { return State().revivedThisRun; }
  bool BuyRevive();
  // A rewarded video for a revive; the callback hears whether it was watched.
  void TryShowReviveAd(std::function<void(bool watched)> resultCallback);
  void GrantRevive();

  int ReviveAdsViewedToday() { return State().reviveAdsViewedToday; }
  void ReviveAdsViewedToday(int value) {
    State().reviveAdsViewedToday = value;
    SetDirty();
  }
  // The stored reset time; a malformed text is logged and counts as due.
  platform::DateTime DailyResetTime();
  void DailyResetTime(platform::DateTime value) {
    State().DailyResetTimer = value.ToString("O");
    SetDirty();
  }
  // The stored text itself, as the record holds it.
  void DailyResetTimer(std::string text) {
    State().DailyResetTimer = std::move(text);
    SetDirty();
  }
  bool RevivedThisRun() { return State().revivedThisRun; }
  void RevivedThisRun(bool value) {
    State().revivedThisRun = value;
    SetDirty();
  }

  // Real seconds the revive popup takes to close before the hero stands up.
  float reviveDelay = 0.5f;

  // The trusted clock; tests pin it.
  std::function<platform::DateTime()> trustedNow;

 protected:
  void OnInitialize() override;

 private:
  // Attaches a controller that settles a death's costs, when it is one.
  void ListenForDeath(GameBehaviour* controller);
  void DestroyPlayer();
  platform::Ref<PlayerInstance> player_;
  std::string removedHeroCause_;
};

}  // namespace qv
