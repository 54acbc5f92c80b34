// The whole game from the boot scene to a run, driven as a player would:
// the main menu comes up, the map shows world 0, its play button is tapped
// by name; energy pays for the run, or the energy popup opens instead. The
// popup's title says why it opened, and its refill says when the gems fall short.
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "run/RunController.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"
#include "support/GameBoot.h"

namespace {

using testsupport::kWorldZeroPlay;
using testsupport::Shown;

using MenuToRun = testsupport::GameTest;

TEST_F(MenuToRun, ThePlayButtonOfWorldZeroSpendsARunsEnergyOrOpensTheEnergyPopup) {
  // A player past the first run, whom the game greets with the menu.
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::EnergyController* energy = hub->energyController.Get();
  qv::RunController* run = hub->runController.Get();
  ASSERT_TRUE(energy && run);
  int runsStarted = 0;
  run->OnRunStarted.AddListener([&] { ++runsStarted; });

  // The map glides to world 0 and shows its play button.
  qv::UIController* ui = hub->uiController.Get();
  ASSERT_NE(ui, nullptr);
  ASSERT_TRUE(ui->worldSelect);
  ASSERT_TRUE(ui->worldSelect->activeWorldSelect);
  qv::WorldSelect* map = ui->worldSelect->activeWorldSelect.get();
  ASSERT_TRUE(ShowWorldZero());
  EXPECT_FALSE(Shown("UIRoot/MainMenu/EnergyPopup"));

  // Too little energy: the popup opens, nothing is spent, no run starts.
  const int cost = energy->settings->costPerRun;
  energy->CurrentEnergy(cost - 1);
  ASSERT_TRUE(platform::EventSystem::ClickByName(kWorldZeroPlay));
  Step(1);
  EXPECT_TRUE(Shown("UIRoot/MainMenu/EnergyPopup"));
  EXPECT_EQ(energy->CurrentEnergy(), cost - 1);
  Step(60);
  EXPECT_EQ(runsStarted, 0);
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/MainMenu/EnergyPopup/Panel/Close"));
  ASSERT_TRUE(StepUntil([] { return !Shown("UIRoot/MainMenu/EnergyPopup"); }, 120));

  // Enough energy: the tap fades in, pays one run and starts it.
  energy->CurrentEnergy(20);
  ASSERT_TRUE(TapWhenShown(kWorldZeroPlay, 60));
  // A second tap during the fade starts no second run.
  Step(1);
  platform::EventSystem::ClickByName(kWorldZeroPlay);
  ASSERT_TRUE(StepUntil([&] { return runsStarted > 0; }, 120));
  Step(60);
  EXPECT_EQ(runsStarted, 1);
  EXPECT_EQ(energy->CurrentEnergy(), 20 - cost);
  EXPECT_FALSE(Shown("UIRoot/MainMenu"));
  EXPECT_TRUE(Shown("UIRoot/InGameUI"));
  EXPECT_FALSE(map->IsShown());
  // The floor's fade-out has ended and the run plays.
  EXPECT_FALSE(run->paused);

  // Quitting the run from the pause menu brings the menu and the map back.
  ASSERT_TRUE(ui->inGameUI->pauseMenu);
  run->links.OpenPauseMenu();
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/InGameUI/PauseMenu/Menu/Panel/Quit"));
  ASSERT_TRUE(
      platform::EventSystem::ClickByName("UIRoot/InGameUI/PauseMenu/Menu/QuitConfirmation/Panel/Confirm"));
  ASSERT_TRUE(StepUntil([] { return Shown("UIRoot/MainMenu"); }, 240));
  EXPECT_TRUE(map->IsShown());
}

constexpr const char* kEnergyPopup = "UIRoot/MainMenu/EnergyPopup";
constexpr const char* kEnergyTitle = "UIRoot/MainMenu/EnergyPopup/Panel/Title";
constexpr const char* kNotEnoughGems = "UIRoot/MainMenu/EnergyPopup/Panel/NotEnoughGems";

std::string TextAt(const char* path) {
  platform::GameObject* go = platform::EventSystem::Find(path);
  auto* text = go ? go->GetComponent<platform::Text>() : nullptr;
  return text ? text->text : std::string();
}

TEST_F(MenuToRun, TheEnergyPopupsTitleFitsWhyItOpenedAndARefillWithoutGemsSaysSo) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::EnergyController* energy = hub->energyController.Get();
  qv::CurrencyController* wallets = hub->currencies.Get();
  ASSERT_TRUE(energy && wallets);
  ASSERT_TRUE(ShowWorldZero());
  const int price = energy->settings->buyEnergyCost;

  struct Case {
    const char* why;
    bool fromPlay;  // the play tap without energy, else the counter's tap
    int gems;
    const char* title;
    bool refillShort;
  };
  const Case cases[] = {
      {"no energy for a run", true, price - 1, "OUT OF ENERGY", true},
      {"no energy, gems enough", true, price, "OUT OF ENERGY", false},
      {"more energy from the counter", false, price - 1, "MORE ENERGY", true},
      {"more energy, gems enough", false, price, "MORE ENERGY", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    wallets->HardCurrency().RemoveHardCurrency(wallets->HardCurrency().Current());
    wallets->HardCurrency().AddHardCurrency(c.gems);
    energy->CurrentEnergy(c.fromPlay ? energy->settings->costPerRun - 1 : 20);
    ASSERT_TRUE(TapWhenShown(c.fromPlay ? testsupport::kWorldZeroPlay : "UIRoot/MainMenu/TopBar/EnergyCounter", 60));
    ASSERT_TRUE(StepUntil([] { return Shown(kEnergyPopup); }, 30));
    EXPECT_EQ(TextAt(kEnergyTitle), c.title);
    EXPECT_EQ(Shown(kNotEnoughGems), c.refillShort);
    ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/MainMenu/EnergyPopup/Panel/Close"));
    ASSERT_TRUE(StepUntil([] { return !Shown(kEnergyPopup); }, 120));
  }
}

}  // namespace
