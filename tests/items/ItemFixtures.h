/*
 * Builds a working item system for each test on top of the hub fixture. SetUp writes tables with a
 * single outcome per draw and then calls Build, which creates the controllers, connects them and
 * initializes them. Tests reach them through the protected pointers and may change the settings or
 * the level fields afterwards. SaveAll followed by Build plays a restart, and the pointers then
 * refer to the new components.
 */
#pragma once
// A hub with an in-memory save store, the settings root, two worlds, and the
// item controller with its five parts; small authored tables the tests
// change as they need.
#include <memory>
#include <vector>

#include "items/EquipmentController.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/LootboxController.h"
#include "items/PendingLoot.h"
#include "items/RecycleController.h"
#include "platform/random/Random.h"
#include "progression/ProgressionFixtures.h"

namespace itemtest {

using qv::ItemPtr;
using qv::ItemRarity;
using qv::ItemSlotType;

// Each call makes a new object, so two calls with equal arguments give two different items.
// Visual, stats and upgrade keep their unset values.
inline ItemPtr MakeItem(ItemSlotType slot, ItemRarity rarity = ItemRarity::Common, int level = 1, int score = 10) {
  auto item = std::make_shared<qv::EquipableItemData>();
  item->slot = slot;
  item->rarity = rarity;
  item->levelReq = level;
  item->itemScore = score;
  item->name = "Item";
  return item;
}

class ItemTest : public progressiontest::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    // A fixed seed makes the random draws of a test repeat from run to run.
    platform::Random::InitState(1234);
    AddWorlds(2);
    world_->Initialize(hub_);
    qv::ItemSettings& s = settings_->itemSettings;
    s.itemDropSettings = {{}};
    s.itemDropSettings[0].droptableType = qv::ItemDroptableType::Default;
    // One level row with deviation 0 and one Common row leave nothing to chance: a drawn item is
    // Common and has the player's level.
    s.itemDropSettings[0].itemLevelChances = {{0, 1}};
    s.itemDropSettings[0].rarityChances = {{ItemRarity::Common, 1}};
    s.statSettings = {{qv::ItemStatCatagory::Health, qv::ItemStatType::Flat, "", 2, 5}};
    s.statsPerRarity = {{ItemRarity::Common, qv::MinMaxInt(1, 1)}};
    // A range from 1 to 1 takes the random spread out of the item score.
    s.deviateItemScore = qv::MinMaxFloat(1, 1);
    Build();
  }

  // Makes the item controller and its parts (again: a restart from the store).
  void Build() {
    platform::GameObject* object = scene().CreateGameObject("Items");
    items_ = object->AddComponent<qv::ItemController>();
    inventory_ = object->AddComponent<qv::InventoryController>();
    pending_ = object->AddComponent<qv::PendingLoot>();
    equipment_ = object->AddComponent<qv::EquipmentController>();
    recycle_ = object->AddComponent<qv::RecycleController>();
    lootboxes_ = object->AddComponent<qv::LootboxController>();
    // The parts and links are set before Initialize, which is handed nothing but the hub.
    items_->inventory.Reset(inventory_);
    items_->pendingLoot.Reset(pending_);
    items_->equipment.Reset(equipment_);
    items_->recycle.Reset(recycle_);
    items_->lootboxes.Reset(lootboxes_);
    // The lambdas read the fixture's fields when called, so a test can change playerLevel_ or
    // levelCap_ without building again.
    items_->links.PlayerLevel = [this] { return playerLevel_; };
    items_->links.HardLevelCap = [this] { return levelCap_; };
    hub_->itemController.Set(items_);
    items_->Initialize(hub_);
  }

  void SaveAll() {
    for (qv::PersistedGameBehaviourBase* p : std::initializer_list<qv::PersistedGameBehaviourBase*>{
             inventory_, pending_, equipment_, recycle_, lootboxes_})
      p->SaveData();
  }

  // Adds one whole batch, so a count beyond the free room adds nothing. A failed ASSERT here
  // leaves Fill but not the calling test.
  void Fill(ItemSlotType slot, int count) {
    std::vector<ItemPtr> batch;
    for (int i = 0; i < count; ++i) batch.push_back(MakeItem(slot));
    ASSERT_TRUE(inventory_->AddItems(batch));
  }

  int playerLevel_ = 5;
  int levelCap_ = 40;
  qv::ItemController* items_ = nullptr;
  qv::InventoryController* inventory_ = nullptr;
  qv::PendingLoot* pending_ = nullptr;
  qv::EquipmentController* equipment_ = nullptr;
  qv::RecycleController* recycle_ = nullptr;
  qv::LootboxController* lootboxes_ = nullptr;
};

}  // namespace itemtest
