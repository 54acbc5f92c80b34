#pragma once
// The tuning the drops read: health packs and whether chests can be taken
// by touch, plus the authored drop records no drop step reads.
#include <vector>

#include "player/EnemyType.h"
#include "items/EquipableItemData.h"
#include "platform/random/Random.h"
#include "toolkit/MinMaxInt.h"

namespace qv {

struct HealthPackSettings {
  float healPercentage = 0.2f;        // of the hero's maximum health
  float healthPackDropChance = 0.05f;  // 0 to 1
  float healthPackFlyDelay = 0.8f;     // seconds before a pack flies to the hero
  float healthPackFlySpeed = 12;       // units per second
  bool CanDropHealthPack() const { return platform::Random::Range(0.0f, 1.0f) <= healthPackDropChance; }
  template <class V>
  void Fields(V& v) {
    v("healPercentage", healPercentage);
    v("healthPackDropChance", healthPackDropChance);
    v("healthPackFlyDelay", healthPackFlyDelay);
    v("healthPackFlySpeed", healthPackFlySpeed);
  }
};

struct DroppableItemGameSettings {
  bool canPickUp = true;
  template <class V>
  void Fields(V& v) {
    v("canPickUp", canPickUp);
  }
};

struct DropSettings {
  EnemyType enemyType = EnemyType::None;
  float dropChance = 0;
  MinMaxInt rollCount{1, 5};
  template <class V>
  void Fields(V& v) {
    v("enemyType", enemyType);
    v("dropChance", dropChance);
    v("rollCount", rollCount);
  }
};

struct DropItemSlots {
  int Chance = 0;
  ItemSlotType Slot = ItemSlotType::INVALID;
  template <class V>
  void Fields(V& v) {
    v("Chance", Chance);
    v("Slot", Slot);
  }
};

struct DropItemSettings {
  int Chance = 0;
  ItemRarity Rarity = ItemRarity::INVALID;
  int totalWeight = 0;
  std::vector<DropItemSlots> Slots;
  template <class V>
  void Fields(V& v) {
    v("Chance", Chance);
    v("Rarity", Rarity);
    v("totalWeight", totalWeight);
    v("Slots", Slots);
  }
};

struct DroppableItem {
  ItemRarity itemRarity = ItemRarity::INVALID;
  ItemSlotType itemSlot = ItemSlotType::INVALID;
  DroppableItem() = default;
  DroppableItem(ItemRarity r, ItemSlotType s) : itemRarity(r), itemSlot(s) {}
};

}  // namespace qv
