// The autoplay pilot out of energy on the main menu: the map's play tap
// opens the energy popup, the pilot watches the free videos one after the
// other as a player can (the popup stays open while its refill plays), and
// the run that follows moves: nothing the videos laid over the screen, and
// no pause they took, is left behind to swallow the finger on the stick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/AutoplaySession.h"
#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "screens/EnergyPopupUI.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "services/ads/IAdController.h"
#include "services/ads/LocalAdNetwork.h"
#include "support/GameBoot.h"

namespace {

class PilotEnergyVideo : public testsupport::GameTest {
 protected:
  void TearDown() override {
    session_.reset();
    GameTest::TearDown();
  }
  void PilotFrame() {
    platform::Input::NewFrame();
    session_->BeforeFrame();
    Frame();
    session_->AfterFrame(platform::Time::deltaTime());
  }
  std::optional<qv::app::AutoplaySession> session_;
};

TEST_F(PilotEnergyVideo, TwoVideosInARowThenARunThatMoves) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::EnergyController* energy = hub->energyController.Get();
  qv::IAdController* ads = qv::IAdController::Instance;
  ASSERT_TRUE(energy && ads);
  energy->CurrentEnergy(0);
  const unsigned watchedBefore = ads->GetCount(qv::AdType::Incentivized, qv::EventState::Completed);

  bool runStarted = false;
  unsigned watchedAtStart = 0;
  hub->runController.Get()->OnRunStarted.AddListener([&] {
    if (runStarted) return;
    runStarted = true;
    watchedAtStart = ads->GetCount(qv::AdType::Incentivized, qv::EventState::Completed);
  });
  session_.emplace(1, 11u, nullptr);
  // The pilot follows the menu's upgrade tutorial and visits the open tabs
  // before it goes to the map.
  for (int frame = 0; frame < 240 * 60 && !runStarted; ++frame) PilotFrame();
  ASSERT_TRUE(runStarted) << "no run after the energy popup";
  EXPECT_GE(watchedAtStart - watchedBefore, 2u) << "the pilot watched fewer than two videos in a row";

  EXPECT_EQ(ads->CurrentAd, qv::AdPlacement::INVALID);

  // The run moves: the hero leaves where it stood and the first floor is cleared.
  qv::LevelController* level = hub->levelController.Get();
  ASSERT_NE(level, nullptr);
  int floorsCleared = 0;
  level->OnLevelClear.AddListener([&](bool) { ++floorsCleared; });
  qv::PlayerInstance* hero = nullptr;
  for (int frame = 0; frame < 5 * 60 && !hero; ++frame) {
    PilotFrame();
    hero = hub->playerController.Get()->Player();
  }
  ASSERT_NE(hero, nullptr);
  const platform::Vector3 start = hero->transform()->position();
  float farthest = 0;
  for (int frame = 0; frame < 60 * 60 && floorsCleared == 0; ++frame) {
    PilotFrame();
    if (qv::PlayerInstance* now = hub->playerController.Get()->Player()) {
      const platform::Vector3 at = now->transform()->position();
      farthest = std::max(farthest, std::hypot(at.x - start.x, at.z - start.z));
    }
  }
  EXPECT_GT(farthest, 1.0f) << "the hero stood still";
  EXPECT_GE(floorsCleared, 1);
  // Whatever the videos took is given back: the game runs at full speed.
  EXPECT_FALSE(hub->IsPaused());
  EXPECT_TRUE(platform::Physics::autoSimulation());
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

// The popup's buttons are refreshed whenever the ad network reports a
// video: gems that came meanwhile light the buy button then.
TEST_F(PilotEnergyVideo, AVideoComingInRefreshesTheEnergyPopup) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::EnergyController* energy = hub->energyController.Get();
  qv::CurrencyController* wallets = hub->currencies.Get();
  qv::EnergyPopupUI* popup = hub->uiController.Get()->mainMenuUI->energyPopup.get();
  ASSERT_TRUE(energy && wallets && popup && popup->buyEnergyBtn);
  energy->CurrentEnergy(0);
  wallets->HardCurrency().Clear();
  ASSERT_TRUE(TapPlayOnWorldZero());
  ASSERT_TRUE(StepUntil([] { return testsupport::Shown("UIRoot/MainMenu/EnergyPopup/Panel/Video"); }, 120));
  EXPECT_FALSE(popup->buyEnergyBtn->interactable());

  ASSERT_TRUE(wallets->HardCurrency().AddHardCurrency(energy->settings->buyEnergyCost));
  Step(2);
  EXPECT_FALSE(popup->buyEnergyBtn->interactable()) << "nothing has refreshed the popup yet";
  const unsigned offers = qv::IAdController::Instance->GetCount(qv::AdType::Incentivized, qv::EventState::Offered);
  // The network's report, as its SDK raises it.
  qv::LocalAdNetwork::Agent().events.onRewardedVideoAvailabilityChangedEvent(true);
  Step(2);
  EXPECT_TRUE(popup->buyEnergyBtn->interactable());
  EXPECT_EQ(qv::IAdController::Instance->GetCount(qv::AdType::Incentivized, qv::EventState::Offered), offers + 1)
      << "the refreshed popup reports the video it offers";
}

}  // namespace
