#pragma once

namespace qv {

// Which tutorial a Tutorial is; the member's name is its analytics step name.
enum class TutorialStep : int {
  BasicControls = 0,
  LootboxTutorial = 1,
  PlayerUpgrade = 2,
  RecycleTutorial = 3,
  PlayerEquip = 4,
};

}  // namespace qv
