/*
 * Backs the debug console's entries with calls into the running game. AddTo registers each option
 * as a named entry whose callbacks lead back to the methods here, and those fetch the hub or the
 * ad controller afresh on each call and cope with either being absent. Changes travel the other
 * way: a setter raises PropertyChanged with an entry's name, and the listener added at the end of
 * AddTo has the console refresh that entry. Deleting the save game goes through a free function,
 * so that callers outside the console get the same exception handling.
 */
#include "services/debug/DebugOptions.h"

#include <algorithm>
#include <exception>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/debug/DebugConsole.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "progression/PlayerLevelController.h"
#include "progression/WinStreakController.h"
#include "run/ShortRunSettings.h"
#include "services/ads/IAdController.h"
#include "services/debug/DebugTrigger.h"
#include "toolkit/BuildInfoRuntime.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

GameController* Hub() { return BaseGameController::gameController; }
IAdController* Ads() { return IAdController::Instance; }

}  // namespace

DebugOptions& DebugOptions::Instance() {
  // Built on the first call and kept until the process exits, which is what lets the callbacks
  // below capture `this`.
  static DebugOptions options;
  return options;
}

void DebugOptions::LevelUp() {
  GameController* hub = Hub();
  // Each step of the chain passes a null on, so a missing hub, player or level controller all end
  // in the one warning below.
  PlayerController* player = hub ? hub->playerController.Get() : nullptr;
  PlayerLevelController* level = player ? player->playerLevelController.Get() : nullptr;
  if (!level) {
    DevLog::LogWarning(nullptr, "[Debug] LevelUp: no level controller");
    return;
  }
  // Run experience: it counts when the run's experience is next granted.
  level->AddExperience(level->RequiredExperience(), true);
}

std::string DebugOptions::UpgradeLevelNumberInfo() const {
  GameController* hub = Hub();
  const GameSettings* settings = hub ? hub->gameSettings.get() : nullptr;
  if (!settings) return {};
  std::string text;
  // Every entry adds its own separator, and the loop after this one trims the last: entries A and
  // B give "[A], [B], " and then "[A], [B]". An empty list gives an empty text.
  for (const UpgradeLevelNumbers& entry : settings->shortRunSettings->upgradeLevelNumbers)
    text += "[" + entry.ToString() + "], ";
  while (!text.empty() && (text.back() == ',' || text.back() == ' ')) text.pop_back();
  return text;
}

void DebugOptions::AddStreak() {
  GameController* hub = Hub();
  if (WinStreakController* streak = hub ? hub->winStreakController.Get() : nullptr)
    streak->DebugAddStreak();
  else
    DevLog::LogWarning(nullptr, "[Debug] AddStreak: no win streak controller");
}

float DebugOptions::Timescale() const { return platform::Time::timeScale(); }

void DebugOptions::Timescale(float scale) {
  // Out-of-range input is pulled to the nearest bound: 25 becomes 20 and -1 becomes 0, which stops
  // scaled time.
  platform::Time::SetTimeScale(std::clamp(scale, 0.0f, kMaxTimeScale));
  PropertyChanged.Invoke("Timescale");
}

void DebugOptions::ResetAdState() {
  if (IAdController* ads = Ads()) ads->DebugResetState();
  // Raised even when there is no ad controller; the console then re-reads a delay of 0.
  PropertyChanged.Invoke("SmartInterstitialDelay");
}

void DebugOptions::TestInterstitial() {
  // Passing through this interim state makes a repeated result visible: AdState ignores an
  // unchanged text, so a second "FS No Fill" in a row would otherwise raise no event.
  AdState("FS test");
  IAdController* ads = Ads();
  if (!ads || !ads->IsInterstitialAvailable())
    AdState("FS No Fill");
  else if (!ads->ShouldInterstitial())
    AdState("FS Should Not");
  else
    AdState(ads->ShowInterstitial(AdPlacement::Debug) ? "FS Showing" : "FS Failed");
}

void DebugOptions::TestRewardedVideo() {
  AdState("RV test");
  IAdController* ads = Ads();
  // With no ad controller the state stays at "RV test".
  if (!ads) return;
  // The callbacks reach the process's options, which outlive any ad.
  ads->ShowIncentivized(
      AdPlacement::Debug,
      [this](bool rewarded) { AdState(rewarded ? "RV Success" : "RV Cancelled/Error"); },
      [this](bool noFetch) { AdState(noFetch ? "RV No-Fetch" : "RV Other Error"); });
}

void DebugOptions::AdState(const std::string& state) {
  if (_adsStare == state) return;
  _adsStare = state;
  PropertyChanged.Invoke("AdState");
}

float DebugOptions::SmartInterstitialDelay() const {
  IAdController* ads = Ads();
  return ads ? ads->SmartInterstitialTimer() : 0.0f;
}

std::string DebugOptions::InterstitialState() const {
  GameController* hub = Hub();
  if (hub && hub->BlockInterstitials()) return "BlockInterstitials is true";
  IAdController* ads = Ads();
  // The order of the checks decides the answer: a blocked hub hides a running timer, and a running
  // timer hides a loaded ad. With 12 left on the timer and an ad available, the text still names
  // the timer.
  if (ads && ads->SmartInterstitialTimer() > 0) return "SmartInterstitialTimer is running";
  return ads && ads->IsInterstitialAvailable() ? "Ready" : "No Ad Available";
}

void DestroySaveGameGuarded(GameController* hub, bool viaDevLog) {
  if (!hub) return;
  try {
    hub->DestroySaveGame();
  } catch (const std::exception& e) {
    // The prefix ends in a colon without a space, so the exception's text follows it directly.
    const std::string line = std::string(DebugOptions::kClearSaveGameWarning) + e.what();
    if (viaDevLog)
      DevLog::LogWarning(nullptr, line);
    else
      platform::log::Write(platform::LogLevel::Warning, line);
  }
}

void DebugOptions::ClearSaveGame() { DestroySaveGameGuarded(Hub(), false); }

void DebugOptions::OpenSaveSlots() {
  platform::Engine* engine = platform::Engine::Current();
  DebugTrigger* trigger = engine ? engine->activeScene().FindObjectOfType<DebugTrigger>() : nullptr;
  // Without a trigger in the scene the panel stays open.
  if (!trigger) return;
  trigger->OpenSaveSlots();
  HideWindow();
}

std::string DebugOptions::BuildInfo() const { return BuildInfoRuntime::BuildInfoString(); }

void DebugOptions::HideWindow() {
  // Null until AddTo has run, so hiding before that does nothing.
  if (console_) console_->Hide();
}

void DebugOptions::AddTo(platform::DebugConsole& console) {
  using Entry = platform::DebugConsole::Entry;
  using Kind = platform::DebugConsole::Kind;
  // A plain pointer, not owned: the console has to stay alive while HideWindow or a change event
  // can still reach it. A later call with another console redirects both to that one.
  console_ = &console;
  // This helper and the next hold `console` by reference but are used only within this call; the
  // entries themselves capture just `this`.
  const auto action = [&console](const char* category, const char* name, std::function<void()> fn) {
    Entry e;
    e.category = category;
    e.name = name;
    e.kind = Kind::Action;
    e.action = std::move(fn);
    console.Add(std::move(e));
  };
  const auto text = [&console](const char* category, const char* name, bool live,
                               std::function<std::string()> get) {
    Entry e;
    e.category = category;
    e.name = name;
    e.kind = Kind::Text;
    e.readOnly = true;
    e.live = live;
    e.getText = std::move(get);
    console.Add(std::move(e));
  };

  action("Leveling", "LevelUp", [this] { LevelUp(); });
  text("Level", "UpgradeLevelNumberInfo", false, [this] { return UpgradeLevelNumberInfo(); });
  action("Win Streak", "AddStreak", [this] { AddStreak(); });
  {
    Entry e;
    e.category = "Timescale";
    e.name = "Timescale";
    e.kind = Kind::Number;
    e.min = 0;
    e.max = kMaxTimeScale;
    e.live = true;  // the game sets it too (a pause, a run's end)
    // The argument picks the overload: none reads the scale, a float sets it through the clamp.
    e.getNumber = [this] { return Timescale(); };
    e.setNumber = [this](float v) { Timescale(v); };
    console.Add(std::move(e));
  }
  action("Ads", "ResetAdState", [this] { ResetAdState(); });
  action("Ads", "TestInterstitial", [this] { TestInterstitial(); });
  action("Ads", "TestRewardedVideo", [this] { TestRewardedVideo(); });
  {
    // Written out because the `text` helper makes its entries read-only, while this one can also
    // be set from the console.
    Entry e;
    e.category = "Ads";
    e.name = "AdState";
    e.kind = Kind::Text;
    e.live = true;
    e.getText = [this] { return AdState(); };
    e.setText = [this](const std::string& v) { AdState(v); };
    console.Add(std::move(e));
  }
  {
    Entry e;
    e.category = "Ads";
    e.name = "SmartInterstitialDelay";
    e.kind = Kind::Number;
    e.readOnly = true;
    e.live = true;
    e.getNumber = [this] { return SmartInterstitialDelay(); };
    console.Add(std::move(e));
  }
  // Live, because no PropertyChanged is ever raised under this name.
  text("Ads", "InterstitialState", true, [this] { return InterstitialState(); });
  action("Utilities", "ClearSaveGame", [this] { ClearSaveGame(); });
  action("Save Slots", "OpenSaveSlots", [this] { OpenSaveSlots(); });
  text("Build Info", "BuildInfo", false, [this] { return BuildInfo(); });

  // Dropping the earlier listener first keeps a repeated AddTo from refreshing the console twice
  // per change.
  PropertyChanged.RemoveListenersOf(this);
  PropertyChanged.AddListener(this, "Console", [this](const std::string& name) {
    if (console_) console_->Refresh(name);
  });
}

}  // namespace qv
