// Each way a free-energy video can end, tapped as a player taps it from the
// energy popup: watched to its end, closed early on the video's own button,
// or never filled (the wait for a video runs out). Whichever it was, the
// game is handed back as it was: not paused, physics stepping, full speed,
// the sound back at its volume, and nothing of the ad left over the screen
// to swallow a finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "services/ads/IAdController.h"
#include "services/ads/LocalAdNetwork.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

constexpr const char* kVideoButton = "UIRoot/MainMenu/EnergyPopup/Panel/Video";
constexpr const char* kVideoScreen = "ServicesCanvas/LocalAdVideo/Screen";
// Layers an ad lays over the whole screen.
const std::vector<std::string> kCovers = {kVideoScreen, "ServicesCanvas/WaitForAd", "UIRoot/Overlay"};

bool UnderACover(platform::GameObject* hit) {
  for (platform::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    std::string path;
    for (platform::Transform* p = t; p; p = p->parent()) path = p->gameObject()->name() + (path.empty() ? "" : "/" + path);
    for (const std::string& cover : kCovers)
      if (path == cover) return true;
  }
  return false;
}

using AdOutcome = testsupport::GameTest;

TEST_F(AdOutcome, WatchedClosedEarlyOrNeverFilledEachVideoGivesTheGameBack) {
  ReturningPlayer();
  qv::GameController* hub = LaunchToMenu();
  ASSERT_NE(hub, nullptr);
  qv::EnergyController* energy = hub->energyController.Get();
  qv::IAdController* ads = qv::IAdController::Instance;
  ASSERT_TRUE(energy && ads);
  platform::AudioSystem* audio = platform::Engine::CurrentSystem<platform::AudioSystem>();

  enum class End { Watched, ClosedEarly, NeverFilled };
  struct Case {
    const char* name;
    End end;
    int energyGained;
  };
  const Case cases[] = {
      {"watched", End::Watched, energy->settings->costPerRun},
      {"closed early", End::ClosedEarly, 0},
      {"never filled", End::NeverFilled, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    energy->CurrentEnergy(0);
    ASSERT_TRUE(StepUntil([&] { return ads->IsIncentivizedAvailable(); }, 5 * 60)) << "no video filled";
    if (c.end == End::NeverFilled) {
      // The network reports its video gone, as its SDK does, and fills no other.
      qv::LocalAdNetwork::Agent().settings.fillRate = 0;
      qv::LocalAdNetwork::Agent().events.onRewardedVideoAvailabilityChangedEvent(false);
      Step(2);
      ASSERT_FALSE(ads->IsIncentivizedAvailable());
    }
    const float volume = audio ? audio->volume() : 1.0f;
    ASSERT_TRUE(TapPlayOnWorldZero());
    ASSERT_TRUE(TapWhenShown(kVideoButton, 120));
    if (c.end == End::ClosedEarly) {
      ASSERT_TRUE(TapWhenShown(std::string(kVideoScreen) + "/Close", 120));
    } else {
      const char* layer = c.end == End::Watched ? kVideoScreen : "UIRoot/Overlay";
      EXPECT_TRUE(StepUntil([&] { return Shown(layer); }, 120)) << layer << " never came up";
    }
    // Long enough for the video, the grace period, the refill, the wait's
    // time-out and its message.
    Step(12 * 60);
    EXPECT_FALSE(qv::LocalAdNetwork::Agent().VideoPlaying());
    EXPECT_EQ(energy->CurrentEnergy(), c.energyGained);
    EXPECT_FALSE(hub->IsPaused());
    EXPECT_TRUE(platform::Physics::autoSimulation());
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    if (audio) { EXPECT_EQ(audio->volume(), volume); }
    for (const std::string& cover : kCovers) EXPECT_FALSE(Shown(cover)) << cover;
    // A finger anywhere on the screen reaches the screens, not the ad.
    for (const platform::Vector2 at : {platform::Vector2{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.3f},
                                       platform::Vector2{platform::Screen::width() * 0.5f, platform::Screen::height() * 0.7f}}) {
      const auto hits = platform::EventSystem::RaycastAll(at);
      if (!hits.empty()) { EXPECT_FALSE(UnderACover(hits.front().gameObject)) << hits.front().gameObject->name(); }
    }
    // The popup, if still open, is left the way a player leaves it.
    platform::EventSystem::ClickByName("UIRoot/MainMenu/EnergyPopup/Panel/Close");
    Step(2 * 60);
  }
}

}  // namespace
