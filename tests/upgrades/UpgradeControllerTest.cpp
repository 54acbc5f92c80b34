// The upgrade controller's rolls, pity, rerolls, scripted and event cards,
// grants, and the roll tuning with its remote payload.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/random/Random.h"
#include "player/ProjectileController.h"
#include "player/UpgradeController.h"
#include "player/UpgradeGrants.h"
#include "player/UpgradeSettings.h"
#include "progression/ProgressionFixtures.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"
#include "run/WorldCollection.h"
#include "support/SceneFixture.h"

namespace {

using qv::UpgradeRarity;
using qv::UpgradeType;

std::shared_ptr<qv::UpgradeSetting> Def(UpgradeType type, UpgradeRarity rarity, bool oneTime = false) {
  auto d = std::make_shared<qv::UpgradeSetting>();
  d->upgradeType = type;
  d->upgradeRarity = rarity;
  d->oneTime = oneTime;
  d->title = std::string(platform::serial::EnumToName(type));
  return d;
}

class Upgrades : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    platform::Random::InitState(28);
    AddWorlds(1);
    world_->Initialize(hub_);
    AddRun();
    level_ = Add<qv::LevelController>("Level");
    hub_->levelController.Set(level_);
    auto& rows = settings_->upgradeGameSettings->upgradeRarityChance;
    rows = {{UpgradeRarity::Common, 100, 0}, {UpgradeRarity::Rare, 20, 10}, {UpgradeRarity::Epic, 10, 0},
            {UpgradeRarity::Legendary, 1, 0}};
    settings_->upgradeGameSettings->upgradeCollection.Reset(&defs_);
    Offer({{UpgradeType::Damage, UpgradeRarity::Common},
           {UpgradeType::Bounce, UpgradeRarity::Common},
           {UpgradeType::Knockback, UpgradeRarity::Common},
           {UpgradeType::Piercing, UpgradeRarity::Rare},
           {UpgradeType::Ricochet, UpgradeRarity::Rare},
           {UpgradeType::MultiShot, UpgradeRarity::Epic},
           {UpgradeType::InstaKill, UpgradeRarity::Legendary}});
    controller_ = Add<qv::UpgradeController>("Upgrades");
    hub_->upgradeController.Set(controller_);
    controller_->Initialize(hub_);
    run_->CurrentRunCount(5);
    controller_->ResetUpgrades();
  }

  // The collection and the world's list: these types, in order.
  void Offer(std::vector<std::pair<UpgradeType, UpgradeRarity>> defs) {
    defs_.upgrades.clear();
    offered_.upgrades.clear();
    for (auto [type, rarity] : defs) {
      defs_.upgrades.push_back(Def(type, rarity));
      offered_.upgrades.push_back(type);
    }
    collection_->worlds[0].upgradeSettings.Reset(&offered_);
  }
  int Fails(UpgradeRarity r) { return *controller_->TypeRollFails().Find(r); }
  void SetFails(UpgradeRarity r, int n) {
    auto fails = controller_->TypeRollFails();
    fails[r] = n;
    controller_->TypeRollFails(fails);
  }

  qv::UpgradeCollection defs_;
  qv::UpgradeSettings offered_;
  qv::LevelController* level_ = nullptr;
  qv::UpgradeController* controller_ = nullptr;
  testsupport::LogCapture log_;
};

TEST_F(Upgrades, PityRaisesTheWeightAndResetsWhenTheRarityIsShown) {
  // Rare: 20 + 3 x 10 = 50; a multiplier of 1.5 on 33 truncates to 49.
  SetFails(UpgradeRarity::Rare, 3);
  EXPECT_EQ(controller_->GetWeightOfUpgradeRarity(UpgradeRarity::Rare), 50);
  settings_->upgradeGameSettings->upgradeRarityChance[0].weight = 33;
  controller_->SetMultipliers({{UpgradeRarity::Common, 1.5f}});
  EXPECT_EQ(controller_->GetWeightOfUpgradeRarity(UpgradeRarity::Common), 49);
  controller_->ResetMultipliers();

  // Only commons can be drawn: Rare counts on, and so does a rarity with no candidates.
  Offer({{UpgradeType::Damage, UpgradeRarity::Common}, {UpgradeType::Bounce, UpgradeRarity::Common},
         {UpgradeType::Knockback, UpgradeRarity::Common}});
  controller_->ResetUpgrades();
  SetFails(UpgradeRarity::Legendary, 7);
  controller_->RollUpgrades(3);
  EXPECT_EQ(Fails(UpgradeRarity::Rare), 4);
  EXPECT_EQ(Fails(UpgradeRarity::Legendary), 8);
  EXPECT_EQ(Fails(UpgradeRarity::Common), 0);

  Offer({{UpgradeType::Piercing, UpgradeRarity::Rare}, {UpgradeType::Ricochet, UpgradeRarity::Rare},
         {UpgradeType::Damage, UpgradeRarity::Common}});
  controller_->ResetUpgrades();
  controller_->RollUpgrades(3);
  EXPECT_EQ(Fails(UpgradeRarity::Rare), 0);
  EXPECT_EQ(Fails(UpgradeRarity::Common), 0);
  EXPECT_EQ(Fails(UpgradeRarity::Epic), 2);
}

TEST_F(Upgrades, TheCurrentWorldsPoolAndTheUnlockedWorldsUpgrades) {
  defs_.upgrades.push_back(Def(UpgradeType::HealthBoost, UpgradeRarity::Common));
  qv::UpgradeSettings second, third;
  second.upgrades = {UpgradeType::Piercing, UpgradeType::Thorns, UpgradeType::HealthBoost};  // Thorns has no definition
  third.upgrades = {UpgradeType::MultiShot};
  offered_.upgrades = {UpgradeType::Damage, UpgradeType::Bounce};
  collection_->worlds.resize(3);
  collection_->worlds[1].upgradeSettings.Reset(&second);
  collection_->worlds[2].upgradeSettings.Reset(&third);
  auto types = [](const std::vector<qv::UpgradePtr>& list) {
    std::vector<UpgradeType> out;
    for (const auto& u : list) out.push_back(u->upgradeType);
    return out;
  };
  struct Case {
    int current, unlocked;
    std::vector<UpgradeType> inWorld, unlockedList;
  } cases[] = {
      {0, 0, {UpgradeType::Damage, UpgradeType::Bounce}, {UpgradeType::Damage, UpgradeType::Bounce}},
      {1, 1, {UpgradeType::Piercing, UpgradeType::HealthBoost},
       {UpgradeType::Damage, UpgradeType::Bounce, UpgradeType::Piercing, UpgradeType::HealthBoost}},
      {0, 7,  // past the collection: every world, in world order
       {UpgradeType::Damage, UpgradeType::Bounce},
       {UpgradeType::Damage, UpgradeType::Bounce, UpgradeType::Piercing, UpgradeType::HealthBoost,
        UpgradeType::MultiShot}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    world_->UnlockedWorld(c.unlocked);
    world_->CurrentWorld(c.current);
    EXPECT_EQ(types(world_->GetUpgradesInCurrentWorld()), c.inWorld);
    EXPECT_EQ(types(world_->GetUnlockedUpgrades()), c.unlockedList);
    // A run started in the world draws its cards from that world's list.
    run_->OnRunStart.Invoke();
    EXPECT_EQ(types(controller_->availableUpgrades), c.inWorld);
  }
  EXPECT_TRUE(log_.Contains("which has no definition"));
}

TEST_F(Upgrades, PityCountersSurviveARestartOfTheController) {
  SetFails(UpgradeRarity::Epic, 6);
  controller_->SaveData();
  auto* again = Add<qv::UpgradeController>("Again");
  again->Initialize(hub_);
  EXPECT_EQ(*again->TypeRollFails().Find(UpgradeRarity::Epic), 6);
  EXPECT_EQ(*again->TypeRollFails().Find(UpgradeRarity::Legendary), 0);
}

TEST_F(Upgrades, ARollNeverRepeatsAndTheSameCardsShowUntilAGrant) {
  for (int i = 0; i < 200; ++i) {
    auto cards = controller_->GetUpgrades(3, true);
    ASSERT_EQ(cards.size(), 3u);
    std::set<const qv::UpgradeSetting*> distinct;
    for (auto& c : cards) distinct.insert(c.get());
    EXPECT_EQ(distinct.size(), 3u);
  }
  auto shown = controller_->GetUpgrades(3, false);
  EXPECT_EQ(controller_->GetUpgrades(3, false), shown);
  controller_->AddUpgradeToRun(shown[0], true, true);
  EXPECT_TRUE(controller_->rolledUpgrades.empty());
}

TEST_F(Upgrades, EventCardsMayRepeatAndRerollsDrawFromTheWorldPool) {
  controller_->SetEventUpgrades(std::vector<UpgradeType>{UpgradeType::InstaKill});
  auto cards = controller_->GetUpgrades(3, false);
  ASSERT_EQ(cards.size(), 3u);
  for (auto& c : cards) EXPECT_EQ(c->upgradeType, UpgradeType::InstaKill);
  const auto reroll = controller_->RerollUpgrades(3, 0);
  ASSERT_EQ(reroll.size(), 3u);
  std::set<const qv::UpgradeSetting*> distinct;
  for (auto& c : reroll) distinct.insert(c.get());
  EXPECT_EQ(distinct.size(), 3u);  // the event's one card could not give three distinct
  controller_->SetEventUpgrades(std::nullopt);
  EXPECT_FALSE(controller_->eventUpgrades);
  EXPECT_TRUE(controller_->HasUpgrade(UpgradeType::Bounce));
  EXPECT_FALSE(controller_->HasUpgrade(UpgradeType::Thorns));
  EXPECT_EQ(controller_->GetAllAvailableUpgrades().size(), 7u);
}

TEST_F(Upgrades, RerollsSwapTowardTheMinimumValueAndGiveUpAfterTheAttempts) {
  // Three commons already reach 3: no swap attempt draws anything.
  auto low = controller_->RerollUpgrades(3, 3);
  EXPECT_EQ(low.size(), 3u);
  EXPECT_GE(qv::GetTotalValue({low[0].get(), low[1].get(), low[2].get()}), 3);

  // Value 12 cannot be reached from three commons and a rare: the attempts
  // end with the rare swapped in and the cards as they then are.
  Offer({{UpgradeType::Damage, UpgradeRarity::Common}, {UpgradeType::Bounce, UpgradeRarity::Common},
         {UpgradeType::Knockback, UpgradeRarity::Common}, {UpgradeType::Piercing, UpgradeRarity::Rare}});
  controller_->ResetUpgrades();
  settings_->upgradeGameSettings->upgradeRarityChance[1].weight = 0;  // never in the first draw...
  SetFails(UpgradeRarity::Rare, 0);
  auto high = controller_->RerollUpgrades(3, 12);
  ASSERT_EQ(high.size(), 3u);
  EXPECT_EQ(qv::GetTotalValue({high[0].get(), high[1].get(), high[2].get()}), 1 + 1 + 1);
  settings_->upgradeGameSettings->upgradeRarityChance[1].weight = 100;  // ...now often in the swaps
  high = controller_->RerollUpgrades(3, 12);
  ASSERT_EQ(high.size(), 3u);
  EXPECT_EQ(qv::GetTotalValue({high[0].get(), high[1].get(), high[2].get()}), 1 + 1 + 2);
  EXPECT_EQ(controller_->rolledUpgrades, high);

  // The least value a paid reroll asks: shown + 2, at most 4 per card.
  EXPECT_EQ(controller_->RerollMinValue(high), 6);
  const std::vector<qv::UpgradePtr> best(3, qv::UpgradePtr(Def(UpgradeType::InstaKill, UpgradeRarity::Legendary)));
  EXPECT_EQ(controller_->RerollMinValue(best), 12);
}

TEST_F(Upgrades, TheFirstRunShowsItsScriptThenRolls) {
  run_->CurrentRunCount(1);
  settings_->FTUESettings->firstTimeUpgrades = {
      {{UpgradeType::Damage, UpgradeType::Bounce, UpgradeType::Knockback}},
      {{UpgradeType::MultiShot, UpgradeType::Thorns}},                    // one short, one without a definition
      {{UpgradeType::Damage, UpgradeType::Bounce, UpgradeType::Knockback, UpgradeType::Piercing}}};  // one too many
  struct Case {
    int floor;
    size_t cards;
    UpgradeType first;
  } cases[] = {{1, 3, UpgradeType::Damage}, {2, 1, UpgradeType::MultiShot}, {3, 3, UpgradeType::Damage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    level_->currentLevel = c.floor;
    const auto failsBefore = Fails(UpgradeRarity::Common);
    auto cards = controller_->GetUpgrades(3, false);
    ASSERT_EQ(cards.size(), c.cards);
    EXPECT_EQ(cards[0]->upgradeType, c.first);
    for (auto& card : cards) EXPECT_TRUE(card);
    EXPECT_EQ(Fails(UpgradeRarity::Common), failsBefore);  // no roll
  }
  EXPECT_TRUE(log_.Contains("scripts 2 cards, not 3"));
  EXPECT_TRUE(log_.Contains("scripts 4 cards, not 3"));
  // Beyond the script: a normal roll, which moves the counters.
  level_->currentLevel = 4;
  SetFails(UpgradeRarity::Legendary, 0);
  auto rolled = controller_->GetUpgrades(3, false);
  EXPECT_EQ(rolled.size(), 3u);
  EXPECT_EQ(controller_->rolledUpgrades, rolled);
}

TEST_F(Upgrades, AShortPoolAndZeroWeightsGiveFewerCardsNeverAnEmptyOne) {
  defs_.upgrades.push_back(Def(UpgradeType::Heal, UpgradeRarity::Common));
  offered_.upgrades = {UpgradeType::Damage, UpgradeType::Thorns, UpgradeType::InstaKill};  // Thorns has no definition
  controller_->ResetUpgrades();
  EXPECT_EQ(controller_->availableUpgrades.size(), 2u);
  EXPECT_TRUE(log_.Contains("has no definition"));
  auto cards = controller_->GetUpgrades(3, true);
  EXPECT_EQ(cards.size(), 2u);
  EXPECT_TRUE(log_.Contains("fewer cards are offered"));

  // Legendary without a row: weight 0 (logged), so only the Damage card can come.
  auto& rows = settings_->upgradeGameSettings->upgradeRarityChance;
  rows.pop_back();
  cards = controller_->GetUpgrades(3, true);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0]->upgradeType, UpgradeType::Damage);
  EXPECT_TRUE(log_.Contains("There is no chance set for rarity:Legendary please ad a chance"));
  EXPECT_TRUE(log_.Contains("No upgrade left with a weight above 0"));
  // A reroll of that pool never overruns either.
  EXPECT_EQ(controller_->RerollUpgrades(3, 12).size(), 1u);
}

TEST_F(Upgrades, OneTimeUpgradesLeaveTheRunAndReturnAtTheNextRunStart) {
  defs_.upgrades[5]->oneTime = true;  // MultiShot
  controller_->ResetUpgrades();
  controller_->AddUpgradeToRun(controller_->TypeToUpgrade(UpgradeType::MultiShot), true, true);
  EXPECT_FALSE(controller_->GetAllAvailableUpgrades().empty());
  for (UpgradeType t : controller_->GetAllAvailableUpgrades()) EXPECT_NE(t, UpgradeType::MultiShot);
  EXPECT_EQ(controller_->GetCurrentUpgrades().size(), 1u);
  run_->OnRunStart.Invoke();
  EXPECT_EQ(controller_->GetAllAvailableUpgrades().size(), 7u);
  EXPECT_TRUE(controller_->GetCurrentUpgrades().empty());
}

TEST_F(Upgrades, EquipmentUpgradesAreGrantedSilentlyAndLevelUpWithALaterCard) {
  auto damage = std::make_shared<qv::DamageModifier>();
  damage->damageIncreasePerLevel = 10;
  defs_.upgrades[0]->damageModifiers = {damage};
  auto* fire = Add<qv::ProjectileController>("Fire");
  std::vector<std::pair<UpgradeType, bool>> grants;
  controller_->OnUpgradeAdded.AddListener([&](const qv::UpgradeSetting& u, bool silent) {
    grants.emplace_back(u.upgradeType, silent);
    qv::ApplyShotUpgrade(*fire, u);
  });
  controller_->links.GetEquipedItemUpgrades = [] {
    return std::vector<UpgradeType>{UpgradeType::Damage, UpgradeType::Thorns};
  };
  controller_->rolledUpgrades = {defs_.upgrades[1]};
  run_->OnRunStarted.Invoke();
  EXPECT_TRUE(controller_->rolledUpgrades.empty());
  controller_->AddUpgradeToRun(controller_->TypeToUpgrade(UpgradeType::Damage), true, false);
  ASSERT_EQ(grants.size(), 2u);
  EXPECT_TRUE(grants[0].second);
  EXPECT_FALSE(grants[1].second);
  ASSERT_NE(fire->GetModifier("DamageModifier"), nullptr);
  EXPECT_EQ(fire->GetModifier("DamageModifier")->Level(), 2);
  EXPECT_TRUE(log_.Contains("An equipped item grants the upgrade 2001"));
  controller_->RemoveUpgrade(UpgradeType::Damage);
  EXPECT_EQ(controller_->GetCurrentUpgrades().size(), 1u);
}

TEST_F(Upgrades, ResetMultipliersInstallsANewTableAndLeavesTheCallersAlone) {
  const std::map<UpgradeRarity, float> mine{{UpgradeRarity::Rare, 3}};
  controller_->SetMultipliers(mine);
  EXPECT_EQ(controller_->GetWeightOfUpgradeRarity(UpgradeRarity::Rare), 60);
  controller_->ResetMultipliers();
  EXPECT_EQ(mine.at(UpgradeRarity::Rare), 3);
  EXPECT_EQ(controller_->rarityMultipliers.size(), 4u);
  for (auto [r, m] : controller_->rarityMultipliers) EXPECT_EQ(m, 1);
}

TEST_F(Upgrades, ShotUpgradesSlowShotsAndOverdriveReachTheFirePipeline) {
  auto* fire = Add<qv::ProjectileController>("Fire");
  auto slow = Def(UpgradeType::SlowProjectiles, UpgradeRarity::Rare);
  qv::ApplyShotUpgrade(*fire, *slow);
  qv::ApplyShotUpgrade(*fire, *slow);
  EXPECT_FLOAT_EQ(fire->enemyTimeScale, 0.7f);
  auto od = Def(UpgradeType::Overdrive, UpgradeRarity::Epic);
  od->overdriveSettings.duration = 4;
  qv::ApplyShotUpgrade(*fire, *od);
  ASSERT_TRUE(fire->overdriveSettings);
  EXPECT_EQ(fire->overdriveSettings->duration, 4);
  auto empty = Def(UpgradeType::Bounce, UpgradeRarity::Common);
  qv::ApplyShotUpgrade(*fire, *empty);
  EXPECT_TRUE(log_.Contains("carries no modifier"));
  EXPECT_TRUE(fire->modifiers.empty());
}

TEST_F(Upgrades, LiveEventMutatorsActThroughTheHub) {
  hub_->links.upgradeEventTarget = [this]() -> qv::IUpgradeEventTarget* { return controller_; };
  qv::UpgradeRarityMutator rarity;
  rarity.rarityMultipliers = std::vector<qv::RarityWeightMultiplier>{
      {UpgradeRarity::Common, 0}, {UpgradeRarity::Rare, 0}, {UpgradeRarity::Epic, 0}, {UpgradeRarity::Legendary, 2}};
  rarity.EnableMutator();
  EXPECT_EQ(controller_->GetWeightOfUpgradeRarity(UpgradeRarity::Legendary), 2);
  auto cards = controller_->GetUpgrades(3, true);
  ASSERT_EQ(cards.size(), 1u);  // only the legendary weighs anything
  EXPECT_EQ(cards[0]->upgradeType, UpgradeType::InstaKill);
  rarity.DisableMutator();
  EXPECT_EQ(controller_->GetWeightOfUpgradeRarity(UpgradeRarity::Legendary), 1);
  // The controller's reset filled its own table, not the event's: the event comes back whole.
  rarity.EnableMutator();
  EXPECT_EQ(controller_->GetWeightOfUpgradeRarity(UpgradeRarity::Legendary), 2);
  EXPECT_EQ(controller_->GetWeightOfUpgradeRarity(UpgradeRarity::Common), 0);
  rarity.DisableMutator();

  qv::UpgradeLimitMutator limit;
  limit.randomUpgrades = {UpgradeType::Bounce, UpgradeType::Thorns};  // Thorns has no definition
  limit.EnableMutator();
  ASSERT_TRUE(controller_->eventUpgrades);
  for (auto& card : controller_->GetUpgrades(3, false)) EXPECT_EQ(card->upgradeType, UpgradeType::Bounce);
  limit.DisableMutator();
  EXPECT_FALSE(controller_->eventUpgrades);
  EXPECT_EQ(controller_->GetUpgrades(3, true).size(), 3u);
}

// ---- definitions and roll tuning ----------------------------------------------

TEST(UpgradeSettings, KindsAndModifierJoinOrder) {
  qv::UpgradeSetting d;
  for (auto [type, projectile, hit] : {std::tuple{1000, false, false}, {1001, true, false}, {1999, true, false},
                                       {2000, false, false}, {2001, false, true}, {17, false, false}}) {
    d.upgradeType = static_cast<UpgradeType>(type);
    EXPECT_EQ(d.IsProjectile(), projectile) << type;
    EXPECT_EQ(d.IsPlayerHit(), hit) << type;
  }
  EXPECT_EQ(d.ModifierOf(), nullptr);
  d.iceShotModifiers = {std::make_shared<qv::IceShotModifier>()};
  d.bounceModifiers = {std::make_shared<qv::BounceModifier>()};
  EXPECT_EQ(d.ModifierOf()->modifierId(), "BounceModifier");
  EXPECT_EQ(d.GetModifiers().size(), 2u);
}

TEST(UpgradeSettings, RemotePayloadsApplyTheirRowsOrAreRejected) {
  struct Case {
    const char* text;
    int reroll;
    int common, rare, epic, legendary;
    const char* log;
  } cases[] = {
      {R"({"rerollScoreIncrease": 3, "upgradeDrops": [{"rarity": 1, "weight": 7, "weightIncPerFail": 1}, {"rarity": 3, "weight": 9, "weightIncPerFail": 2}]})",
       3, 100, 7, 10, 9, nullptr},
      {R"({"rerollScoreIncrease": 4})", 4, 100, 20, 10, 1, nullptr},
      {R"({"rerollScoreIncrease": -1, "upgradeDrops": [{"rarity": 0, "weight": 5, "weightIncPerFail": 0}]})",
       2, 100, 20, 10, 1, nullptr},
      {R"({"rerollScoreIncrease": 1, "upgradeDrops": [{"rarity": 0, "weight": 1, "weightIncPerFail": 0}, {"rarity": 0, "weight": 2, "weightIncPerFail": 0}]})",
       1, 2, 20, 10, 1, nullptr},
      {R"({"rerollScoreIncrease": 1, "upgradeDrops": [{"rarity":0,"weight":1,"weightIncPerFail":0},{"rarity":1,"weight":1,"weightIncPerFail":0},{"rarity":2,"weight":1,"weightIncPerFail":0},{"rarity":3,"weight":1,"weightIncPerFail":0},{"rarity":3,"weight":1,"weightIncPerFail":0}]})",
       2, 100, 20, 10, 1, "[Firebase] There are more upgrade drop remote entries than that there are types."},
      {R"({"rerollScoreIncrease": 1, "upgradeDrops": [{"rarity": 2, "weight": -1, "weightIncPerFail": 0}]})", 2, 100,
       20, 10, 1, "[Firebase] upgrade drop remote settings contains negative numbers."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::LogCapture log;
    progressiontest::FakeRemote remote;
    remote.texts["upgrade_drop_config"] = c.text;
    qv::UpgradeGameSettings settings;
    settings.upgradeRarityChance = {{UpgradeRarity::Common, 100, 0}, {UpgradeRarity::Rare, 20, 10},
                                    {UpgradeRarity::Epic, 10, 0}, {UpgradeRarity::Legendary, 1, 0}};
    qv::UpgradeRemoteConfigSettings holder;
    holder.SetNewDataFlag(remote);
    settings.HandleUpgradeDropRemoteConfig(&holder, remote.get());
    EXPECT_EQ(settings.rerollScoreIncrease, c.reroll);
    EXPECT_EQ(settings.GetWeightData(UpgradeRarity::Common)->weight, c.common);
    EXPECT_EQ(settings.GetWeightData(UpgradeRarity::Rare)->weight, c.rare);
    EXPECT_EQ(settings.GetWeightData(UpgradeRarity::Epic)->weight, c.epic);
    EXPECT_EQ(settings.GetWeightData(UpgradeRarity::Legendary)->weight, c.legendary);
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log));
      EXPECT_TRUE(log.Contains("[Remote Config] Using default settings for upgrade_drop_config."));
    }
  }
}

TEST(UpgradeSettings, DuplicateRowsAreReportedAndTheLastWins) {
  testsupport::LogCapture log;
  qv::UpgradeGameSettings settings;
  settings.upgradeRarityChance = {{UpgradeRarity::Rare, 20, 10}, {UpgradeRarity::Rare, 30, 5}};
  EXPECT_FALSE(settings.CheckRows());
  EXPECT_TRUE(log.Contains("The rarity Rare has more than one weight row"));
  EXPECT_EQ(settings.GetWeightData(UpgradeRarity::Rare)->weight, 30);
  qv::UpgradeDropRemoteConfig payload;
  payload.rerollScoreIncrease = 2;
  payload.upgradeDrops = {{UpgradeRarity::Rare, 1, 1}};
  settings.Apply(payload);
  EXPECT_EQ(settings.GetWeightData(UpgradeRarity::Rare)->weight, 1);
  EXPECT_EQ(settings.upgradeRarityChance[0].weight, 20);
}

TEST(UpgradeSettings, TitlesTriggersAndTotalValue) {
  qv::UpgradeSetting a, b;
  a.title = "Bounce";
  b.title = "Damage";
  b.upgradeRarity = UpgradeRarity::Legendary;
  std::vector<const qv::UpgradeSetting*> list{&a, &b};
  EXPECT_EQ(qv::UpgradeGameSettings::GetUpgradeOfWorld("Damage", &list), &b);
  EXPECT_EQ(qv::UpgradeGameSettings::GetUpgradeOfWorld("damage", &list), nullptr);
  EXPECT_EQ(qv::UpgradeGameSettings::GetUpgradeOfWorld("", &list), nullptr);
  EXPECT_EQ(qv::UpgradeGameSettings::GetUpgradeOfWorld("Damage", nullptr), nullptr);
  EXPECT_EQ(qv::GetTotalValue(list), 1 + 4);
  qv::UpgradeTriggerSettings triggers;
  triggers.upgradeTriggerSettings = {{3, qv::ShowTrigger::LevelStart}, {5, qv::ShowTrigger::LevelComplete}};
  EXPECT_TRUE(triggers.ShouldTriggerOnLevelStart(3));
  EXPECT_FALSE(triggers.ShouldTriggerOnLevelClear(3));
  EXPECT_TRUE(triggers.ShouldTriggerOnLevelClear(5));
}

}  // namespace
