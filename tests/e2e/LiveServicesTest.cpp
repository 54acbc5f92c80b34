// The whole game in this process, headless on fixed frames: a rewarded
// video for free energy pays after the local network's video and the
// refill delay, and the analytics outbox holds what the run reported.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "progression/RunStart.h"
#include "run/RunController.h"
#include "services/ads/IAdController.h"
#include "services/ads/LocalAdNetwork.h"
#include "support/GameBoot.h"

namespace {

using LiveServices = testsupport::GameTest;

TEST_F(LiveServices, AFreeEnergyVideoPaysAndTheOutboxHoldsTheRunsReports) {
  qv::GameController* hub = LaunchToHub(6 * 60);
  ASSERT_NE(hub, nullptr);
  // The map's play button.
  ASSERT_TRUE(hub->runController && qv::StartRunWithEnergy(*hub));
  ASSERT_TRUE(StepUntil([&] { return hub->runController->CurrentRun() != nullptr; }, 60));
  qv::EnergyController* energy = hub->energyController.Get();
  qv::IAdController* ads = qv::IAdController::Instance;
  ASSERT_TRUE(energy && ads);
  ASSERT_TRUE(StepUntil([&] { return ads->IsIncentivizedAvailable(); }, 3 * 60))
      << "the local network never filled a video";

  const int before = energy->CurrentEnergy();
  std::vector<int> granted;
  energy->TryShowEnergyAd([&](int amount) { granted.push_back(amount); });
  EXPECT_TRUE(hub->IsPaused()) << "the game waits while the video plays";
  EXPECT_TRUE(qv::LocalAdNetwork::Agent().VideoPlaying());
  ASSERT_TRUE(StepUntil([&] { return !granted.empty(); }, 10 * 60));
  EXPECT_EQ(granted, (std::vector<int>{energy->settings->costPerRun}));
  EXPECT_FALSE(hub->IsPaused());
  ASSERT_TRUE(StepUntil([&] { return energy->CurrentEnergy() != before; }, 3 * 60));
  EXPECT_EQ(energy->CurrentEnergy(), before + energy->settings->costPerRun);

  // The player leaves the run from the pause menu.
  hub->runController->CancelRun();
  Step(1);
  Quit();
  std::ifstream in(saves() / "analytics-outbox.jsonl");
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
}

}  // namespace
