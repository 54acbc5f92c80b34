// The upgrade-choice screen from its authored template: which cards show,
// when the reroll is offered and what it draws, one grant per choice, the
// pause menu's repeat count, and the pickup whose clear-away opens the
// gateway after the choice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/TweenAnimation.h"
#include "player/UpgradeController.h"
#include "player/UpgradeSettings.h"
#include "progression/ProgressionFixtures.h"
#include "run/Gateway.h"
#include "run/LevelController.h"
#include "run/WorldCollection.h"
#include "screens/InGameUI.h"
#include "screens/PanelOverlayUI.h"
#include "screens/UIController.h"
#include "screens/UpgradeArrow.h"
#include "screens/UpgradeSelection.h"
#include "screens/UpgradeUIController.h"
#include "services/ads/IAdController.h"

namespace {

using qv::UpgradeRarity;
using qv::UpgradeType;
constexpr auto C = UpgradeRarity::Common;
constexpr auto R = UpgradeRarity::Rare;
constexpr auto E = UpgradeRarity::Epic;
constexpr auto L = UpgradeRarity::Legendary;

// A rewarded video that is always there; the test says how it ends.
class FakeAds : public qv::IAdController {
  PLATFORM_COMPONENT(FakeAds)

 public:
  void PreloadAds(qv::AdType) override {}
  void HideBanners() override {}
  void ShowBanners() override {}
  bool IsVideoAvailable() override { return true; }
  void ShowVideo() override {}
  bool IsOfferWallAvailable() override { return false; }
  void ShowOfferWall() override {}
  bool IsIncentivizedAvailable() override { return true; }
  bool ShowIncentivized(qv::AdPlacement placement, std::function<void(bool)> callback,
                        std::function<void(bool)>) override {
    placements.push_back(placement);
    pending = std::move(callback);
    return true;
  }
  void TestSaveLoad() override {}
  void Finish(bool rewarded) {
    if (auto cb = std::exchange(pending, {})) cb(rewarded);
  }
  std::vector<qv::AdPlacement> placements;
  std::function<void(bool)> pending;
};

class UpgradeChoice : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    platform::content::SetRoot(GATERUN_SOURCE_DIR "/content");
    platform::Resources::SetRoot(GATERUN_SOURCE_DIR "/content/resources");
    platform::Resources::Clear();
    platform::Random::InitState(30);
    analytics_->Initialize(hub_);
    AddWorlds(1);
    world_->Initialize(hub_);
    AddRun();
    run_->CurrentRunCount(5);
    level_ = Add<qv::LevelController>("Level");
    hub_->levelController.Set(level_);
    settings_->upgradeGameSettings->upgradeRarityChance = {
        {C, 100, 0}, {R, 100, 0}, {E, 100, 0}, {L, 100, 0}};
    settings_->upgradeGameSettings->upgradeCollection.Reset(&defs_);
    upgrades_ = Add<qv::UpgradeController>("Upgrades");
    hub_->upgradeController.Set(upgrades_);
    upgrades_->Initialize(hub_);
    upgrades_->OnUpgradeAdded.AddListener([this](const qv::UpgradeSetting& u, bool) { granted_.push_back(u.title); });

    overlay_ = Add<qv::PanelOverlayUI>("Overlay");
    overlay_->isIncentivizedAvailable = [] { return true; };
    ui_ = Add<qv::UIController>("UIRoot");
    ui_->panelOverlayUI.Reset(overlay_);
    hub_->uiController.Set(ui_);
    platform::GameObject* blueprint = platform::Resources::LoadTemplate("Screens/UpgradeChoiceUI");
    ASSERT_NE(blueprint, nullptr);
    screen_ = scene().Instantiate(*blueprint)->GetComponent<qv::UpgradeUIController>();
    ASSERT_NE(screen_, nullptr);
    screen_->Initialize(hub_);
  }
  void TearDown() override {
    platform::Time::SetTimeScale(1);
    platform::Resources::Clear();
    platform::Resources::SetRoot({});
    platform::content::SetRoot({});
  }

  // The world offers exactly these cards (titles name type and rarity).
  void Offer(std::vector<UpgradeRarity> rarities) {
    defs_.upgrades.clear();
    offered_.upgrades.clear();
    int type = static_cast<int>(UpgradeType::Damage);
    for (UpgradeRarity r : rarities) {
      auto d = std::make_shared<qv::UpgradeSetting>();
      d->upgradeType = static_cast<UpgradeType>(type++);
      d->upgradeRarity = r;
      d->title = "Card " + std::to_string(type) + " " + std::string(platform::serial::EnumToName(r));
      defs_.upgrades.push_back(d);
      offered_.upgrades.push_back(d->upgradeType);
    }
    collection_->worlds[0].upgradeSettings.Reset(&offered_);
    upgrades_->ResetUpgrades();
  }
  void Open() {
    run_->Pause();
    screen_->Open();
    StepReal(1.0);
  }
  void StepReal(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) StepSeconds(0.05);
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const auto& u : screen_->ShownUpgrades()) titles.push_back(u->title);
    return titles;
  }
  qv::UpgradeSelection* Card(int i) { return screen_->activeUpgrades.at(static_cast<size_t>(i)).get(); }
  void Tap(int i) { Card(i)->UpgradeButton->onClick.Invoke(); }
  bool RerollShown() { return screen_->rerollBtnshown && screen_->rerollContainer->activeSelf(); }

  qv::UpgradeCollection defs_;
  qv::UpgradeSettings offered_;
  qv::LevelController* level_ = nullptr;
  qv::UpgradeController* upgrades_ = nullptr;
  qv::PanelOverlayUI* overlay_ = nullptr;
  qv::UIController* ui_ = nullptr;
  qv::UpgradeUIController* screen_ = nullptr;
  std::vector<std::string> granted_;
};

TEST_F(UpgradeChoice, TheRerollIsOfferedForWeakCardsOnceARunHasBeenPlayed) {
  struct Case {
    std::vector<UpgradeRarity> cards;
    int runsPlayed;
    int value;
    bool reroll;
  } cases[] = {
      {{E, E, C}, 1, 7, true},
      {{E, E, R}, 3, 8, true},
      {{L, E, C}, 1, 8, true},   // 4 + 3 + 1, still within the limit of 8
      {{L, E, R}, 1, 9, false},  // 4 + 3 + 2
      {{C, C, C}, 0, 3, false},  // never in the first run
      {{L, L}, 1, 8, true},      // an offer of two is worth its two cards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << ", runs " << c.runsPlayed);
    analytics_->TotalRunsPlayed(c.runsPlayed);
    Offer(c.cards);
    Open();
    ASSERT_TRUE(screen_->IsOpen());
    EXPECT_EQ(static_cast<int>(screen_->ShownUpgrades().size()), static_cast<int>(c.cards.size()));
    EXPECT_EQ(qv::UpgradeUIController::OfferValue(screen_->ShownUpgrades()), c.value);
    EXPECT_EQ(RerollShown(), c.reroll);
    for (int i = 0; i < qv::UpgradeUIController::kCards; ++i)
      EXPECT_EQ(Card(i)->gameObject()->activeSelf(), i < static_cast<int>(c.cards.size())) << "card " << i;
    Tap(0);
    StepReal(1.0);
    EXPECT_FALSE(screen_->IsOpen());
  }
}

TEST_F(UpgradeChoice, AShortOfferAfterAFullOneValuesOnlyTheCardsShown) {
  analytics_->TotalRunsPlayed(2);
  Offer({C, C, C});
  Open();
  Tap(2);
  StepReal(1.0);
  // Two legendaries are 8: a third, stale card counted with them would make 9.
  Offer({L, L});
  Open();
  EXPECT_EQ(Titles().size(), 2u);
  EXPECT_FALSE(Card(2)->gameObject()->activeSelf());
  EXPECT_TRUE(RerollShown());
}

TEST_F(UpgradeChoice, ReopeningBeforeAChoiceShowsTheSameCards) {
  Offer({C, C, C, R, R, E, L});
  Open();
  const std::vector<std::string> first = Titles();
  ASSERT_EQ(first.size(), 3u);
  screen_->Close();
  Open();
  EXPECT_EQ(Titles(), first);
  // The cards are drawn as what they show.
  EXPECT_EQ(Card(0)->titleText->text, first[0]);
  EXPECT_EQ(Card(0)->rarityText->text,
            std::string(platform::serial::EnumToName(Card(0)->GetSettings()->upgradeRarity)));
}

TEST_F(UpgradeChoice, ADoubleTapAddsTheUpgradeOnceAndTheRunGoesOnAfterTheClose) {
  Offer({C, R, E});
  Open();
  ASSERT_EQ(platform::Time::timeScale(), 0.0f);
  const std::string chosen = Titles()[1];
  Tap(1);
  Tap(1);
  Tap(0);
  EXPECT_EQ(granted_, std::vector<std::string>{chosen});
  EXPECT_TRUE(screen_->IsOpen()) << "the close waits for the chosen card's animation";
  StepReal(1.0);
  EXPECT_FALSE(screen_->IsOpen());
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  ASSERT_EQ(upgrades_->GetCurrentUpgrades().size(), 1u);
  EXPECT_EQ(upgrades_->GetCurrentUpgrades()[0]->title, chosen);
}

TEST_F(UpgradeChoice, AWatchedVideoRerollsToBetterCardsAndAnUnwatchedOneChangesNothing) {
  auto* ads = Add<FakeAds>("Ads");
  ads->Initialize(hub_);
  analytics_->TotalRunsPlayed(1);
  struct Case {
    bool watched;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watched ? "watched" : "not watched");
    // Three weak cards and enough strong ones to reach 7 + 2.
    Offer({E, E, C, L, L, L});
    upgrades_->rolledUpgrades = {defs_.upgrades[0], defs_.upgrades[1], defs_.upgrades[2]};
    Open();
    ASSERT_TRUE(RerollShown());
    const std::vector<std::string> before = Titles();
    screen_->adRerollBtn->onClick.Invoke();
    StepReal(0.2);
    ASSERT_EQ(ads->placements.back(), qv::AdPlacement::ReRollUpgrades);
    ads->Finish(c.watched);
    StepReal(2.0);
    if (c.watched) {
      EXPECT_GE(qv::UpgradeUIController::OfferValue(screen_->ShownUpgrades()), 9);
      EXPECT_FALSE(screen_->rerollBtnshown) << "one reroll per choice";
      EXPECT_EQ(upgrades_->CurrentAdsDoneThisRun(), 1);
    } else {
      EXPECT_EQ(Titles(), before);
      EXPECT_FALSE(screen_->adRerollBtn->interactable()) << "the button stays off for this choice";
    }
    Tap(0);
    StepReal(1.0);
    EXPECT_EQ(granted_.size(), c.watched ? 1u : 2u);
  }
}

TEST_F(UpgradeChoice, AnEmptyOfferClosesAtOnceAndLeavesTheRunGoing) {
  Offer({});
  run_->Pause();
  screen_->Open();
  EXPECT_FALSE(screen_->IsOpen());
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_TRUE(log_.Contains("No upgrade is on offer"));
}

TEST_F(UpgradeChoice, ThePauseIconOfAnUpgradeTakenAgainCountsFromTwo) {
  Offer({E});
  platform::GameObject* blueprint = platform::Resources::LoadTemplate("Screens/UpgradePauseIcon");
  ASSERT_NE(blueprint, nullptr);
  auto* icon = scene().Instantiate(*blueprint)->GetComponent<qv::UpgradePauseMenu>();
  ASSERT_NE(icon, nullptr);
  icon->Setup(defs_.upgrades[0]);
  platform::GameObject* badge = icon->levelText->transform()->parent()->gameObject();
  EXPECT_FALSE(badge->activeSelf()) << "a first pick shows no number";
  for (int r = 0; r < 4; ++r) EXPECT_EQ(icon->rarities[static_cast<size_t>(r)]->activeSelf(), r == 2);
  icon->LevelUp();
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_EQ(icon->levelText->text, "2");
  icon->LevelUp();
  EXPECT_EQ(icon->levelText->text, "3");
}

// The pickup on an upgrade floor: its end opens the gateway after the choice,
// whether its clear-away ends, is missing from the content, or never ends.
TEST_F(UpgradeChoice, TheGatewayOfAnUpgradeFloorOpensAfterTheChoice) {
  enum class ClearAway { Authored, Missing, Endless };
  for (ClearAway kind : {ClearAway::Authored, ClearAway::Missing, ClearAway::Endless}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Offer({R, E, L});
    auto* inGame = Add<qv::InGameUI>("InGameUI");
    inGame->upgradeUIController.Reset(screen_);
    ui_->inGameUI.Reset(inGame);

    auto* gateObject = scene().CreateGameObject("Gateway");
    gateObject->transform().SetPosition({0, 0, 20});
    auto* gate = gateObject->AddComponent<qv::Gateway>();
    platform::GameObject* exit = scene().CreateGameObject("LevelEnd", &gateObject->transform());
    gate->levelEnd.Reset(exit->AddComponent<qv::LevelEnd>());
    exit->SetActive(false);
    gate->Initialize(hub_);
    level_->currentGateway.Reset(gate);
    level_->links.HeroPosition = [] { return std::optional<platform::Vector3>(platform::Vector3{0, 0, 17}); };

    platform::GameObject* blueprint = platform::Resources::LoadTemplate("Floors/Common/UpgradeArrow");
    ASSERT_NE(blueprint, nullptr);
    // The floors make their pickup and initialise it.
    level_->upgradeArrowPrefab.Reset(blueprint);
    level_->upgradeArrow.Reset();
    level_->Initialize(hub_);
    ASSERT_TRUE(level_->upgradeArrow);
    platform::GameObject* copy = level_->upgradeArrow.get();
    auto* pickup = copy->GetComponent<qv::UpgradeArrow>();
    ASSERT_NE(pickup, nullptr);
    auto clear = platform::TweenAnimation::WithId(*copy, pickup->clearArrowAnimation);
    ASSERT_EQ(clear.size(), 1u);
    if (kind == ClearAway::Missing) clear[0]->id = "SomethingElse";
    if (kind == ClearAway::Endless) clear[0]->loops = -1;
    pickup->ShowUpgradeArrow(gate->transform()->position());
    Step(30);
    EXPECT_NEAR(copy->transform().position().z, 20 - pickup->distanceFromGate, 1e-3) << "landed before the gate";

    platform::GameObject* hero = scene().CreateGameObject("Hero");
    hero->SetLayer(qv::UpgradeArrow::kPlayerLayer);
    pickup->OnTriggerEnter(*hero->AddComponent<platform::BoxCollider>());
    StepReal(1.0);
    ASSERT_TRUE(screen_->IsOpen());
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    StepReal(2.0);
    EXPECT_FALSE(exit->activeSelf()) << "no gateway before the choice";

    const UpgradeRarity picked = Card(2)->GetSettings()->upgradeRarity;
    Tap(2);
    StepReal(4.0);
    EXPECT_FALSE(screen_->IsOpen());
    EXPECT_EQ(pickup->lastPickedRarity, picked);
    EXPECT_TRUE(exit->activeSelf()) << "the gateway opened";
    EXPECT_FALSE(pickup->arrow->activeSelf());
    EXPECT_FALSE(pickup->IsWaitingForChoice());
    scene().Destroy(copy);
    scene().Destroy(gateObject);
    scene().Destroy(inGame->gameObject());
    Step();
  }
  EXPECT_TRUE(log_.Contains("clear-away did not end"));
}

}  // namespace
