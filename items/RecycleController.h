#pragma once
// Recycling: each recycled item leaves the inventory and adds its score to
// the progress toward a free lootbox; a claim keeps the surplus and sets a
// new target that grows with the player's level.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "items/EquipableItemData.h"

namespace qv {

struct RecycleProgress {
  static constexpr std::string_view kXmlName = "RecycleProgress";
  int currentTarget = 0;  // 0: not set yet
  int currentAmount = 0;
  RecycleProgress() = default;
  RecycleProgress(int target, int amount) : currentTarget(target), currentAmount(amount) {}
  float GetNormalized() const {
    return currentTarget == 0 ? 0.0f : static_cast<float>(currentAmount) / static_cast<float>(currentTarget);
  }
  template <class V>
  void Fields(V& v) {
    v("currentTarget", currentTarget);
    v("currentAmount", currentAmount);
  }
};

struct RecycleState {
  static constexpr std::string_view kXmlName = "RecycleState";
  std::shared_ptr<RecycleProgress> progress;
  template <class V>
  void Fields(V& v) {
    v("progress", progress);
  }
};

class RecycleController : public PersistedGameBehaviour<RecycleState> {
  PLATFORM_COMPONENT(RecycleController)

 public:
  static constexpr const char* persistedFieldName = "RecycleControllerState";

  std::function<void()> onRecycleClaimed;
  std::function<void()> onRecycleAvailable;
  std::function<void(const RecycleProgress&)> onProgressUpdate;

  std::string PersistedFieldName() const override { return persistedFieldName; }
  void TestSaveLoad() override {}

  // False (nothing scored) when the item is not in the inventory.
  bool RecycleItem(const ItemPtr& item);
  void RecycleItems(const std::vector<ItemPtr>& items);
  void CheckProgress();
  bool ClaimRecycle();
  void GetNewTarget();
  RecycleProgress& GetProgress();
  void SetTutorialTarget();
  RecycleProgress* Progress() { return State().progress.get(); }
  void Progress(std::shared_ptr<RecycleProgress> value);

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override { LoadData(); }
};

}  // namespace qv
