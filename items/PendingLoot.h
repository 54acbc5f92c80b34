#pragma once
// Items that were given while their slot type's inventory list was full,
// kept in the save-game store under "PendingLoot" until room is made.
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "items/EquipableItemData.h"

namespace qv {

struct PendingLootState {
  static constexpr std::string_view kXmlName = "PendingLootState";
  std::vector<ItemPtr> items;
  template <class V>
  void Fields(V& v) {
    v("items", items);
  }
};

class PendingLoot : public PersistedGameBehaviour<PendingLootState> {
  PLATFORM_COMPONENT(PendingLoot)

 public:
  static constexpr const char* persistedFieldName = "PendingLoot";
  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  const std::vector<ItemPtr>& Items() { return State().items; }
  void Add(const ItemPtr& item) {
    State().items.push_back(item);
    SetDirty();
  }
  bool Contains(const ItemPtr& item) {
    for (const ItemPtr& p : State().items)
      if (p == item) return true;
    return false;
  }
  // Takes out the items `take` accepts, in order.
  template <class F>
  std::vector<ItemPtr> TakeWhere(F take) {
    std::vector<ItemPtr> taken, kept;
    for (ItemPtr& p : State().items) {
      if (!p) continue;  // a damaged entry holds no item
      (take(*p) ? taken : kept).push_back(std::move(p));
    }
    const bool changed = kept.size() != State().items.size();
    State().items = std::move(kept);
    if (changed) SetDirty();
    return taken;
  }

  template <class V>
  void Fields(V&) {}
};

}  // namespace qv
