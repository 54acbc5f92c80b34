// The whole game from the boot scene to a run, driven as a player would:
// the main menu comes up, the map shows world 0, its play button is tapped
// by name; energy pays for the run, or the energy popup opens instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/GameAssembly.h"
#include "app/Registration.h"
#include "core/GameController.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/engine/EngineSystems.h"
#include "platform/scene/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "progression/EnergyController.h"
#include "run/RunController.h"
#include "screens/UIController.h"
#include "screens/WorldSelect.h"
#include "screens/WorldSelectSpawner.h"
#include "screens/WorldStopComponent.h"
#include "support/ReturningPlayer.h"

namespace {

constexpr const char* kPlay0 = "WorldSelectSpawner/WorldSelect/Map/Line/Point0/Stop/PlayButton";

bool Shown(const char* path) {
  platform::GameObject* go = platform::EventSystem::Find(path);
  return go && go->activeInHierarchy();
}

class MenuToRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Outside the consent window, so no consent popup stands in the way.
    setenv("TZ", "XYZ-4", 1);
    tzset();
    saves_ = std::filesystem::path(testing::TempDir()) / ("gaterun-menu-run-" + std::to_string(getpid()));
    std::filesystem::remove_all(saves_);
    // A player past the first run, whom the game greets with the menu.
    testsupport::SaveFirstRunCompleted(saves_);
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::storage::SetDataFolder(saves_);
    platform::Preferences::ResetDevice();
    platform::Resources::Clear();
    qv::app::RegisterGameComponents(platform::ComponentRegistry::Templates());
  }
  void TearDown() override {
    platform::Resources::Clear();
    platform::Preferences::ResetDevice();
    platform::storage::SetDataFolder({});
    std::filesystem::remove_all(saves_);
  }
  std::filesystem::path saves_;
};

TEST_F(MenuToRun, ThePlayButtonOfWorldZeroSpendsARunsEnergyOrOpensTheEnergyPopup) {
  platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
  platform::StartEngineSystems(engine);
  qv::app::RegisterScenes(engine);
  engine.LoadScene(qv::app::kBootScene);
  auto stepUntil = [&](auto done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) engine.Frame();
    return done();
  };
  ASSERT_TRUE(stepUntil([&] { return engine.activeSceneName() == qv::app::kMainScene; }, 300));
  ASSERT_TRUE(stepUntil([] {
    qv::GameController* h = qv::GameController::gameController;
    return h && h->IsStarted() && Shown("UIRoot/MainMenu");
  }, 120));
  qv::GameController* hub = qv::GameController::gameController;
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
  // The camera finds its stops one frame after the map is set up.
  for (int i = 0; i < 5; ++i) engine.Frame();
  map->worldSelectCamera->MoveToWorld(0);
  ASSERT_TRUE(stepUntil([] { return Shown(kPlay0); }, 120));
  EXPECT_FALSE(Shown("UIRoot/MainMenu/EnergyPopup"));

  // Too little energy: the popup opens, nothing is spent, no run starts.
  const int cost = energy->settings.costPerRun;
  energy->CurrentEnergy(cost - 1);
  ASSERT_TRUE(platform::EventSystem::ClickByName(kPlay0));
  engine.Frame();
  EXPECT_TRUE(Shown("UIRoot/MainMenu/EnergyPopup"));
  EXPECT_EQ(energy->CurrentEnergy(), cost - 1);
  for (int i = 0; i < 60; ++i) engine.Frame();
  EXPECT_EQ(runsStarted, 0);
  ASSERT_TRUE(platform::EventSystem::ClickByName("UIRoot/MainMenu/EnergyPopup/Panel/Close"));
  ASSERT_TRUE(stepUntil([] { return !Shown("UIRoot/MainMenu/EnergyPopup"); }, 120));

  // Enough energy: the tap fades in, pays one run and starts it.
  energy->CurrentEnergy(20);
  ASSERT_TRUE(stepUntil([] { return Shown(kPlay0); }, 60));
  ASSERT_TRUE(platform::EventSystem::ClickByName(kPlay0));
  // A second tap during the fade starts no second run.
  engine.Frame();
  platform::EventSystem::ClickByName(kPlay0);
  ASSERT_TRUE(stepUntil([&] { return runsStarted > 0; }, 120));
  for (int i = 0; i < 60; ++i) engine.Frame();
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
  ASSERT_TRUE(stepUntil([] { return Shown("UIRoot/MainMenu"); }, 240));
  EXPECT_TRUE(map->IsShown());
  engine.SendApplicationQuit();
}

}  // namespace
