// The whole game in this process, headless on fixed frames: a rewarded
// video for free energy pays after the local network's video and the
// refill delay, and the analytics outbox holds what the run reported.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
#include "progression/EnergyController.h"
#include "progression/RunStart.h"
#include "run/RunController.h"
#include "services/ads/IAdController.h"
#include "services/ads/LocalAdNetwork.h"

namespace {

namespace fs = std::filesystem;

TEST(LiveServices, AFreeEnergyVideoPaysAndTheOutboxHoldsTheRunsReports) {
  const fs::path saves = fs::path(testing::TempDir()) / ("gaterun-live-" + std::to_string(getpid()));
  fs::remove_all(saves);
  setenv("TZ", "XYZ-4", 1);  // outside the consent window: no popup to answer
  tzset();
  platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
  platform::storage::SetDataFolder(saves);
  platform::Preferences::ResetDevice();
  platform::Resources::Clear();
  qv::LocalAdNetwork::ResetForTesting();
  qv::app::RegisterGameComponents(platform::ComponentRegistry::Templates());
  {
    platform::Engine engine(platform::EngineConfig{1.0 / 60.0, nullptr, 0.02f});
    platform::StartEngineSystems(engine);
    qv::app::RegisterScenes(engine);
    engine.LoadScene(qv::app::kBootScene);
    auto frames = [&](int n, auto until) {
      for (int i = 0; i < n && !until(); ++i) engine.Frame();
      return until();
    };
    qv::GameController* hub = nullptr;
    ASSERT_TRUE(frames(6 * 60, [&] {
      hub = qv::BaseGameController::gameController;
      return hub && hub->IsStarted();
    })) << "the main scene did not start";
    // The map's play button.
    ASSERT_TRUE(hub->runController && qv::StartRunWithEnergy(*hub));
    ASSERT_TRUE(frames(60, [&] { return hub->runController->CurrentRun() != nullptr; }));
    qv::EnergyController* energy = hub->energyController.Get();
    qv::IAdController* ads = qv::IAdController::Instance;
    ASSERT_TRUE(energy && ads);
    ASSERT_TRUE(frames(3 * 60, [&] { return ads->IsIncentivizedAvailable(); }))
        << "the local network never filled a video";

    const int before = energy->CurrentEnergy();
    std::vector<int> granted;
    energy->TryShowEnergyAd([&](int amount) { granted.push_back(amount); });
    EXPECT_TRUE(hub->IsPaused()) << "the game waits while the video plays";
    EXPECT_TRUE(qv::LocalAdNetwork::Agent().VideoPlaying());
    ASSERT_TRUE(frames(10 * 60, [&] { return !granted.empty(); }));
    EXPECT_EQ(granted, (std::vector<int>{energy->settings.costPerRun}));
    EXPECT_FALSE(hub->IsPaused());
    ASSERT_TRUE(frames(3 * 60, [&] { return energy->CurrentEnergy() != before; }));
    EXPECT_EQ(energy->CurrentEnergy(), before + energy->settings.costPerRun);

    // The player leaves the run from the pause menu.
    hub->runController->CancelRun();
    engine.Frame();
    engine.SendApplicationQuit();
  }
  std::ifstream in(saves / "analytics-outbox.jsonl");
  std::vector<std::string> names;
  nlohmann::json runEnd;
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line);
    names.push_back(entry.value("name", entry.value("kind", "")));
    if (names.back() == "run_end") runEnd = entry;
  }
  auto position = [&](const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(position("consent"), 0);
  EXPECT_GE(position("run_started"), 0);
  EXPECT_GT(position("rv_started"), position("run_started"));
  EXPECT_GT(position("rv_completed"), position("rv_started"));
  EXPECT_GT(position("rv_count"), position("rv_completed"));
  EXPECT_GT(position("current_energy"), 0);
  EXPECT_GT(position("total_runs_played"), position("rv_count"));
  EXPECT_GT(position("run_end"), position("total_runs_played"));
  ASSERT_TRUE(runEnd.is_object());
  EXPECT_EQ(runEnd["parameters"][3], (nlohmann::json{"player_quit", true}));
  EXPECT_EQ(runEnd["parameters"][4], (nlohmann::json{"cause_of_death", "Player Quit"}));

  platform::Resources::Clear();
  platform::Preferences::ResetDevice();
  platform::storage::SetDataFolder({});
  platform::content::SetRoot({});
  qv::LocalAdNetwork::ResetForTesting();
  fs::remove_all(saves);
}

}  // namespace
