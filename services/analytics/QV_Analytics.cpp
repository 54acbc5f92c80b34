/*
 * Turns game events into analytics events and user properties, and keeps the lifetime counters
 * behind them. GameSpecificInit sends the start-up properties and subscribes to the game's
 * controllers; from then on the listeners update a counter in the saved record and send its new
 * total, or build a Dic and pass it to SendEvent. Upgrade counts per rarity live in
 * amountPerRarity from one run start to the next, and AddRunCounts reads them for both run events.
 * Item scores, run earnings and the cause of death come through the optional hooks in links, with
 * zero or empty values where a hook is not set.
 */
#include "services/analytics/QV_Analytics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "core/GameController.h"
#include "core/ISaveController.h"
#include "core/TutorialProgress.h"
#include "enemies/InternalUpgradeManager.h"
#include "items/EquipmentController.h"
#include "items/ItemController.h"
#include "items/RewardItem.h"
#include "progression/EventSettingsController.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/PermanentUpgradeController.h"
#include "run/LevelController.h"
#include "services/ads/IAdController.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "services/consent/CheckForGDPR.h"
#include "services/remote/RemoteSettingsHandler.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

constexpr AnalyticPlatforms kFirebaseAmplitude = AnalyticPlatforms::FB_AMP;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string PermanentUpgradeName(PermanentUpgradeType type) {
  switch (type) {
    case PermanentUpgradeType::Health: return "Health";
    case PermanentUpgradeType::Damage: return "Damage";
    case PermanentUpgradeType::FireRate: return "FireRate";
    case PermanentUpgradeType::Coins: return "Coins";
  }
  return {};
}

std::string RarityName(ItemRarity rarity) {
  switch (rarity) {
    case ItemRarity::Common: return "Common";
    case ItemRarity::Rare: return "Rare";
    case ItemRarity::Epic: return "Epic";
    case ItemRarity::Legendary: return "Legendary";
    default: return {};
  }
}

// 1st, 2nd, 3rd, then "th" for every later position (11th, 21th).
std::string Ordinal(std::size_t position) {
  const char* suffix = position == 1 ? "st" : position == 2 ? "nd" : position == 3 ? "rd" : "th";
  return std::to_string(position) + suffix;
}

}  // namespace

// Worlds are counted from 0 in the controller and from 1 in analytics; without a controller the
// result is 1.
int QV_Analytics::CurrentWorldNumber() {
  WorldController* worlds = gameController ? gameController->worldController.Get() : nullptr;
  return (worlds ? worlds->CurrentWorld() : 0) + 1;
}

// Needs gameController, and without it neither sends nor subscribes. The other controllers are
// optional: a missing one only leaves out its own property or listener.
void QV_Analytics::GameSpecificInit() {
  if (!gameController) return;
  LogGDPR();
  RemoteSettingsHandler* remote = gameController->remoteSettingsHandler.Get();
  // Data may be null even when the handler exists, so both are checked on each call and an empty
  // text stands for no segment.
  const auto segment = [remote]() -> std::string {
    return remote && remote->Data() ? remote->Data()->segmentRemoteConfig : std::string();
  };
  if (remote && remote->Data() && !segment().empty()) SetSegment(segment());
  SetStart_Version(gameController->FirstVersion());
  SetUserProperty("first_seen", FirstSeen().ToString(DATE_FORMAT), AnalyticPlatforms::NONE);
  if (remote) SetSegment(segment());
  if (EventSettingsController* events = gameController->eventSettingsController.Get())
    SetUserProperty("current_events", events->GetActiveEventsStrings(), kFirebaseAmplitude);
  InitializeGameUserPropertyCallbacks();

  if (RunController* run = gameController->runController.Get()) {
    // The event's cancelled flag becomes playerQuit; application quit is always false on this
    // path.
    EventExtensions::AddLazyListener(run->OnRunEnd, this, "run_end", [this](bool cancelled) {
      LogRunEnded(false, cancelled);
    });
  }
  if (WorldController* world = gameController->worldController.Get())
    EventExtensions::AddLazyListener(world->OnWorldClearedEvent, this, "run_complete",
                                     [this](bool) { LogRunComplete(); });
  if (RunController* run = gameController->runController.Get())
    EventExtensions::AddLazyListener(run->OnRunStart, this, &QV_Analytics::OnRunStartReset);
  // The cast gives null when the behaviour behind the controller is not a TutorialProgress, and
  // the tutorial event is then not subscribed.
  if (auto* tutorials = dynamic_cast<TutorialProgress*>(gameController->tutorialController.Behaviour()))
    EventExtensions::AddLazyListener(tutorials->TutorialCompleted(), this, &QV_Analytics::LogTutorialComplete);
  if (WorldController* world = gameController->worldController.Get())
    EventExtensions::AddLazyListener(world->OnWorldClearedEvent, this, &QV_Analytics::OnWorldCleared);
}

void QV_Analytics::InitializeGameUserPropertyCallbacks() {
  // Dereferenced without a check, so this must run only after gameController is known to be set,
  // as GameSpecificInit ensures.
  GameController& hub = *gameController;
  if (LevelController* level = hub.levelController.Get())
    EventExtensions::AddLazyListener(level->OnLevelExit, this, &QV_Analytics::OnLevelExit);
  if (RunController* run = hub.runController.Get())
    EventExtensions::AddLazyListener(run->OnRunStart, this, &QV_Analytics::OnCurrentWorld);
  if (EnergyController* energy = hub.energyController.Get())
    EventExtensions::AddLazyListener(energy->OnEnergyChanged, this, &QV_Analytics::OnEnergyChanged);
  if (CurrencyController* wallets = hub.currencies.Get()) {
    EventExtensions::AddLazyListener(wallets->SoftCurrency().OnSoftCurrencyChanged, this, "currency",
                                     [](const BigValue& balance) {
                                       SetUserProperty("currency", balance.ToInt(), kFirebaseAmplitude);
                                     });
    EventExtensions::AddLazyListener(wallets->SoftCurrency().OnSoftCurrencySpent, this,
                                     "currency_spent", [this](const BigValue& amount) {
                                       // The amount is added to the saved total first, so the
                                       // property below carries the lifetime sum: 300 spent before
                                       // and 50 now sends 350.
                                       CurrencySpent(CurrencySpent() + amount.ToInt());
                                       SetUserProperty("currency_spent", CurrencySpent(),
                                                       kFirebaseAmplitude);
                                     });
  }
  if (PermanentUpgradeController* upgrades = hub.permanentUpgradeController.Get())
    EventExtensions::AddLazyListener(upgrades->OnUpgrade, this, &QV_Analytics::OnPermanentUpgrade);
  if (RunController* run = hub.runController.Get())
    EventExtensions::AddLazyListener(run->OnRunEnd, this, &QV_Analytics::OnRunEnd);
  if (IAdController* ads = IAdController::Instance)
    EventExtensions::AddLazyListener(ads->onRewardedViewed, this, &QV_Analytics::OnRewardedViewed);
  if (ItemController* items = hub.itemController.Get(); items && items->equipment) {
    EquipmentController& equipment = *items->equipment;
    // Shared by equip and unequip, since either one changes the scores. A null item has no rarity
    // to report and is ignored.
    const auto changed = [this](const ItemPtr& item) {
      if (item) OnEquipmentChanged(item->rarity);
    };
    EventExtensions::AddLazyListener(equipment.OnEquip, this, "equip_scores", changed);
    EventExtensions::AddLazyListener(equipment.OnUnEquip, this, "unequip_scores", changed);
  }
}

void QV_Analytics::OnLevelExit() {
  // Floors of the tutorial do not count towards the lifetime total.
  if (gameController && gameController->IsTutorial()) return;
  TotalFloorsCleared(TotalFloorsCleared() + 1);
  SetUserProperty("total_floors_cleared", TotalFloorsCleared(), kFirebaseAmplitude);
}

void QV_Analytics::OnCurrentWorld() {
  const int world = CurrentWorldNumber();
  if (world <= 0) DevLog::LogError(this, "Trying to send an invalid world number to analytics.");
  SetUserProperty("current_world", world, kFirebaseAmplitude);
}

void QV_Analytics::OnEnergyChanged(int current) {
  if (current < 0) DevLog::LogError(this, "Trying to send an invalid amount of current energy.");
  SetUserProperty("current_energy", current, kFirebaseAmplitude);
}

void QV_Analytics::OnPermanentUpgrade(PermanentUpgradeType type, int level, int /*value*/) {
  // Health becomes "health_upgrade_level". A type outside the switch has an empty name, which
  // leaves just the suffix, and the check below stops that from being sent.
  const std::string name = Lower(PermanentUpgradeName(type)) + "_upgrade_level";
  if (name.empty() || name == "_upgrade_level") {
    DevLog::LogError(this, "Trying to send faulty permanent upgrade property name");
    return;
  }
  SetUserProperty(name, level, kFirebaseAmplitude);
}

void QV_Analytics::OnRunEnd(bool /*cancelled*/) {
  TotalRunsPlayed(TotalRunsPlayed() + 1);
  SetUserProperty("total_runs_played", TotalRunsPlayed(), kFirebaseAmplitude);
}

// Counts are cleared when a run starts rather than when it ends, so the run_end and run_complete
// events can still read them whatever order the listeners run in.
void QV_Analytics::OnRunStartReset() { amountPerRarity.clear(); }

void QV_Analytics::OnUpgradeAdded(UpgradeRarity rarity) { ++amountPerRarity[rarity]; }

void QV_Analytics::OnWorldCleared(bool firstTime) {
  WorldController* worlds = gameController ? gameController->worldController.Get() : nullptr;
  // Index 0 is the first world, hence world_1 in the event name. Later clears of the same world
  // have firstTime false and send nothing.
  if (firstTime && worlds && worlds->CurrentWorld() == 0) {
    const Dic empty;
    SendEvent("world_1_complete", &empty, AnalyticPlatforms::NONE);
  }
}

void QV_Analytics::OnRewardedViewed() {
  TotalRVsWatched(TotalRVsWatched() + 1);
  SetUserProperty("rv_count", TotalRVsWatched(), kFirebaseAmplitude);
}

void QV_Analytics::OnEquipmentChanged(ItemRarity rarity) {
  // Rare gives "rare_score". A rarity with no name here skips its own score, but the total below
  // is still sent.
  const std::string name = Lower(RarityName(rarity));
  if (!name.empty())
    SetUserProperty(name + "_score", links.rarityItemScore ? links.rarityItemScore(rarity) : 0,
                    kFirebaseAmplitude);
  SetUserProperty("total_items_score", links.totalItemScore ? links.totalItemScore() : 0,
                  kFirebaseAmplitude);
}

// Sends the consent value once per set of preferences: the GDPR_LOGGED key marks it as done, and
// later starts return early. Without preferences nothing is sent, because there would be nowhere
// to keep the mark.
void QV_Analytics::LogGDPR() {
  ISaveController* prefs = Preferences();
  if (!prefs) return;
  if (prefs->HasKey(GDPR_LOGGED)) return;
  const bool consent = CheckForGDPR::Consent();
  DevLog::Log(this, "Logging consent with value: {0}", std::string(consent ? "True" : "False"));
  SetGDPR(consent);
  // Only the presence of the key is tested above, so the 1 itself carries no meaning; the mark is
  // stored for a refusal just as for a consent.
  prefs->SetInt(GDPR_LOGGED, 1);
  prefs->Save();
}

void QV_Analytics::SetGDPR(bool status) {
  for (IAnalyticsPlatform* platform : Platforms())
    CallIsolated(platform, [&] { platform->SetGDPR(status, AnalyticPlatforms::ALL); });
}

void QV_Analytics::SetSegment(const std::string& segment) {
  if (segment.empty()) {
    DevLog::LogError(this, "No segment was given.");
    return;
  }
  SetUserProperty("segment", segment, kFirebaseAmplitude);
}

// Accepts an empty segment silently, whereas SetSegment logs it as an error.
void QV_Analytics::HandleSegment(const std::string& segmentOfUser) {
  if (!segmentOfUser.empty()) SetSegment(segmentOfUser);
}

void QV_Analytics::SetAB_Test(const std::string& abtest) {
  if (abtest.empty()) {
    DevLog::LogError(this, "No ab cohort was given.");
    return;
  }
  SetUserProperty("ABTest", abtest, kFirebaseAmplitude);
}

void QV_Analytics::SetStart_Version(const std::string& appversion) {
  if (appversion.empty()) {
    DevLog::LogError(this, "No app version was given.");
    return;
  }
  SetUserProperty("start_version", appversion, AnalyticPlatforms::Firebase);
}

void QV_Analytics::PlanCompatibileV1() {
  throw std::logic_error("PlanCompatibileV1 is not implemented");
}

// Adds the frame time to the saved total and reports when a new whole minute is reached. With
// 119.9 s played and NextLoggedMinute at 2, a step of 0.2 s gives minute 2, reports it and moves
// the mark to 3.
void QV_Analytics::HandlePlayTime(float deltaTime) {
  SecondsPlayed(SecondsPlayed() + deltaTime);
  const int minutes = static_cast<int>(std::floor(SecondsPlayed() / 60.0));
  if (minutes < NextLoggedMinute()) return;
  // Moves past the minute just reached, not one step on, so a jump from minute 1 to minute 4
  // reports 4 once and never sends 2 or 3.
  NextLoggedMinute(minutes + 1);
  SetFirst_Session_Minutes(minutes);
  SetGame_Time(minutes);
  LogEventMinutesPlayed(minutes);
}

void QV_Analytics::SetFirst_Session_Minutes(int minutes) {
  // Depends on the flag that CheckSession clears, so these minutes stop once a new session has
  // started.
  if (IsFirstSession() && AnalyticsSettings::ShouldTrackFirstSession(minutes))
    SetUserProperty("minutes_played", minutes, kFirebaseAmplitude);
}

void QV_Analytics::SetGame_Time(int minutes) {
  SetUserProperty("game_time", minutes, kFirebaseAmplitude);
}

void QV_Analytics::LogEventMinutesPlayed(int minutes) {
  if (!AnalyticsSettings::ShouldTrackMinutesPlayed(minutes)) {
    DevLog::Log(this, "Minute '{0}' is not logged for MinutesPlayed user event.", minutes);
    return;
  }
  const Dic parameters{{"Minutes", minutes}};
  SendEvent("minutes_played", &parameters, kFirebaseAmplitude);
}

void QV_Analytics::LogEventAd(AdType type, EventState state, AdPlacement placement,
                              unsigned counter) {
  // Only these three states make sense for an ad; any other is logged and dropped before a name is
  // built.
  if (state != EventState::Offered && state != EventState::Started &&
      state != EventState::Completed) {
    DevLog::LogError(this, "[Analytics] State not valid for this event: {0}",
                     std::string(platform::serial::EnumToName(state)));
    return;
  }
  // A null short name marks a type that has no event, so it must be tested before SendEventState
  // turns it into a string.
  const char* shortName = AdTypeToShortString(type);
  if (!shortName) {
    DevLog::LogError(this, "[Analytics] Invalid ad type '{0}' provided.", AdTypeName(type));
    return;
  }
  // This is only a warning; the event for these kinds is still sent.
  if (type == AdType::Video || type == AdType::OfferWall || type == AdType::Banners)
    DevLog::LogWarning(this, "[Analytics] The ad kind {0} has never been tested.", AdTypeName(type));
  const Dic parameters{{"Placement", std::string(platform::serial::EnumToName(placement))}};
  SendEventState(shortName, state, &parameters, kFirebaseAmplitude);
  if (state == EventState::Completed) LogAdCompleteCounter(type, counter);
}

void QV_Analytics::LogAdCompleteCounter(AdType adType, unsigned counter) {
  // The count is part of the event name, so a tracked count of 5 sends "5_rv_watched" with no
  // parameters.
  if (adType == AdType::Incentivized && AnalyticsSettings::ShouldTrackRVCount(counter))
    SendEvent(DevLog::FormatSafely("{0}_rv_watched", counter), nullptr, AnalyticPlatforms::AppsFlyer);
}

void QV_Analytics::LogEventTutorial(EventState state, const std::string& versionedStep) {
  const Dic parameters{{"Step", versionedStep}};
  // The state's name keeps its case here, unlike in SendEventState, which lowers the whole event
  // name.
  SendEvent("Tutorial_" + std::string(platform::serial::EnumToName(state)), &parameters,
            kFirebaseAmplitude);
}

void QV_Analytics::LogEventProgressionStep(AnalyticPlatforms sendTo, ProgressionStepType type,
                                           EventState state, const Dic& data) {
  // Indexed by the numeric value of the enum, so the order must follow ProgressionStepType. A
  // value outside 0 to 3 appears as its number, so 7 gives a name starting with "7_".
  static constexpr const char* kTypes[] = {"Level", "Round", "Wave", "Run"};
  const int index = static_cast<int>(type);
  const std::string typeName = index >= 0 && index < 4 ? kTypes[index] : std::to_string(index);
  SendEvent(DevLog::FormatSafely(EVENTS_TWO_PARTS, typeName,
                                 std::string(platform::serial::EnumToName(state))),
            &data, sendTo);
}

void QV_Analytics::LogRunStart() {
  const Dic parameters{{"world", CurrentWorldNumber()}};
  SendEvent("run_started", &parameters, kFirebaseAmplitude);
}

// Appends the parameters shared by run_end and run_complete. The caller chooses the key of the
// total item score, since the two events name it differently, and must not have added any of these
// keys already, because Dic keeps the first value.
void QV_Analytics::AddRunCounts(Dic& data, bool zeroEarnings, const char* scoreKey) {
  PermanentUpgradeController* upgrades =
      gameController ? gameController->permanentUpgradeController.Get() : nullptr;
  int bonus[4] = {0, 0, 0, 0};  // Firerate, Damage, Health, CoinDrop
  if (upgrades) {
    bonus[0] = upgrades->ProcessEquipmentEffect(ItemStatCatagory::Firerate);
    bonus[1] = upgrades->ProcessEquipmentEffect(ItemStatCatagory::Damage);
    bonus[2] = upgrades->ProcessEquipmentEffect(ItemStatCatagory::Health);
    bonus[3] = upgrades->ProcessEquipmentEffect(ItemStatCatagory::CoinDrop);
  }
  // The array is read as common, rare, epic, legendary, so the hook must fill it in that order.
  const std::array<int, 4> items =
      links.itemsFoundByRarity ? links.itemsFoundByRarity() : std::array<int, 4>{};
  const auto upgradesOf = [this](UpgradeRarity rarity) {
    // Looks up with find so that a rarity not picked in this run reads as 0 without adding an
    // entry to the map.
    auto it = amountPerRarity.find(rarity);
    return it == amountPerRarity.end() ? 0 : it->second;
  };
  data.Add("common_upgrades", upgradesOf(UpgradeRarity::Common));
  data.Add("rare_upgrades", upgradesOf(UpgradeRarity::Rare));
  data.Add("epic_upgrades", upgradesOf(UpgradeRarity::Epic));
  data.Add("legendary_upgrades", upgradesOf(UpgradeRarity::Legendary));
  // Earnings count as 0 when the caller asks for it, as LogRunEnded does for a run that was quit,
  // or when the hook is not set.
  data.Add("gems_earned", zeroEarnings || !links.runGems ? 0 : links.runGems());
  data.Add("coins_earned", zeroEarnings || !links.runCoins ? 0 : links.runCoins());
  data.Add("common_items_found", items[0]);
  data.Add("rare_items_found", items[1]);
  data.Add("epic_items_found", items[2]);
  data.Add("legendary_items_found", items[3]);
  data.Add("firerate_item_bonus", bonus[0]);
  data.Add("damage_item_bonus", bonus[1]);
  data.Add("health_item_bonus", bonus[2]);
  data.Add("coins_item_bonus", bonus[3]);
  data.Add(scoreKey, links.totalItemScore ? links.totalItemScore() : 0);
  data.Add("items_skills",
           links.equippedItemUpgrades ? links.equippedItemUpgrades() : std::vector<std::string>{});
}

void QV_Analytics::LogRunEnded(bool appQuit, bool playerQuit) {
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  // currentLevel is the floor being played, so floor - 1 floors are completed: on floor 5 the
  // event says 4. Without a level controller the floor is 1 and the result 0.
  const int floor = level ? level->currentLevel : 1;
  std::string cause;
  // Application quit wins over player quit, and the cause of death is asked for only when neither
  // applies.
  if (appQuit) {
    cause = "Application Quit";
  } else if (playerQuit) {
    cause = "Player Quit";
  } else if (links.causeOfDeath) {
    const std::string full = links.causeOfDeath();
    const std::size_t from = full.find_first_not_of(' ');
    // Keeps the first word only: for "  Spike Trap" from is 2, the next space is at 7, and
    // substr(2, 5) gives "Spike". With no further space the length is huge and substr stops at the
    // end of the text; a text of spaces alone leaves the cause empty.
    if (from != std::string::npos) cause = full.substr(from, full.find(' ', from) - from);
  }
  InternalUpgradeManager* difficulty =
      gameController ? gameController->internalUpgradeManager.Get() : nullptr;
  Dic data;
  data.Add("world", CurrentWorldNumber());
  data.Add("floors_completed", floor - 1);
  data.Add("application_quit", appQuit);
  data.Add("player_quit", playerQuit);
  data.Add("cause_of_death", cause);
  data.Add("floor_name", level ? level->CurrentLevelName() : std::string());
  data.Add("health_multiplier",
           difficulty ? difficulty->MultiplierAt(InternalUpgradeID::EnemyHP, floor - 1) : 1.0f);
  data.Add("damage_multiplier",
           difficulty ? difficulty->MultiplierAt(InternalUpgradeID::EnemyDamage, floor - 1) : 1.0f);
  AddRunCounts(data, appQuit || playerQuit, "total_items_item_score");
  SendEvent("run_end", &data, kFirebaseAmplitude);
}

void QV_Analytics::LogRunComplete() {
  Dic data;
  data.Add("world", CurrentWorldNumber());
  // False keeps the gems and coins, as a completed run was not quit.
  AddRunCounts(data, false, "total_items_power_level");
  SendEvent("run_complete", &data, kFirebaseAmplitude);
}

void QV_Analytics::LogLootboxOpened(const std::string& lootboxType,
                                    const std::vector<int>& itemScores) {
  // Sorted as a copy, highest first, so the position tells the rank: scores 10, 40 and 25 send 1st
  // = 40, 2nd = 25, 3rd = 10 and a total of 75.
  std::vector<int> sorted = itemScores;
  std::stable_sort(sorted.begin(), sorted.end(), std::greater<int>());
  Dic data;
  data.Add("type", lootboxType);
  int total = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    data.Add(Ordinal(i + 1), sorted[i]);
    total += sorted[i];
  }
  data.Add("total_items_item_score", total);
  SendEvent("lootbox_opened", &data, kFirebaseAmplitude);
}

void QV_Analytics::LogTutorialStepStarted(const std::string& name) {
  const Dic parameters{{"step", name}};
  SendEvent("tutorial_step_started", &parameters, kFirebaseAmplitude);
}

void QV_Analytics::LogTutorialStepCompleted(const std::string& name) {
  const Dic parameters{{"step", name}};
  SendEvent("tutorial_step_completed", &parameters, kFirebaseAmplitude);
}

void QV_Analytics::LogTutorialComplete() {
  const Dic empty;
  SendEvent("tutorial_complete", &empty, AnalyticPlatforms::NONE);
}

void QV_Analytics::LogEventParticipation(int totalEventsPlayed) {
  SetUserProperty("event_count", totalEventsPlayed, kFirebaseAmplitude);
}

void QV_Analytics::LogEasterEgg() {
  SendEvent("Joystick_EasterEgg", nullptr, AnalyticPlatforms::Amplitude);
}

void QV_Analytics::LogLastSeenDay() {
  const platform::DateTime now = Now();
  // Compares calendar days, so the property is sent at most once for a day on which the player was
  // already seen. The test must come before LastSeen is overwritten, or the dates would always
  // match.
  if (LastSeen().Date() != now.Date())
    SetUserProperty("Last_Seen", now.ToString(DATE_FORMAT), AnalyticPlatforms::NONE);
  LastSeen(now);
}

// Pausing stamps the last-seen time and then saves; the other way round, the saved record would
// hold the old stamp and CheckSession would measure too long a gap at the next start.
void QV_Analytics::OnPause(bool pause) {
  if (pause) {
    LogLastSeenDay();
    SaveData();
    return;
  }
  // A resume counts as a launch. The counter is raised first, so the event carries the number of
  // this launch: 4 before sends 5.
  LaunchCount(LaunchCount() + 1);
  const Dic parameters{{"Count", LaunchCount()}};
  SendEvent("Launch", &parameters, AnalyticPlatforms::NONE);
}

void QV_Analytics::OnExit() {
  // Stamped before saving for the same reason as in OnPause.
  LogLastSeenDay();
  SaveData();
}

}  // namespace qv
