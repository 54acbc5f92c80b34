#include "progression/Registration.h"

#include "progression/CoinOfferUI.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EventButtonUI.h"
#include "progression/EventSettingsController.h"
#include "progression/KeyController.h"
#include "progression/MilestoneController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PlayerLevelController.h"
#include "progression/RewardController.h"
#include "progression/WinStreakController.h"
#include "progression/WorldKey.h"

namespace qv {

void RegisterProgressionComponents(platform::ComponentRegistry& registry) {
  registry.Add<CoinItemUI>("CoinItemUI");
  registry.Add<CoinOfferUI>("CoinOfferUI");
  registry.Add<CurrencyController>("CurrencyController");
  registry.Add<EnergyController>("EnergyController");
  registry.Add<EventButtonUI>("EventButtonUI");
  registry.Add<EventController>("EventController");
  registry.Add<EventPopupUI>("EventPopupUI");
  registry.Add<EventSettingsController>("EventSettingsController");
  registry.Add<KeyController>("KeyController");
  registry.Add<MilestoneController>("MilestoneController");
  registry.Add<PermanentUpgradeController>("PermanentUpgradeController");
  registry.Add<PlayerLevelController>("PlayerLevelController");
  registry.Add<RewardController>("RewardController");
  registry.Add<WinStreakController>("WinStreakController");
  registry.Add<WorldKey>("WorldKey");
}

}  // namespace qv
