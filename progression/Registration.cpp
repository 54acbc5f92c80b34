/*
 * Ties the progression layer into the program in two ways. The settings sections are instantiated
 * at compile time, while the component types reach a registry only when a caller passes one to the
 * function below. The two halves share no state, so a new settings type and a new component are
 * added separately.
 */
#include "progression/Registration.h"

#include "core/SettingsSectionImpl.h"
#include "progression/CoinOfferUI.h"
#include "progression/Currency.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/EventButtonUI.h"
#include "progression/EventSettingsController.h"
#include "progression/KeyController.h"
#include "progression/MilestoneController.h"
#include "progression/PermanentUpgradeController.h"
#include "progression/PermanentUpgradeSettings.h"
#include "progression/PlayerLevelController.h"
#include "progression/PlayerLevelSettings.h"
#include "progression/RewardController.h"
#include "progression/WinStreakController.h"
#include "progression/WorldKeySettings.h"

namespace qv {

// This subsystem's parts of the settings roots (core/GameSettings.h, core/ArtSettings.h).
template class SettingsSection<CurrencySettings>;
// An explicit instantiation emits the template's members in this translation unit, so their
// definitions must be included above it, and each may appear only once in the whole program.
template class SettingsSection<EnergySettings>;
template class SettingsSection<PlayerLevelSettings>;
template class SettingsSection<WorldKeySettings>;
template class SettingsSection<PermanentUpgradeSettings>;

void RegisterProgressionComponents(platform::ComponentRegistry& registry) {
  // No header above is named after CoinItemUI, EventController or EventPopupUI; their declarations
  // arrive through the other includes, so one that looks unused may still be needed.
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
  // The name is a separate literal, so renaming the class leaves the registered name unchanged.
  registry.Add<PlayerLevelController>("PlayerLevelController");
  registry.Add<RewardController>("RewardController");
  registry.Add<WinStreakController>("WinStreakController");
}

}  // namespace qv
