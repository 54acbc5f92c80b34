// The drops of a run: coin and gem pickups that pay exactly their amount,
// item chests from the world's table, the run's books, and what a restart
// from the store keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/ArtSettings.h"
#include "items/DropController.h"
#include "items/DropSettings.h"
#include "items/ItemFixtures.h"
#include "items/LootboxSettings.h"
#include "items/pickups/DroppedCurrency.h"
#include "items/pickups/DroppedHealthPack.h"
#include "items/pickups/DroppedItem.h"
#include "items/pickups/PickupRange.h"
#include "items/pickups/RewardArtSettings.h"
#include "platform/assets/Resources.h"
#include "platform/input/Input.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/GameObject.h"
#include "player/JoyStick.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "progression/CurrencyController.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"

namespace {

using namespace itemtest;

class Drops : public ItemTest {
 protected:
  void SetUp() override {
    ItemTest::SetUp();
    std::filesystem::create_directories(folder_ / "Items");
    // The game's own pickups: their particles are what pays.
    const std::filesystem::path items = std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources/Items";
    std::filesystem::copy_file(items / "CoinPickup.json", folder_ / "Items" / "Coin.json");
    std::filesystem::copy_file(items / "GemPickup.json", folder_ / "Items" / "Gem.json");
    std::ofstream(folder_ / "Items" / "BareCoin.json")
        << R"({"name": "BareCoin", "components": [{"type": "DroppedCurrency"}]})";
    art_ = hubObject_->AddComponent<qv::ArtSettings>();
    art_->rewards->droppedCurrency.droppedCurrencyPrefab = "Items/Coin";
    art_->rewards->droppedHardCurrency.droppedCurrencyPrefab = "Items/Gem";
    hub_->artSettings.Reset(art_);
    AddRun();
    level_ = Add<qv::LevelController>("Level");
    hub_->levelController.Set(level_);
    wallets_ = Add<qv::CurrencyController>("Wallets");
    hub_->currencies.Set(wallets_);
    wallets_->Initialize(hub_);
    drops_ = Add<qv::DropController>("Drops");
    level_->dropController.Reset(drops_);
    drops_->Initialize(hub_);
    // The world's table: one roll that always drops, for enemies and bosses.
    qv::DropTableSettings& table = collection_->worlds[0].dropTableSettings;
    table.dropRateForEnemies = table.dropRateForBoss = 1;
    world_->Initialize(hub_);
  }

  // A hero whose pickup range reaches over every burst at the origin; the
  // pickups made after this fly to it.
  void HeroInTheBursts() {
    platform::GameObject* hero = scene().CreateGameObject("Hero");
    hero->AddComponent<qv::PlayerInstance>();
    platform::GameObject* range = scene().CreateGameObject("PickupRange", &hero->transform());
    range->SetLayer(qv::kPickupLayer);
    auto* sphere = range->AddComponent<platform::SphereCollider>();
    sphere->SetRadius(50);
    sphere->SetIsTrigger(true);
    hero_.Reset(&hero->transform());
  }
  qv::DroppedCurrency* Coins(const qv::BigValue& amount, platform::Transform* parent = nullptr) {
    qv::DroppedCurrency* coins = art_->rewards->DropCurrencyReward(*hub_, {0, 0, 0}, amount, parent);
    if (coins && hero_) coins->Target(hero_.get());
    return coins;
  }
  void FirstRunDone() {
    hub_->links.ftueTutorialState = [] { return 1; };
  }
  qv::EnemyDrop Death(qv::EnemyType type, bool boss = false, double coins = 0) {
    qv::EnemyDrop d;
    d.type = type;
    d.isBoss = boss;
    d.droppedCurrency = coins;
    return d;
  }

  qv::ArtSettings* art_ = nullptr;
  qv::LevelController* level_ = nullptr;
  qv::CurrencyController* wallets_ = nullptr;
  qv::DropController* drops_ = nullptr;
  platform::Ref<platform::Transform> hero_;
};

TEST_F(Drops, CoinPickupsSplitIntoCappedParticlesAndPayInFull) {
  struct Case {
    double amount;
    int particles;
    double each;
  } cases[] = {{1, 1, 1}, {3, 3, 1}, {5, 2, 2}, {50, 7, 7}, {100, 10, 10}, {10000, 25, 400}, {0.5, 1, 0}};
  HeroInTheBursts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const qv::BigValue before = drops_->CurrentRunCurrency();
    qv::DroppedCurrency* coins = Coins(c.amount);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->ParticleCount(), c.particles);
    EXPECT_EQ(coins->AliveParticles(), c.particles) << "the attractor plays one particle each";
    EXPECT_DOUBLE_EQ(coins->particleValue.ToDouble(), c.each);
    std::vector<double> paid;
    coins->onHitPlayer.AddListener([&](const qv::BigValue& v) { paid.push_back(v.ToDouble()); });
    Step();  // the hero stands in the burst: every particle arrives in one frame
    // (the run total is a big number: mantissa and exponent, exact to rounding)
    EXPECT_NEAR((drops_->CurrentRunCurrency() - before).ToDouble(), c.amount, 1e-6);
    const bool remainder = c.particles * c.each < c.amount;
    EXPECT_EQ(static_cast<int>(paid.size()), c.particles + (remainder ? 1 : 0));
    Step();
    EXPECT_TRUE(scene().FindObjectsOfType<qv::DroppedCurrency>().empty()) << "paid, it goes";
  }
  // A template without particles pays at once, and says so.
  art_->rewards->droppedCurrency.droppedCurrencyPrefab = "Items/BareCoin";
  const qv::BigValue beforeBare = drops_->CurrentRunCurrency();
  ASSERT_NE(Coins(30), nullptr);
  EXPECT_NEAR((drops_->CurrentRunCurrency() - beforeBare).ToDouble(), 30, 1e-6);
  EXPECT_TRUE(log_.Contains("has no particles to play"));
  art_->rewards->droppedCurrency.droppedCurrencyPrefab = "Items/Coin";

  // Big sums stay big numbers.
  qv::DroppedCurrency* huge = Coins(qv::BigValue::Raw(5, 30));
  EXPECT_EQ(huge->ParticleCount(), 25);
  const qv::BigValue start = drops_->CurrentRunCurrency();
  Step();
  EXPECT_NEAR((drops_->CurrentRunCurrency() - start).ToDouble() / 5e30, 1.0, 1e-9);

  auto* gems = art_->rewards->DropHardCurrencyReward(*hub_, {0, 0, 0}, 4, nullptr);
  EXPECT_EQ(gems->ParticleCount(), 4);
  gems->Target(hero_.get());
  Step();
  EXPECT_EQ(drops_->CurrentRunHardCurrency(), 4);

}

TEST_F(Drops, FlyingCoinsPayTheirAmountOnceWhetherTheyArriveExpireOrAreDestroyed) {
  platform::GameObject* far = scene().CreateGameObject("FarAway");
  far->transform().SetPosition({1000, 0, 1000});
  platform::GameObject* floor = scene().CreateGameObject("Floor");
  drops_->OnRunStart();
  drops_->OnLevelStart();
  struct Case {
    const char* name;
    bool reachable;
    bool destroyMidFlight;
  } cases[] = {{"arrive", true, false}, {"expire in flight", false, false}, {"floor removed mid-flight", true, true}};
  HeroInTheBursts();
  hero_->SetPosition({0, 0, 60});  // its range reaches no burst until they fly
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qv::BigValue before = drops_->CurrentRunCurrency();
    platform::GameObject* parent = scene().CreateGameObject("Pile", &floor->transform());
    qv::DroppedCurrency* coins = Coins(100, &parent->transform());
    ASSERT_NE(coins, nullptr);
    drops_->expectedEndCurrency.AddValue(100);
    if (!c.reachable) coins->Target(&far->transform());
    Step(30);  // they fall and lie
    EXPECT_FALSE(coins->Flying());
    level_->OnLevelClear.Invoke(true);  // the magnet
    EXPECT_TRUE(coins->Flying());
    if (c.destroyMidFlight) {
      Step(20);  // on their way
      EXPECT_LT((drops_->CurrentRunCurrency() - before).ToDouble(), 100);
      scene().Destroy(parent);
    }
    Step(60 * 8);  // longer than a flight lasts
    EXPECT_TRUE(scene().FindObjectsOfType<qv::DroppedCurrency>().empty());
    if (!c.destroyMidFlight) { EXPECT_NEAR((drops_->CurrentRunCurrency() - before).ToDouble(), 100, 1e-6); }
    // Leaving the floor settles what never arrived, and nothing twice.
    drops_->OnLevelExit();
    EXPECT_NEAR((drops_->CurrentRunCurrency() - before).ToDouble(), 100, 1e-6);
    drops_->OnLevelStart();
    Step(10);
    EXPECT_NEAR((drops_->CurrentRunCurrency() - before).ToDouble(), 100, 1e-6);
  }
}

TEST_F(Drops, ChestsComeFromTheWorldsTableButNotFromTheTreasureEnemy) {
  FirstRunDone();
  drops_->OnRunStart();
  drops_->EnemyDied(Death(qv::EnemyType::TreasureEnemy));
  EXPECT_TRUE(drops_->curFloorLoot.empty());
  drops_->EnemyDied(Death(qv::EnemyType::Enemy));
  EXPECT_EQ(drops_->curFloorLoot.size(), 1u);
  // Bosses use the boss weights; a splitter part is a regular enemy.
  collection_->worlds[0].dropTableSettings->overrideRarityChances = {{ItemRarity::Legendary, 1}};
  drops_->EnemyDied(Death(qv::EnemyType::TitanBoss, true));
  EXPECT_EQ(drops_->curFloorLoot.back()->rarity, ItemRarity::Legendary);
  drops_->EnemyDied(Death(qv::EnemyType::SplitterVariant, true));
  EXPECT_EQ(drops_->curFloorLoot.back()->rarity, ItemRarity::Common);

  // Before the first run is completed only the guaranteed kind drops, one item of its rarity.
  hub_->links.ftueTutorialState = [] { return 0; };
  drops_->OnRunStart();
  settings_->FTUESettings->guaranteedEnemyType = qv::EnemyType::EnemyHeavy;
  settings_->FTUESettings->guaranteedItemRarity = ItemRarity::Epic;
  drops_->EnemyDied(Death(qv::EnemyType::Enemy));
  EXPECT_TRUE(drops_->CurrentRunLoot().empty());
  drops_->EnemyDied(Death(qv::EnemyType::EnemyHeavy));
  ASSERT_EQ(drops_->CurrentRunLoot().size(), 1u);
  EXPECT_EQ(drops_->CurrentRunLoot()[0]->rarity, ItemRarity::Epic);
}

TEST_F(Drops, AFloorsLootIsCreditedOnce) {
  FirstRunDone();
  drops_->OnRunStart();
  drops_->OnLevelStart();
  drops_->EnemyDied(Death(qv::EnemyType::Enemy));
  const ItemPtr touched = drops_->curFloorLoot[0];
  drops_->CollectLoot(touched, true);  // taken by touch before the clear
  drops_->EnemyDied(Death(qv::EnemyType::Enemy));
  drops_->OnLevelCleared(true);
  drops_->GetRemainingLootsOnFloor();
  drops_->GetRemainingLootsOnFloor();
  drops_->EnemyDied(Death(qv::EnemyType::Enemy));  // a late death after the clear
  EXPECT_EQ(drops_->CurrentRunLoot().size(), 3u);
  drops_->CollectLoot(drops_->curFloorLoot[0], false);  // a chest arriving by itself
  EXPECT_EQ(drops_->CurrentRunLoot().size(), 3u);
  drops_->OnLevelStart();
  EXPECT_TRUE(drops_->curFloorLoot.empty());
  EXPECT_EQ(drops_->CurrentRunLoot().size(), 3u);
}

TEST_F(Drops, RunEndsPayTheWalletsUnlessCancelledAndTheLastFloorsShortfallToo) {
  const int gemsBefore = wallets_->HardCurrency().Current();
  const double coinsBefore = wallets_->SoftCurrency().Current().ToDouble();
  drops_->OnRunStart();
  drops_->OnLevelStart();
  HeroInTheBursts();
  Coins(40);
  drops_->expectedEndCurrency.AddValue(140);  // 40 collected below, 100 still lying
  Step();
  EXPECT_DOUBLE_EQ(drops_->CurrentRunCurrency().ToDouble(), 40);
  drops_->HardCurrencyEarned(3);
  drops_->OnRunEnd(true);
  EXPECT_EQ(wallets_->HardCurrency().Current(), gemsBefore);
  EXPECT_DOUBLE_EQ(wallets_->SoftCurrency().Current().ToDouble(), coinsBefore);
  EXPECT_DOUBLE_EQ(drops_->CurrentRunCurrency().ToDouble(), 0);

  drops_->OnRunStart();
  drops_->OnLevelStart();
  drops_->CurrencyEarned(40);
  drops_->expectedEndCurrency.AddValue(140);
  drops_->HardCurrencyEarned(2);
  drops_->OnRunEnd(false);
  EXPECT_DOUBLE_EQ(wallets_->SoftCurrency().Current().ToDouble(), coinsBefore + 140);
  EXPECT_EQ(wallets_->HardCurrency().Current(), gemsBefore + 2);
  // Paid out and zeroed, the run's earnings are still there for its reports
  // until the next run starts.
  EXPECT_DOUBLE_EQ(drops_->CurrentRunCurrency().ToDouble(), 0);
  EXPECT_DOUBLE_EQ(drops_->RunCurrencyEarned().ToDouble(), 140);
  EXPECT_EQ(drops_->RunHardCurrencyEarned(), 2);
  drops_->OnRunStart();
  EXPECT_DOUBLE_EQ(drops_->RunCurrencyEarned().ToDouble(), 0);
  EXPECT_EQ(drops_->RunHardCurrencyEarned(), 0);
  drops_->CurrencyEarned(5);
  EXPECT_DOUBLE_EQ(drops_->RunCurrencyEarned().ToDouble(), 5) << "during a run: the count so far";
}

TEST_F(Drops, AfterARestartEveryItemIsInTheInventoryOrPendingAndNoneTwice) {
  FirstRunDone();
  Fill(ItemSlotType::Head, 499);
  // The run's loot, some of it for the full Head list.
  drops_->OnRunStart();
  drops_->OnLevelStart();
  for (int i = 0; i < 6; ++i) drops_->EnemyDied(Death(qv::EnemyType::Enemy));
  for (size_t i = 0; i < drops_->curFloorLoot.size(); ++i) {
    drops_->curFloorLoot[i]->slot = i % 2 ? ItemSlotType::Head : ItemSlotType::Feet;
    drops_->curFloorLoot[i]->name = "run" + std::to_string(i);
  }
  drops_->OnLevelCleared(true);
  drops_->GetRemainingLootsOnFloor();
  drops_->OnRunEnd(false);
  drops_->SendLootToInventory();
  // A lootbox of Head items, claimed on the opening screen.
  settings_->lootboxSettings->lootBoxes = {{}};
  settings_->lootboxSettings->lootBoxes[0].uniqueID = "SC_Box";
  settings_->lootboxSettings->lootBoxes[0].dropTableType = qv::ItemDroptableType::Default;
  settings_->lootboxSettings->lootBoxes[0].itemsToDrop = 3;
  lootboxes_->AddLootbox("SC_Box");
  auto box = lootboxes_->PopLootbox("SC_Box");
  for (size_t i = 0; i < box->loot.size(); ++i) {
    box->loot[i]->slot = ItemSlotType::Head;
    box->loot[i]->name = "box" + std::to_string(i);
  }
  items_->onClaimContents.Invoke(*box);
  EXPECT_EQ(lootboxes_->Count("SC_Box"), 0);

  SaveAll();
  Build();  // the game starts again from the same store
  std::multiset<std::string> names;
  for (auto& [slot, list] : inventory_->Items())
    for (const ItemPtr& item : list)
      if (item->name != "Item") names.insert(item->name);
  for (const ItemPtr& item : pending_->Items()) names.insert(item->name);
  const std::multiset<std::string> expected{"run0", "run1", "run2", "run3", "run4", "run5", "box0", "box1", "box2"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(inventory_->GetCountForSlot(ItemSlotType::Head), 500);
  EXPECT_EQ(inventory_->PendingCount(), 5);
  EXPECT_EQ(lootboxes_->Count("SC_Box"), 0);
  EXPECT_FALSE(lootboxes_->LastOpened().ContainsKey("SC_Box"));
}

}  // namespace

// ---- pickups taken by touch ------------------------------------------------------

// The real pickups and the real hero, steered on the keys: what lies on the
// floor is taken when the hero's pickup range touches it, so a hero walking
// through it with that range switched off takes nothing.
class PickupTouch : public Drops {
 protected:
  void SetUp() override {
    Drops::SetUp();
    platform::Resources::SetRoot(std::filesystem::path(GATERUN_SOURCE_DIR) / "content/resources");
    platform::Input::Reset();
    art_->rewards->droppedCurrency.droppedCurrencyPrefab = "Items/CoinPickup";
    art_->rewards->droppedHardCurrency.droppedCurrencyPrefab = "Items/GemPickup";
    art_->rewards->droppedHealthPack.droppedHealthPackPrefab = "Items/HealthPack";
    art_->rewards->droppableItemSettings.dropPrefab = "Items/ItemChest";
    settings_->droppableItemSettings->canPickUp = true;
    players_ = Add<qv::PlayerController>("Players");
    players_->prefab.Reset(platform::Resources::LoadTemplate("Player/Hero"));
    players_->joystick.Reset(Add<qv::JoyStick>("Stick"));
    players_->Initialize(static_cast<qv::GameController*>(nullptr));
    hub_->playerController.Set(players_);
    hero_ = players_->CreatePlayer({0, 0, 0});
    ASSERT_NE(hero_, nullptr);
    hero_->movementSpeed = 9.25f;
    platform::Transform* range = hero_->transform()->Find("PickupRange");
    ASSERT_NE(range, nullptr) << "the hero's template has no pickup range";
    range_ = range->gameObject()->GetComponent<platform::SphereCollider>();
    ASSERT_NE(range_, nullptr);
    drops_->OnRunStart();
    drops_->OnLevelStart();
  }
  void TearDown() override {
    platform::Input::Reset();
    Drops::TearDown();
  }
  // Walks the hero straight along z on the keys until it reaches `z`.
  void WalkTo(float z) {
    const platform::KeyCode key = z > HeroZ() ? platform::KeyCode::W : platform::KeyCode::S;
    const bool up = key == platform::KeyCode::W;
    for (int i = 0; i < 600 && (up ? HeroZ() < z : HeroZ() > z); ++i) {
      platform::Input::NewFrame();
      platform::Input::SetKey(key, true);
      Step();
    }
    platform::Input::NewFrame();
    platform::Input::SetKey(key, false);
    Step(5);
  }
  float HeroZ() const { return hero_->transform()->position().z; }

  qv::PlayerController* players_ = nullptr;
  qv::PlayerInstance* hero_ = nullptr;
  platform::SphereCollider* range_ = nullptr;
};

TEST_F(PickupTouch, WhatLiesOnTheFloorIsTakenThroughTheHerosPickupRange) {
  const platform::Vector3 spot{0, 0, 5};
  struct Case {
    const char* name;
    std::function<void()> drop;
    std::function<bool()> taken;
  };
  const auto item = std::make_shared<qv::EquipableItemData>();
  item->rarity = ItemRarity::Rare;
  const Case cases[] = {
      {"coins", [&] { art_->rewards->DropCurrencyReward(*hub_, spot, qv::BigValue(9), nullptr); },
       [&] { return drops_->CurrentRunCurrency().ToDouble() == 9; }},
      {"gems", [&] { art_->rewards->DropHardCurrencyReward(*hub_, spot, 3, nullptr); },
       [&] { return drops_->CurrentRunHardCurrency() == 3; }},
      {"chest",
       [&] {
         qv::DroppedItem* chest = art_->rewards->DropItemChest(*hub_, spot, nullptr);
         ASSERT_NE(chest, nullptr);
         chest->owner.Reset(drops_);
         chest->maxOutwardForce = 0;  // it comes down on the spot
         chest->SetUpDrop(item);
       },
       [&] { return drops_->CurrentRunLoot().size() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drops_->OnRunStart();
    drops_->OnLevelStart();
    hero_->transform()->SetPosition({0, 0, 0});
    if (hero_->body) hero_->body->SetPosition({0, 0, 0});
    c.drop();
    Step(90);  // it lands and comes to rest in front of the hero
    range_->SetEnabled(false);
    WalkTo(spot.z + 6);  // straight through it
    ASSERT_GT(HeroZ(), spot.z + 5) << "the hero did not walk through";
    EXPECT_FALSE(c.taken()) << "taken without a touch of the pickup range";
    range_->SetEnabled(true);
    WalkTo(spot.z);  // back into it
    EXPECT_TRUE(c.taken());
    EXPECT_TRUE(scene().FindObjectsOfType<qv::CurrencyPickup>().empty() &&
                scene().FindObjectsOfType<qv::DroppedItem>().empty())
        << "a taken pickup goes away";
  }
}

TEST_F(PickupTouch, AHealthPackHealsWhenItReachesTheHerosPickupRange) {
  hero_->SetHealth(50, 100);
  settings_->healthPackSettings->healPercentage = 0.3f;
  range_->SetEnabled(false);
  ASSERT_NE(art_->rewards->DropHealthPack(*hub_, {0, 0, 4}), nullptr);
  Step(60 * 4);  // it flies to the hero and stays on it
  EXPECT_EQ(hero_->CurrentHealth(), 50) << "healed without a touch of the pickup range";
  range_->SetEnabled(true);
  Step(3);
  EXPECT_EQ(hero_->CurrentHealth(), 80);
  EXPECT_TRUE(scene().FindObjectsOfType<qv::DroppedHealthPack>().empty());
}
