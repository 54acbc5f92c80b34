/*
 * Collects experience for cleared floors, moves it into the saved state when the run ends, and
 * turns it into levels and rewards. HandleLevelClear adds a floor's worth to currentRunExperience;
 * GetRunExperience hands that sum to AddExperience, which calls LevelUp as long as the experience
 * fills a level below the cap, and LevelUp pays through ClaimRewards. The run's sum is not part of
 * the saved record. OnInitialize must come first, since it loads the record, adds the listeners
 * and builds the reward table.
 */
#include "progression/PlayerLevelController.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "platform/random/Random.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/PlayerLevelSettings.h"
#include "progression/RewardController.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/WorldController.h"

namespace qv {

const PlayerLevelSettings* PlayerLevelController::Settings() const {
  const qv::GameSettings* settings = GameSettings();
  return settings ? settings->levelingSettings.get() : nullptr;
}

// Returns true only when it changed the record. A loaded level of 0 or -3 becomes 1, while
// experience and claimed rewards are left as loaded.
bool PlayerLevelController::RepairLoaded(PlayerLevelData& record) {
  if (record.currentLevel >= 1) return false;
  RepairLine("the player level " + std::to_string(record.currentLevel) + ", below 1; it is 1 now");
  record.currentLevel = 1;
  return true;
}

void PlayerLevelController::OnInitialize() {
  LoadData();
  if (GameController* hub = gameController) {
    if (RunController* run = hub->runController.Get()) {
      // Experience that neither a completion nor a death has granted is dropped when the next run
      // starts.
      run->OnRunStart.AddListener(this, "RunExperienceReset", [this] { currentRunExperience = 0; });
      run->OnRunCompleted.AddListener(this, "RunCompletedExperience", [this] { GetRunExperience(); });
    }
    if (LevelController* level = hub->levelController.Get())
      level->OnLevelClear.AddListener(this, &PlayerLevelController::HandleLevelClear);
  }
  // Emptied first because the loop below appends; building the table twice would otherwise double
  // every reward.
  levelRewardDic.clear();
  if (const PlayerLevelSettings* settings = Settings())
    for (const LevelingRewardSetting& entry : settings->levelRewardSettings.levelRewards) {
      // Two settings entries for the same level are joined in their listed order, so neither
      // replaces the other.
      auto& list = levelRewardDic[entry.level];
      list.insert(list.end(), entry.rewards.begin(), entry.rewards.end());
    }
}

// The curve is read at the next level: a level 1 player needs ExperienceAtLevel(2). Without
// settings this is 0, but the cap is 0 as well, so AddExperience returns before its loop for a
// player of level 1 or more.
int PlayerLevelController::RequiredExperience() {
  const PlayerLevelSettings* settings = Settings();
  return settings ? settings->playerExperience.ExperienceAtLevel(State().currentLevel + 1) : 0;
}

// With the default 10 levels per world, three worlds give a cap of 30. A missing settings section
// or world controller gives 0, which makes AddExperience ignore the gain.
int PlayerLevelController::CurrentHardLevelCap() const {
  const PlayerLevelSettings* settings = Settings();
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  if (!settings || !world) return 0;
  return settings->levelCapPerWorld * world->WorldCount();
}

void PlayerLevelController::HandleLevelClear(bool cleared) {
  if (!cleared || !gameController) return;
  WorldController* world = gameController->worldController.Get();
  LevelController* level = gameController->levelController.Get();
  const PlayerLevelSettings* settings = Settings();
  if (!world || !level || !settings) return;
  const int w = world->CurrentWorld();
  if (w < 0 || w >= static_cast<int>(settings->worldExperienceMultipliers.size())) {
    DevLog::LogWarning(this, "[PlayerLevel] No experience settings for world {0}.", w);
    return;
  }
  // The world's best floor is the floor reached: every floor below it has
  // been cleared before, so a floor at or past it is cleared for the first time.
  const int h = world->GetHighscore(w);
  // With a best floor of 6, clearing floor 6 counts as a first clear and floor 5 does not. Passing
  // true below only collects the amount; no level can rise in the middle of a run.
  const int n = level->currentLevel;
  const bool firstClear = n >= h;
  AddExperience(settings->worldExperienceMultipliers[static_cast<size_t>(w)].GetExperience(n - 2, firstClear),
                true);
}

void PlayerLevelController::AddExperience(int experience, bool inRun) {
  const int cap = CurrentHardLevelCap();
  // At the cap the gain is discarded in both modes, so the run's sum does not grow either.
  if (State().currentLevel >= cap) return;
  SetDirty();
  if (inRun) {
    currentRunExperience += experience;
    return;
  }
  // What is left after a level carries over. If the next two levels need 100 and 150, a gain of
  // 260 from zero raises two levels and leaves 10. Listeners hear once, after the loop, with the
  // final numbers.
  State().currentExperience += experience;
  // Stops at the cap: past it no level may be reached or paid.
  while (State().currentLevel < cap && State().currentExperience >= RequiredExperience()) LevelUp();
  OnExperienceGained.Invoke(State().currentExperience, State().currentLevel);
}

// Does not check the amount or the cap itself; the caller must have done so. The cost is taken
// before the level rises, because RequiredExperience depends on the current level.
void PlayerLevelController::LevelUp() {
  State().currentExperience -= RequiredExperience();
  State().currentLevel += 1;
  SetDirty();
  ClaimRewards(State().currentLevel);
}

// The pointer leads into the reward table and holds only until the table is rebuilt. Null when the
// level has no entry.
const std::vector<LevelingReward>* PlayerLevelController::GetRewards(int level) const {
  auto it = levelRewardDic.find(level);
  return it == levelRewardDic.end() ? nullptr : &it->second;
}

void PlayerLevelController::ClaimRewards(int level) {
  const std::vector<LevelingReward>* rewards = GetRewards(level);
  // The claimed mark only covers upward progress: once level 5 is paid, a call for level 3 or 5
  // pays nothing.
  if (!rewards || rewards->empty() || State().highestRewardClaimed >= level) return;
  GameController* hub = gameController;
  EnergyController* energy = hub ? hub->energyController.Get() : nullptr;
  CurrencyController* wallets = hub ? hub->currencies.Get() : nullptr;
  RewardController* rewardController = hub ? hub->rewardController.Get() : nullptr;
  for (const LevelingReward& reward : *rewards) {
    switch (reward.type) {
      case RewardTypes::Energy:
        if (energy) energy->AddEnergy(reward.amount.ToInt());
        break;
      case RewardTypes::SoftCurrency:
        if (wallets) wallets->SoftCurrency().AddSoftCurrency(reward.amount);
        break;
      case RewardTypes::UnlimitedEnergy:
        if (energy) energy->StartInfiniteEnergyTimer(reward.amount.ToInt());
        break;
      case RewardTypes::HardCurrency:
        if (wallets) wallets->HardCurrency().AddHardCurrency(reward.amount.ToInt());
        break;
      case RewardTypes::Lootbox:
        if (rewardController) rewardController->sink.GiveLootbox(reward.lootboxID);
        break;
      case RewardTypes::Item: {
        // A copy: the configured record stays as authored for the next grant.
        EquipableItemData item = reward.item;
        item.levelReq = State().currentLevel + platform::Random::Range(-5, 5);
        if (rewardController) rewardController->sink.GiveItem(std::move(item));
        break;
      }
      // Tutorial steps are not handed out here; TutorialStepUnlocked reads them from the table by
      // level.
      default:
        break;
    }
  }
  State().highestRewardClaimed = level;
  SetDirty();
}

void PlayerLevelController::GetRunExperience() {
  // Granted once: what was collected before a death is not paid again
  // after a revive.
  const int experience = currentRunExperience;
  // Cleared before the grant, so a listener of OnExperienceGained that leads back here finds 0 and
  // cannot grant the sum twice.
  currentRunExperience = 0;
  AddExperience(experience, false);
}

// Worked out from the table and the current level on each call, with nothing stored and no regard
// to claimed rewards. At level 5, steps listed for levels up to and including 5 count.
bool PlayerLevelController::TutorialStepUnlocked(TutorialStep step) {
  for (const auto& [level, rewards] : levelRewardDic) {
    if (level > State().currentLevel) continue;
    for (const LevelingReward& reward : rewards)
      if (reward.type == RewardTypes::TutorialStep && reward.tutorialStep == step) return true;
  }
  return false;
}

}  // namespace qv
