#pragma once
// The one item worn in each of the four slots, kept in the save-game store.
// Equipped stats are folded into the permanent upgrades, equipped upgrades
// are granted at every run start; each change is announced.
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "core/SerializableDictionary.h"
#include "items/EquipableItemData.h"
#include "items/EquipmentSettings.h"

namespace qv {

struct EquipmentData {
  static constexpr std::string_view kXmlName = "EquipmentData";
  // Walk order: Body, Head, Gun, Feet; an empty slot holds no item.
  SerializableDictionary<ItemSlotType, ItemPtr> equipment;
  // The four slots, empty; a stored record fills in the ones it lacks.
  void EnsureSlots() {
    for (ItemSlotType slot : {ItemSlotType::Body, ItemSlotType::Head, ItemSlotType::Gun, ItemSlotType::Feet})
      if (!equipment.ContainsKey(slot)) equipment.Add(slot, nullptr);
  }
  static EquipmentData Fresh() {
    EquipmentData data;
    data.EnsureSlots();
    return data;
  }
  template <class V>
  void Fields(V& v) {
    v("equipment", equipment);
  }
};

class EquipmentController : public PersistedGameBehaviour<EquipmentData> {
  PLATFORM_COMPONENT(EquipmentController)

 public:
  static constexpr const char* persistedFieldName = "EquipmentSave";

  EquipmentEvent OnEquip;
  EquipmentEvent OnUnEquip;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  SerializableDictionary<ItemSlotType, ItemPtr>& Equipment() { return State().equipment; }
  void Equipment(SerializableDictionary<ItemSlotType, ItemPtr> value);
  int AmountOfSlotsFilled();
  int GetEquipedAmount() { return AmountOfSlotsFilled(); }
  int CurrentLevel() const;
  bool CanEquip(const ItemPtr& item);
  void Equip(const ItemPtr& item);
  void RemoveEquipment(ItemSlotType slot);
  ItemPtr GetEquipped(ItemSlotType slot);
  int GetRarityItemScore(ItemRarity rarity);
  int GetTotalItemScore();
  float GetEquipedItemStats(ItemStatCatagory category, ItemStatType type,
                            const EquipableItemData* equipmentOverride = nullptr);
  std::vector<UpgradeType> GetEquipedItemUpgrades();

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;
  void InitializeData() override;
};

}  // namespace qv
