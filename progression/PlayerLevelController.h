#pragma once
// The player's level and experience. A run's experience is collected floor
// by floor and granted when the hero dies or the run is completed; each new
// level pays its leveling rewards once. The level stops at the cap.
#include <map>
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "player/IPlayerDeathHandler.h"
#include "progression/PlayerLevelSettings.h"
#include "toolkit/Event.h"

namespace qv {

struct PlayerLevelData {
  static constexpr std::string_view kXmlName = "PlayerLevelData";
  int currentLevel = 1;
  int currentExperience = 0;  // within the current level
  int highestRewardClaimed = 0;

  template <class V>
  void Fields(V& v) {
    v("currentLevel", currentLevel);
    v("currentExperience", currentExperience);
    v("highestRewardClaimed", highestRewardClaimed);
  }
};

// (experience within the level, level)
class ExperienceEvent : public Event<int, int> {};

class PlayerLevelController : public PersistedGameBehaviour<PlayerLevelData>, public IPlayerDeathHandler {
  PLATFORM_COMPONENT(PlayerLevelController)

 public:
  static constexpr const char* persistedFieldName = "PlayerLevelSave";

  int currentRunExperience = 0;
  ExperienceEvent OnExperienceGained;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  int CurrentLevel() { return State().currentLevel; }
  void CurrentLevel(int v) { State().currentLevel = v; SetDirty(); }
  int CurrentExperience() { return State().currentExperience; }
  void CurrentExperience(int v) { State().currentExperience = v; SetDirty(); }
  int HighestRewardClaimed() { return State().highestRewardClaimed; }
  void HighestRewardClaimed(int v) { State().highestRewardClaimed = v; SetDirty(); }

  int RequiredExperience();
  int CurrentHardLevelCap() const;
  void AddExperience(int experience, bool inRun);
  void LevelUp();
  void ClaimRewards(int level);
  const std::vector<LevelingReward>* GetRewards(int level) const;
  // Grants the run's experience collected since the last grant.
  void GetRunExperience();
  bool TutorialStepUnlocked(TutorialStep step);

  // The hero's death (wired by the scene to the player's death event).
  void HandlePlayerDeath() override { GetRunExperience(); }

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;
  // Levels start at 1; one above the cap is kept (the level-up loop passes it).
  bool RepairLoaded(PlayerLevelData& record) override;

 private:
  void HandleLevelClear(bool cleared);
  const PlayerLevelSettings* Settings() const;

  std::map<int, std::vector<LevelingReward>> levelRewardDic;
};

}  // namespace qv
