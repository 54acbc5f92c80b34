#pragma once
// Turns enemy deaths into loot and keeps the run's books: a health pack by
// chance, a coin pickup on every death, item chests rolled from the world's
// drop table, gems from the treasure enemy; counts what the hero collected,
// what the floor is worth, the floor's items and the run's items. Run coins
// and gems reach the wallets when a run ends without being cancelled; the
// run's items go to the inventory when the results close.
#include <optional>
#include <vector>

#include "core/BigValue.h"
#include "core/GameBehaviour.h"
#include "core/ValueEvent.h"
#include "player/EnemyType.h"
#include "items/EquipableItemData.h"
#include "items/ItemSettings.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "toolkit/TypedEvents.h"

namespace platform {
class Transform;
}

namespace qv {

class DroppedCurrency;
class DroppedHardCurrency;
class DroppedHealthPack;
class DroppedItem;
class EnemyBase;
class LootNotificationStack;

// What a death hands to the drops.
struct EnemyDrop {
  EnemyType type = EnemyType::None;
  bool isBoss = false;
  bool overrideHealthDrop = false;
  float healthPackDropRate = 0;
  BigValue droppedCurrency;
  platform::Vector3 position;
  platform::Transform* parent = nullptr;
  static EnemyDrop From(EnemyBase& enemy);
};

class DropController : public GameBehaviour {
  PLATFORM_COMPONENT(DropController)

 public:
  bool currencyFrozen = false;
  ValueEvent OnCurrencyChanged;
  IntEvent OnHardCurrencyChanged;
  std::vector<platform::Ref<DroppedCurrency>> frozenCurrency;
  std::vector<ItemPtr> curRunLoot;
  std::vector<ItemPtr> curFloorLoot;
  BigValue currentRunCurrency;
  int currentRunHardCurrency = 0;
  BigValue expectedEndCurrency;
  int expectedEndHardCurrency = 0;
  std::vector<platform::Ref<DroppedItem>> curFloorItems;
  std::vector<platform::Ref<DroppedHealthPack>> droppedHealthPackList;
  bool levelCleared = false;
  // The HUD's banners for collected items; none: no banner.
  platform::Ref<LootNotificationStack> lootNotifications;

  const BigValue& CurrentRunCurrency() const { return currentRunCurrency; }
  int CurrentRunHardCurrency() const { return currentRunHardCurrency; }
  const std::vector<ItemPtr>& CurrentRunLoot() const { return curRunLoot; }
  // The run's coins and gems for its reports: the counts so far, or, once the
  // run has ended (its counters paid out and zeroed), what it ended with.
  const BigValue& RunCurrencyEarned() const { return runEnded_ ? endedRunCurrency_ : currentRunCurrency; }
  int RunHardCurrencyEarned() const { return runEnded_ ? endedRunHardCurrency_ : currentRunHardCurrency; }

  void EnemyDied(EnemyBase* enemy);
  void EnemyDied(const EnemyDrop& enemy);
  void HandleEnemyDrop(const EnemyDrop& enemy);
  void CurrencyEarned(const BigValue& amount);
  void HardCurrencyEarned(int amount);
  void CollectLoot(const ItemPtr& item, bool addToRun);
  void GetRemainingLootsOnFloor();
  void SendLootToInventory();
  void SpawnExtraCurrency(const BigValue& amount, platform::Vector3 position);
  void SpawnHealthPack(platform::Vector3 position);
  void GetRemainingHealthPack(bool healPlayer);
  void SetFrozenCurrency(platform::Transform* worldKeyTransform);
  void UnfreezeCurrency();
  void GetRemainingHardCurrency();

  // The run's handlers, public for the tests' order.
  void OnRunStart();
  void OnRunEnd(bool cancelled);
  void OnLevelStart();
  void OnLevelExit();
  void OnLevelCleared(bool cleared);

  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override;

 private:
  bool runEnded_ = false;
  BigValue endedRunCurrency_;
  int endedRunHardCurrency_ = 0;
  void DropRandomItem(int playerLevel, platform::Vector3 position, platform::Transform* parent,
                      const std::vector<RarityChance>* overrideChances);
  void CreditShortfall();
  void ShowLoot(const ItemPtr& item);
  float CurrencyMultiplier() const;
  // Whether this item was already credited to the run.
  bool InRun(const ItemPtr& item) const;
  bool listening_ = false;
};

}  // namespace qv
