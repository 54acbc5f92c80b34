/*
 * Ties the screen classes to the names they are registered under, in one function that is handed
 * the registry. Every component type needs its full declaration here, which is why the include
 * list is so long. The explicit instantiation of SettingsSection for LevelUpArtSettings also lives
 * here: it makes the compiler emit that section's code in this one place, using the template
 * bodies from SettingsSectionImpl.h.
 */
#include "screens/Registration.h"

#include "core/SettingsSectionImpl.h"
#include "screens/BackgroundUI.h"
#include "screens/BelowJoystickHUDUI.h"
#include "screens/BossHealthBar.h"
#include "screens/BottomBarUI.h"
#include "screens/DialogBoxUI.h"
#include "screens/EnergyPopupUI.h"
#include "screens/EnergyUICounter.h"
#include "screens/ExperienceUICounter.h"
#include "screens/FTUETutorial.h"
#include "screens/FadeUI.h"
#include "screens/FloorProgress.h"
#include "screens/GameOverUI.h"
#include "screens/GenericUICounter.h"
#include "screens/HUDUI.h"
#include "screens/IAPMenuUI.h"
#include "screens/InGameUI.h"
#include "screens/LevelUpArtSettings.h"
#include "screens/LevelUpPopupUI.h"
#include "screens/LootboxTutorial.h"
#include "screens/MainMenuPlayer.h"
#include "screens/MainMenuSettingsPopup.h"
#include "screens/MainMenuUI.h"
#include "screens/NotificationUIController.h"
#include "screens/OfferStartPackPopup.h"
#include "screens/OfferStartPackUI.h"
#include "screens/PanelOverlayUI.h"
#include "screens/PauseMenuUI.h"
#include "screens/PermanentUpgradeUI.h"
#include "screens/PlayerEquipTutorial.h"
#include "screens/PlayerUpgradeTutorial.h"
#include "screens/ProgressPopupController.h"
#include "screens/RecycleTutorial.h"
#include "screens/RevivePopupUI.h"
#include "screens/ShopOfferBanner.h"
#include "screens/ShopOfferWidget.h"
#include "screens/SplashScreenFade.h"
#include "screens/TutorialController.h"
#include "screens/TutorialFocus.h"
#include "screens/TutorialHand.h"
#include "screens/TutorialUI.h"
#include "screens/UIController.h"
#include "screens/UpgradeArrow.h"
#include "screens/UpgradeSelection.h"
#include "screens/UpgradeUIController.h"
#include "screens/WinStreakScreens.h"
#include "screens/WorldInfoUI.h"
#include "screens/WorldLine.h"
#include "screens/WorldProgressionBarUI.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectCamera.h"
#include "screens/WorldSelectSpawner.h"
#include "screens/WorldSpaceButton.h"
#include "screens/WorldStopComponent.h"
#include "screens/WorldTextController.h"
#include "screens/WorldUIController.h"

namespace qv {

// This subsystem's parts of the settings roots (core/GameSettings.h, core/ArtSettings.h).
template class SettingsSection<LevelUpArtSettings>;

// Each entry pairs a class with its own name written as a string. The compiler checks the class
// but not the string, so renaming a class leaves the old key in place until it is edited by hand.
// A new component needs its header above and a line here. The entries are only partly in
// alphabetical order, so search for a name before adding it.
void RegisterScreensComponents(platform::ComponentRegistry& registry) {
  registry.Add<BackgroundUI>("BackgroundUI");
  registry.Add<BelowJoystickHUDUI>("BelowJoystickHUDUI");
  registry.Add<BossHealthBar>("BossHealthBar");
  registry.Add<BottomBarUI>("BottomBarUI");
  // Several classes here have no header of their own name, this one among them. Before removing an
  // include that seems unused, check which classes it declares.
  registry.Add<CriticalWorldTextPopup>("CriticalWorldTextPopup");
  registry.Add<DialogBoxUI>("DialogBoxUI");
  // The next three share the prefix of a single include, FloorProgress.h.
  registry.Add<FloorProgressBar>("FloorProgressBar");
  registry.Add<FloorProgressBarItem>("FloorProgressBarItem");
  registry.Add<FloorProgressIndicatorUI>("FloorProgressIndicatorUI");
  registry.Add<FTUETutorial>("FTUETutorial");
  registry.Add<EnergyPopupUI>("EnergyPopupUI");
  registry.Add<EnergyUICounter>("EnergyUICounter");
  registry.Add<ExperienceUICounter>("ExperienceUICounter");
  registry.Add<FadeUI>("FadeUI");
  // The class name is longer than that of its header, GameOverUI.h; PauseMenuUIController and
  // PauseMenuUI.h differ in the same way.
  registry.Add<GameOverUIController>("GameOverUIController");
  registry.Add<GenericUICounter>("GenericUICounter");
  registry.Add<HUDUI>("HUDUI");
  registry.Add<IAPMenuUI>("IAPMenuUI");
  registry.Add<MainMenuSettingsPopup>("MainMenuSettingsPopup");
  // This popup and the warning popup below come from one header but are separate classes with no
  // inheritance between them, so each needs its own entry.
  registry.Add<ProgressPopupController>("ProgressPopupController");
  registry.Add<ProgressWarningPopupController>("ProgressWarningPopupController");
  registry.Add<InGameUI>("InGameUI");
  registry.Add<LevelUpPopupUI>("LevelUpPopupUI");
  registry.Add<MainMenuPlayer>("MainMenuPlayer");
  registry.Add<MainMenuUI>("MainMenuUI");
  registry.Add<NotificationMessage>("NotificationMessage");
  registry.Add<NotificationUIController>("NotificationUIController");
  // Neither this name nor TallScreenAdjustment resembles an include above, so search the headers
  // for the declaration.
  registry.Add<OverworldCastle>("OverworldCastle");
  registry.Add<PanelOverlayUI>("PanelOverlayUI");
  registry.Add<PauseMenuUIController>("PauseMenuUIController");
  registry.Add<RevivePopupUI>("RevivePopupUI");
  // One entry serves the cards of all upgrade types, because a card's type is a field and not a
  // class of its own.
  registry.Add<PermanentUpgradeUI>("PermanentUpgradeUI");
  registry.Add<SplashScreenFade>("SplashScreenFade");
  registry.Add<TallScreenAdjustment>("TallScreenAdjustment");
  registry.Add<TutorialController>("TutorialController");
  registry.Add<TutorialExplanationPopup>("TutorialExplanationPopup");
  registry.Add<UIController>("UIController");
  registry.Add<UpgradeArrow>("UpgradeArrow");
  registry.Add<UpgradePauseMenu>("UpgradePauseMenu");
  registry.Add<UpgradeSelection>("UpgradeSelection");
  registry.Add<UpgradeUIController>("UpgradeUIController");
  registry.Add<WorldTextController>("WorldTextController");
  registry.Add<WorldTextPool>("WorldTextPool");
  registry.Add<WorldTextPopup>("WorldTextPopup");
  // Nine classes start with this prefix, while the include list has just one header that does,
  // WinStreakScreens.h.
  registry.Add<WinStreakChest>("WinStreakChest");
  registry.Add<WinStreakChestOverworld>("WinStreakChestOverworld");
  registry.Add<WinStreakLootboxOpening>("WinStreakLootboxOpening");
  registry.Add<WinStreakLosePopup>("WinStreakLosePopup");
  registry.Add<WinStreakPedestal>("WinStreakPedestal");
  registry.Add<WinStreakRarityInfo>("WinStreakRarityInfo");
  registry.Add<WinStreakRewardInfo>("WinStreakRewardInfo");
  registry.Add<WinStreakRunStartScreen>("WinStreakRunStartScreen");
  registry.Add<WinStreakWinPopup>("WinStreakWinPopup");
  registry.Add<WorldInfoUI>("WorldInfoUI");
  registry.Add<WorldLine>("WorldLine");
  registry.Add<WorldProgressionBarUI>("WorldProgressionBarUI");
  registry.Add<WorldSelect>("WorldSelect");
  registry.Add<LootboxTutorial>("LootboxTutorial");
  // This tutorial and the next two derive from MenuTutorial, which has no entry itself; only the
  // concrete classes are registered.
  registry.Add<PlayerEquipTutorial>("PlayerEquipTutorial");
  // Of these three tutorials only this one passes a field of its own to the visitor,
  // blockerTimeout; the Fields of the other two are empty.
  registry.Add<PlayerUpgradeTutorial>("PlayerUpgradeTutorial");
  registry.Add<RecycleTutorial>("RecycleTutorial");
  registry.Add<TutorialFocus>("TutorialFocus");
  registry.Add<TutorialFocusArea>("TutorialFocusArea");
  registry.Add<TutorialFocusCircle>("TutorialFocusCircle");
  registry.Add<TutorialFocusRoundedRect>("TutorialFocusRoundedRect");
  registry.Add<TutorialHand>("TutorialHand");
  registry.Add<TutorialHandMoving>("TutorialHandMoving");
  registry.Add<TutorialHandPress>("TutorialHandPress");
  registry.Add<TutorialUI>("TutorialUI");
  registry.Add<WorldSelectCamera>("WorldSelectCamera");
  registry.Add<WorldSelectSpawner>("WorldSelectSpawner");
  registry.Add<WorldSpaceButton>("WorldSpaceButton");
  registry.Add<WorldStopComponent>("WorldStopComponent");
  registry.Add<WorldUIController>("WorldUIController");
  registry.Add<OfferStartPackPopup>("OfferStartPackPopup");
  registry.Add<OfferStartPackUI>("OfferStartPackUI");
  registry.Add<ShopOfferWidget>("ShopOfferWidget");
  // This name too has no matching header in the list, although the offer classes before it each
  // have one.
  registry.Add<SpecialOfferUI>("SpecialOfferUI");
}

}  // namespace qv
