#pragma once
// The boxes the player owns per kind and, per kind, the contents of the
// next box to open: rolled once, stored, and kept until claimed, so closing
// the game never rerolls a box. A claimed box is removed only once all of
// its items are held (in the inventory or pending).
#include <string>
#include <string_view>

#include "core/PersistedGameBehaviour.h"
#include "core/SerializableDictionary.h"
#include "items/LootboxSettings.h"

namespace qv {

struct LootboxSaveData {
  static constexpr std::string_view kXmlName = "LootboxSaveData";
  SerializableDictionary<std::string, int> lootboxes;
  SerializableDictionary<std::string, LootboxDefinition> lastOpened;
  template <class V>
  void Fields(V& v) {
    v("lootboxes", lootboxes);
    v("lastOpened", lastOpened);
  }
};

class LootboxController : public PersistedGameBehaviour<LootboxSaveData> {
  PLATFORM_COMPONENT(LootboxController)

 public:
  static constexpr const char* persistedFieldName = "LootboxSave";

  LootboxSettings* settings = nullptr;
  LootboxTypeEvent OnLootboxAdded;
  LootboxTypeEvent OnLootboxRemoved;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  SerializableDictionary<std::string, int>& Lootboxes() { return State().lootboxes; }
  void Lootboxes(SerializableDictionary<std::string, int> value);
  SerializableDictionary<std::string, LootboxDefinition>& LastOpened() { return State().lastOpened; }
  void LastOpened(SerializableDictionary<std::string, LootboxDefinition> value);

  void AddLootbox(const std::string& id);
  void RemoveLootbox(const std::string& id);
  // Null for a kind the settings do not list (logged).
  std::optional<LootboxDefinition> GenerateLootbox(const std::string& id, int playerLevel, int lootboxLevel);
  std::optional<LootboxDefinition> GetFreshLootbox(const std::string& id);
  std::optional<LootboxDefinition> PopLootbox(LootboxType type);
  std::optional<LootboxDefinition> PopLootbox(const std::string& id);
  std::optional<LootboxDefinition> CreateAndPopupForId(const std::string& id, int lootboxLevel);
  std::optional<LootboxDefinition> CreateAndPopForType(LootboxType type, int lootboxLevel);
  int Count(const std::string& id);
  // Whether a box of that type waits to be opened (nothing is rolled).
  bool HasLootbox(LootboxType type);
  // A claimed box: removed (with its stored roll) once every item of it is
  // held; otherwise kept with its contents, to be claimed again.
  void Claimed(const LootboxDefinition& box);

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;
  // A count below 0 is no count play leaves (a kind whose last box goes is removed).
  bool RepairLoaded(LootboxSaveData& record) override;

 private:
  LootboxSettings* Settings();
};

}  // namespace qv
