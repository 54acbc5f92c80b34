// What the main menu's counters receive flies in: the energy a refill or a
// video pays leaves its button as particles that reach the energy counter's
// icon, and the coin and gem counters send theirs from where a reward stood.
// Each particle that arrives is counted once, and nothing is credited twice.
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "player/ParticleAttractor.h"
#include "progression/CurrencyController.h"
#include "progression/EnergyController.h"
#include "progression/EnergySettings.h"
#include "screens/EnergyUICounter.h"
#include "screens/GenericUICounter.h"
#include "screens/MainMenuUI.h"
#include "screens/UIController.h"
#include "services/ads/IAdController.h"
#include "support/GameBoot.h"

namespace {

using testsupport::Shown;

constexpr const char* kPopup = "UIRoot/MainMenu/EnergyPopup";

class CounterParticles : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ReturningPlayer();
    hub_ = LaunchToMenu();
    ASSERT_NE(hub_, nullptr);
    menu_ = hub_->uiController.Get()->mainMenuUI.get();
    ASSERT_NE(menu_, nullptr);
  }
  // Counts the particles that reach an attractor's target from now on.
  int* Arrivals(qv::ParticleAttractorLinear* parts) {
    auto count = std::make_shared<int>(0);
    counts_.push_back(count);
    parts->OnAttractFinished.AddListener([count] { ++*count; });
    return count.get();
  }
  qv::GameController* hub_ = nullptr;
  qv::MainMenuUI* menu_ = nullptr;
  std::vector<std::shared_ptr<int>> counts_;
};

TEST_F(CounterParticles, ARefillOrAVideoSendsItsEnergyFromItsButtonToTheCounter) {
  qv::EnergyController* energy = hub_->energyController.Get();
  qv::CurrencyController* wallets = hub_->currencies.Get();
  qv::EnergyUICounter* counter = menu_->energyCounter.get();
  ASSERT_TRUE(energy && wallets && counter && counter->partsToIcon);
  qv::ParticleAttractorLinear* parts = counter->partsToIcon.get();
  ASSERT_TRUE(parts->target) << "the particles fly to the counter's icon";
  EXPECT_EQ(parts->target.get(), &counter->icon->transform());
  const int* arrived = Arrivals(parts);

  struct Case {
    const char* name;
    const char* button;
    int gained;
  } cases[] = {
      {"gems buy a refill", "UIRoot/MainMenu/EnergyPopup/Panel/Buy", energy->settings->buyEnergyAmount},
      {"a watched video", "UIRoot/MainMenu/EnergyPopup/Panel/Video", energy->settings->costPerRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    energy->CurrentEnergy(0);
    wallets->HardCurrency().Clear();
    wallets->HardCurrency().AddHardCurrency(energy->settings->buyEnergyCost);
    ASSERT_TRUE(StepUntil([] { return qv::IAdController::Instance->IsIncentivizedAvailable(); }, 5 * 60));
    const int before = *arrived;
    ASSERT_TRUE(TapPlayOnWorldZero());
    ASSERT_TRUE(TapWhenShown(c.button, 120));
    // The video, the delays before and after the flight, and the popup's close.
    ASSERT_TRUE(StepUntil([] { return !Shown(kPopup); }, 15 * 60)) << "the popup stayed open";
    Step(3 * 60);
    EXPECT_EQ(*arrived - before, c.gained) << "one particle per unit of energy reaches the icon";
    EXPECT_EQ(energy->CurrentEnergy(), c.gained) << "the flight credits nothing more";
    EXPECT_EQ(parts->emitCount, 0);
    EXPECT_FALSE(parts->isActive) << "the attractor rests once the last particle is in";
  }
}

TEST_F(CounterParticles, TheCoinAndGemCountersSendTheirParticlesToTheirIcons) {
  qv::CurrencyController* wallets = hub_->currencies.Get();
  qv::GenericUICounter* coins = menu_->coinCounter.get();
  qv::GenericUICounter* gems = menu_->gemCounter.get();
  ASSERT_TRUE(wallets && coins && gems && coins->partsToIcon && gems->partsToIcon);
  EXPECT_EQ(coins->partsToIcon->target.get(), &coins->icon->transform());
  EXPECT_EQ(gems->partsToIcon->target.get(), &gems->icon->transform());
  const int* coinArrivals = Arrivals(coins->partsToIcon.get());
  const int* gemArrivals = Arrivals(gems->partsToIcon.get());
  // From the middle of the screen, as a reward shown there sends them.
  platform::GameObject* from = platform::EventSystem::Find("UIRoot/MainMenu/WorldInfo");
  ASSERT_NE(from, nullptr);
  const platform::Vector3 at = from->transform().position();

  const qv::BigValue coinsBefore = wallets->SoftCurrency().Current();
  const int gemsBefore = wallets->HardCurrency().Current();
  coins->SpawnParticles(at, nullptr, nullptr, 7);
  gems->SpawnGemParticles(at, nullptr, nullptr, 5);
  Step(4 * 60);
  EXPECT_EQ(wallets->SoftCurrency().Current(), coinsBefore + qv::BigValue(7)) << "the coins are credited once";
  EXPECT_EQ(*coinArrivals, coins->particleAmount) << "coins send their fixed number of particles";
  EXPECT_EQ(*gemArrivals, 5) << "gems send one particle per gem";
  EXPECT_EQ(wallets->HardCurrency().Current(), gemsBefore) << "the gems' particles credit nothing";

  gems->SpawnGemBurstParticle(at, nullptr, nullptr, 8);
  Step(4 * 60);
  EXPECT_EQ(*gemArrivals, 5 + 8) << "a burst arrives whole too";
}

}  // namespace
