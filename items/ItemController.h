#pragma once
// The item feature's owner and its item factory: initialises the inventory
// (with its pending loot), the equipment, recycling and the lootboxes in
// that order, and rolls new items from the drop tables with its own
// generator, seeded from the game's seeded random at each start.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "items/EquipableItemData.h"
#include "items/ItemSettings.h"
#include "items/LootboxSettings.h"
#include "platform/random/RandomGenerator.h"
#include "platform/scene/Ref.h"

namespace qv {

class InventoryController;
class EquipmentController;
class RecycleController;
class LootboxController;
class PendingLoot;

class ItemController : public GameBehaviour {
  PLATFORM_COMPONENT(ItemController)

 public:
  platform::Ref<InventoryController> inventory;
  platform::Ref<EquipmentController> equipment;
  platform::Ref<RecycleController> recycle;
  platform::Ref<LootboxController> lootboxes;
  platform::Ref<qv::PendingLoot> pendingLoot;
  ItemSettings* settings = nullptr;
  std::shared_ptr<platform::RandomGenerator> itemRandom;

  // The shared lootbox opening screen's claim: raised with the claimed box;
  // the inventory, then the lootbox controller, then later listeners run.
  LootboxContentEvent onClaimContents;

  // What items ask of the player level and the upgrades; unset: level 1,
  // no cap, no upgrade unlocked.
  struct Links {
    std::function<int()> PlayerLevel;
    std::function<int()> HardLevelCap;
    std::function<std::vector<UpgradeType>()> UnlockedUpgrades;
    // Analytics' report of a claimed box; it hears the claim after the
    // inventory and the lootbox controller.
    std::function<void(const LootboxDefinition&)> LootboxOpened;
  } links;

  const ItemSettings* Settings() const { return settings; }
  int PlayerLevel() const { return links.PlayerLevel ? links.PlayerLevel() : 1; }

  ItemPtr CreateRandomItem(int playerLevel, ItemDroptableType droptableType, bool useCurrentWorldOnly,
                           int upgradeTier, const std::vector<RarityChance>* overrideChances = nullptr);
  ItemPtr CreateItem(ItemRarity rarity, int itemLevel, bool useCurrentWorldOnly);
  ItemPtr CreateItem(ItemSetType set, ItemSlotType slot, int itemLevel);
  void GiveItem(ItemSetType set, ItemSlotType slot, int itemLevel);
  void GiveItemSet(ItemSetType set, int itemLevel);
  UpgradeType GetRandomUpgrade(ItemRarity rarity);
  std::vector<EquipableItemData::ItemStat> GenerateStats(int itemScore, int maxStats);
  std::string CreateName(const std::string& baseName, std::optional<ItemStatCatagory> statCatagory,
                         std::optional<ItemStatType> statType, UpgradeType upgradeType, ItemRarity rarity);

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;

 private:
  int ClampLevel(int level) const;
  void Finish(EquipableItemData& item, const std::string& baseName);
};

}  // namespace qv
