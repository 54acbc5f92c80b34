#pragma once
// The game's own entries in the debug console: levelling, the win streak, the
// time scale, the ad tests, clearing the save game, the snapshot picker and the
// build description. One object for the process; the hub and the ad controller
// are looked up at each use, so the options outlive a restarted main scene.
#include <string>

#include "toolkit/TypedEvents.h"

namespace platform {
class DebugConsole;
}

namespace qv {

class GameController;

class DebugOptions {
 public:
  static constexpr const char* kClearSaveGameWarning =
      "Error while deleting save game, continuing, error:";
  static constexpr float kMaxTimeScale = 20;

  static DebugOptions& Instance();

  bool OverrideTimeScale = false;
  // Raised with an option's name when its value changed, so the console
  // re-reads it. The getters never raise it.
  StringEvent PropertyChanged;

  // Leveling
  void LevelUp();
  // Level
  std::string UpgradeLevelNumberInfo() const;
  // Win Streak
  void AddStreak();
  // Timescale
  float Timescale() const;
  void Timescale(float scale);
  // Ads
  void ResetAdState();
  void TestInterstitial();
  void TestRewardedVideo();
  const std::string& AdState() const { return _adsStare; }
  void AdState(const std::string& state);
  float SmartInterstitialDelay() const;
  std::string InterstitialState() const;
  // Utilities
  void ClearSaveGame();
  // Save Slots: the scene's DebugTrigger opens the snapshot picker.
  void OpenSaveSlots();
  // Build Info
  std::string BuildInfo() const;

  // Closes the debug panel.
  void HideWindow();

  // Puts every option into `console` as its entry (again, replacing the old
  // ones) and keeps it told of changes.
  void AddTo(platform::DebugConsole& console);

 private:
  std::string _adsStare = "none";
  platform::DebugConsole* console_ = nullptr;
};

// Step shared by the option and the cheat links: the hub's DestroySaveGame,
// with anything it throws logged as a warning and the game going on.
// `viaDevLog` picks the developer log over the engine's own.
void DestroySaveGameGuarded(GameController* hub, bool viaDevLog);

}  // namespace qv
