// The whole game in this process: starting a run from the map reports
// "run_started", and the outbox line of that report carries what product
// analytics and Firebase passed on, tagged with each destination, and
// nothing for attribution, which the report is not meant for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameController.h"
#include "progression/RunStart.h"
#include "run/RunController.h"
#include "support/GameBoot.h"
#include "support/Outbox.h"

namespace {

using AnalyticsDestinationsPlay = testsupport::GameTest;

TEST_F(AnalyticsDestinationsPlay, ARunStartedFromTheMapReachesEachDestinationItIsMeantFor) {
  qv::GameController* hub = LaunchToHub(6 * 60);
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(hub->runController && qv::StartRunWithEnergy(*hub));
  ASSERT_TRUE(StepUntil([&] { return hub->runController->CurrentRun() != nullptr; }, 60));
  Step(30);
  Quit();

  const std::vector<nlohmann::json> started =
      testsupport::OutboxEvents(testsupport::ReadOutbox(saves()), "run_started");
  ASSERT_FALSE(started.empty());
  const nlohmann::json& line = started.back();  // the run the map started
  SCOPED_TRACE(line.dump());
  ASSERT_TRUE(line.contains("sent"));
  const nlohmann::json& sent = line["sent"];
  ASSERT_TRUE(sent.contains("Amplitude")) << "the content's key turns product analytics on";
  EXPECT_EQ(sent["Amplitude"]["event"], "run_started");
  ASSERT_TRUE(sent.contains("FireBase")) << "the start-up initialised Firebase before the run";
  EXPECT_EQ(sent["FireBase"]["event"], "run_started");
  EXPECT_FALSE(sent.contains("AppsFlyer"));
  // Firebase takes every value as text, in the report's order.
  ASSERT_TRUE(line["parameters"].is_array() && !line["parameters"].empty());
  const nlohmann::json& first = line["parameters"][0];
  ASSERT_TRUE(sent["FireBase"].contains("parameters"));
  EXPECT_EQ(sent["FireBase"]["parameters"][0][0], first[0]);
  EXPECT_TRUE(sent["FireBase"]["parameters"][0][1].is_string());
  EXPECT_EQ(sent["Amplitude"]["parameters"][first[0].get<std::string>()], first[1]) << "typed as reported";
}

}  // namespace
