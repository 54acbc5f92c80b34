#include <gtest/gtest.h>

#include "app/AppOptions.h"
#include "app/AutoplaySession.h"
#include "app/GameAssembly.h"
#include "platform/scene/Engine.h"
#include "support/GameBoot.h"

using qv::app::ParseCommandLine;

namespace {

TEST(CommandLine, ReadsEveryOption) {
  auto r = ParseCommandLine({"--headless", "--frames", "600", "--autoplay", "--runs", "3",
                             "--seed", "42", "--content", "c", "--save-dir", "s",
                             "--screenshot", "x.png", "--verbose", "--autoplay-cards", "Fury,BubbleShield",
                             "--debug-console"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_TRUE(r.options.verbose);
  EXPECT_TRUE(r.options.debugConsole);
  EXPECT_EQ(r.options.frames, 600);
  EXPECT_EQ(r.options.runs, 3);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.contentDir, "c");
  EXPECT_EQ(r.options.saveDir, "s");
  EXPECT_EQ(r.options.screenshot, "x.png");
  EXPECT_EQ(r.options.autoplayCards, (std::vector<std::string>{"Fury", "BubbleShield"}));
}

TEST(CommandLine, RejectsWhatItDoesNotKnow) {
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--frames"}, "needs a value"},
      {{"--frames", "--headless"}, "needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-5"}, "whole number"},
      {{"--runs", "0"}, "from 1"},
      {{"--seed", "99999999999"}, "4294967295"},
      {{"headless"}, "unknown option"},
      {{"--autoplay-cards", "Fury,Bogus"}, "not 'Bogus'"},
      {{"--autoplay-cards", "None"}, "not 'None'"},
      {{"--autoplay-cards", "Fury,"}, "not ''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    auto r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
  }
}

// The pilot takes a preferred kind when one is offered, the earlier in the
// list the better, and the first card otherwise.
TEST(CommandLine, ThePilotTakesThePreferredCardKindOnOffer) {
  qv::app::AutoplaySession session(1, 0, nullptr);
  EXPECT_EQ(session.ChooseCard({"Damage", "Fury", "DieHard"}), 0) << "no preference: the first card";
  session.PreferCards({"DieHard", "Fury"});
  struct Case {
    std::vector<std::string> offered;
    int card;
  } cases[] = {
      {{"Damage", "Fury", "DieHard"}, 2},
      {{"Fury", "Damage", "Heal"}, 0},
      {{"Damage", "Heal", "Fury"}, 2},
      {{"Damage", "Heal", "Bounce"}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(session.ChooseCard(c.offered), c.card) << ::testing::PrintToString(c.offered);
}

using Scenes = testsupport::GameTest;

TEST_F(Scenes, BootHandsOverToTheMainScene) {
  platform::Engine& engine = Launch();
  EXPECT_EQ(engine.activeSceneName(), qv::app::kBootScene);
  // The processes start one frame in; the main scene loads in the background
  // and activates once they have all finished.
  int frames = 0;
  while (engine.activeSceneName() != qv::app::kMainScene && frames < 30) {
    Step(1);
    ++frames;
  }
  EXPECT_EQ(engine.activeSceneName(), qv::app::kMainScene);
  EXPECT_GT(frames, 1);
}

}  // namespace
