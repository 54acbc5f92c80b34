#pragma once
// The game's analytics component, the hub's `analytics`: every event and
// user property the game reports. It listens to the run, floor, world,
// energy, coin and permanent-upgrade events, counts play time in whole
// minutes, reports consent once per install and keeps the last-seen time
// (so the next start can tell a continued session from a new one). Other
// components call it for what only they know (ads, tutorials, lootboxes).
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/AdTypes.h"
#include "player/UpgradeRarity.h"
#include "services/analytics/BaseAnalytics.h"

namespace qv {

enum class ItemRarity : int;
enum class PermanentUpgradeType : int;

enum class ProgressionStepType : int { Level = 0, Round = 1, Wave = 2, Run = 3 };

class QV_Analytics : public BaseAnalytics {
  PLATFORM_COMPONENT(QV_Analytics)

 public:
  static constexpr const char* GDPR_LOGGED = "loggedGDPR";
  static constexpr const char* DATE_FORMAT = "yyyy-MM-dd";

  // What the run's loot and the equipment tell the run reports; an unset
  // answer counts 0 (or nothing).
  struct RunReportLinks {
    std::function<std::array<int, 4>()> itemsFoundByRarity;  // run loot, Common..Legendary
    std::function<int()> runCoins;
    std::function<int()> runGems;
    std::function<int()> totalItemScore;
    std::function<int(ItemRarity)> rarityItemScore;
    std::function<std::vector<std::string>()> equippedItemUpgrades;
    // The name of what last hit the hero.
    std::function<std::string()> causeOfDeath;
  } links;

  // In-run upgrades taken this run, by rarity; emptied at each run start.
  std::map<UpgradeRarity, int> amountPerRarity;

  // Hooks of the game's events; attaching twice registers once.
  void GameSpecificInit();
  // The hub's game-time listener, with the unscaled frame time.
  void HandlePlayTime(float deltaTime);
  // true: records when the player was last seen and stores the record;
  // false (resume): one more launch.
  void OnPause(bool pause);
  void OnExit();

  int RunsPlayed() { return TotalRunsPlayed(); }
  void SetFirst_Session_Minutes(int minutes);
  void SetGame_Time(int minutes);
  void SetSegment(const std::string& segment);
  void SetAB_Test(const std::string& abtest);
  void SetStart_Version(const std::string& appversion);
  void PlanCompatibileV1();
  void SetGDPR(bool status);
  void LogEventMinutesPlayed(int minutes);
  void LogEventAd(AdType type, EventState state, AdPlacement placement, unsigned counter);
  void LogAdCompleteCounter(AdType adType, unsigned counter);
  void LogEventTutorial(EventState state, const std::string& versionedStep);
  void HandleSegment(const std::string& segmentOfUser);
  void LogEventProgressionStep(AnalyticPlatforms sendTo, ProgressionStepType type, EventState state,
                               const Dic& data);

  // Once per install: the recorded consent, then "loggedGDPR" in the
  // device preferences.
  void LogGDPR();
  void LogRunStart();
  void LogRunEnded(bool appQuit, bool playerQuit);
  void LogRunComplete();
  // A lootbox's contents claimed: its type and the item scores in its order.
  void LogLootboxOpened(const std::string& lootboxType, const std::vector<int>& itemScores);
  void LogTutorialStepStarted(const std::string& name);
  void LogTutorialStepCompleted(const std::string& name);
  void LogTutorialComplete();
  void LogEventParticipation(int totalEventsPlayed);
  void LogEasterEgg();
  // An in-run upgrade taken (whether or not silently).
  void OnUpgradeAdded(UpgradeRarity rarity);
  // An item of that rarity equipped or unequipped.
  void OnEquipmentChanged(ItemRarity rarity);
  // The ad controller's rewarded video watched to the end.
  void OnRewardedViewed();

 private:
  void InitializeGameUserPropertyCallbacks();
  void OnRunEnd(bool cancelled);
  void OnRunStartReset();
  void OnLevelExit();
  void OnCurrentWorld();
  void OnEnergyChanged(int current);
  void OnWorldCleared(bool firstClear);
  void OnPermanentUpgrade(PermanentUpgradeType type, int level, int value);
  void LogLastSeenDay();
  int CurrentWorldNumber();
  // The four equipment bonuses, the upgrade and item counts shared by both reports.
  void AddRunCounts(Dic& data, bool zeroEarnings, const char* scoreKey);
};

}  // namespace qv
