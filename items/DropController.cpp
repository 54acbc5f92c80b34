/*
 * Turns enemy deaths into coins, gems, health packs and item chests, and keeps the run's tally of
 * what the hero is owed. Coins and gems are counted twice: a drop raises the expected totals, a
 * pickup raises the current ones, and CreditShortfall pays the gap when a floor or an uncancelled
 * run ends. Items move from curFloorLoot to curRunLoot, and SendLootToInventory hands them over.
 * The order of events matters: a floor's exit has to settle its gap before the next start resets
 * the expected totals, and loot has to be sent before the next run start empties the lists.
 */
#include "items/DropController.h"

#include <algorithm>

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/Wallets.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemySettings.h"
#include "items/DropSettings.h"
#include "items/DropTableSettings.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/pickups/DroppedCurrency.h"
#include "items/pickups/DroppedHealthPack.h"
#include "items/pickups/DroppedItem.h"
#include "items/pickups/RewardArtSettings.h"
#include "items/screens/LootNotificationUI.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/WorldController.h"

namespace qv {

// Copies the values a drop needs, so the rolls read this record and not the enemy. The health pack
// override and its rate are not filled in here and keep the record's own defaults.
EnemyDrop EnemyDrop::From(EnemyBase& enemy) {
  EnemyDrop drop;
  drop.type = enemy.type;
  drop.isBoss = enemy.IsBoss();
  drop.droppedCurrency = enemy.droppedCurrency;
  drop.position = enemy.transform()->position();
  drop.parent = enemy.transform()->parent();
  return drop;
}

// Repeat calls do nothing once listening_ is set. Without a gameController the flag stays unset
// and a later call can still subscribe, but the level and run controllers must exist by the first
// call that gets past it, as they are not looked up again.
void DropController::OnInitialize() {
  if (listening_ || !gameController) return;
  listening_ = true;
  LevelController* level = gameController->levelController.Get();
  if (level && level->enemyController)
    level->enemyController->OnEnemyDied.AddListener(this, "EnemyDied", [this](EnemyBase* e) { EnemyDied(e); });
  if (RunController* run = gameController->runController.Get()) {
    run->OnRunStart.AddListener(this, &DropController::OnRunStart);
    run->OnRunEnd.AddListener(this, &DropController::OnRunEnd);
  }
  if (level) {
    level->OnLevelStart.AddListener(this, &DropController::OnLevelStart);
    level->OnLevelExit.AddListener(this, &DropController::OnLevelExit);
    level->OnLevelClear.AddListener(this, &DropController::OnLevelCleared);
  }
}

// With no hero the factor is 1, so amounts pay out at face value.
float DropController::CurrencyMultiplier() const {
  PlayerController* players = gameController ? gameController->playerController.Get() : nullptr;
  PlayerInstance* hero = players ? players->Player() : nullptr;
  return hero ? hero->GetCurrencyMultiplier() : 1.0f;
}

void DropController::EnemyDied(EnemyBase* enemy) {
  if (enemy) EnemyDied(EnemyDrop::From(*enemy));
}

void DropController::EnemyDied(const EnemyDrop& enemy) {
  if (!gameController) return;
  const qv::GameSettings* settings = gameController->gameSettings.get();
  const qv::ArtSettings* art = gameController->artSettings.get();
  // An override replaces the settings' own decision altogether; a rate of 1 drops a pack every
  // time.
  const bool pack = enemy.overrideHealthDrop
                        ? platform::Random::Range(0.0f, 1.0f) <= enemy.healthPackDropRate
                        : settings && settings->healthPackSettings->CanDropHealthPack();
  if (pack) SpawnHealthPack(enemy.position);

  const BigValue amount = enemy.droppedCurrency * BigValue(static_cast<double>(CurrencyMultiplier()));
  if (art) art->rewards->DropCurrencyReward(*gameController, enemy.position, amount, enemy.parent);
  // Counted even if no pile could be made, so the coins still reach the hero through
  // CreditShortfall. For example, 10 coins at a multiplier of 1.5 add 15; if 9 are picked up, the
  // exit pays the other 6.
  expectedEndCurrency.AddValue(amount);

  HandleEnemyDrop(enemy);

  // Gems take no currency multiplier. A draw of 0 or less is ignored, which keeps the expected
  // total from falling.
  if (enemy.type == EnemyType::TreasureEnemy && settings &&
      platform::Random::Range(0.0f, 1.0f) <= settings->enemySettings->hardCurrencyDropChance) {
    const int gems = settings->enemySettings->hardCurrencyDropAmount.GetRandom();
    if (gems > 0) {
      if (art) art->rewards->DropHardCurrencyReward(*gameController, enemy.position, gems, enemy.parent);
      expectedEndHardCurrency += gems;
    }
  }
}

// Until the first run counts as done, one enemy type drops an item of a set rarity and the others
// drop none; after that the world's drop rules decide.
void DropController::HandleEnemyDrop(const EnemyDrop& enemy) {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  const int level = items ? items->PlayerLevel() : 1;
  // An unset state callback counts as not done. A true result also proves gameController is not
  // null, which the code after the early return relies on.
  const bool firstRunDone = gameController && gameController->links.ftueTutorialState &&
                            gameController->links.ftueTutorialState() == 1;
  if (!firstRunDone) {
    const qv::GameSettings* settings = gameController ? gameController->gameSettings.get() : nullptr;
    if (settings && enemy.type == settings->FTUESettings->guaranteedEnemyType) {
      const std::vector<RarityChance> guaranteed{{settings->FTUESettings->guaranteedItemRarity, 100}};
      DropRandomItem(level, enemy.position, enemy.parent, &guaranteed);
      // Credits the item to the run and picks up its chest at once, without waiting for the floor
      // to be cleared.
      GetRemainingLootsOnFloor();
    }
    return;
  }
  WorldController* world = gameController->worldController.Get();
  if (!world || world->IsEnemyExemptedFromDropping(enemy.type)) return;
  // A splitter variant flagged as a boss rolls as an ordinary enemy and gets no boss rarity table.
  const bool boss = enemy.isBoss && enemy.type != EnemyType::SplitterVariant;
  const WorldSettings* ws = world->CurrentWorldSettings();
  const std::vector<RarityChance>* bossChances =
      boss && ws && !ws->dropTableSettings->overrideRarityChances.empty() ? &ws->dropTableSettings->overrideRarityChances
                                                                         : nullptr;
  // This is a number of rolls, not a probability: 3 means three separate checks and anything from
  // no items to three.
  const int rolls = world->GetDropChance(boss);
  for (int i = 0; i < rolls; ++i)
    if (world->CheckIfEnemyDropsItem(boss)) DropRandomItem(level, enemy.position, enemy.parent, bossChances);
}

void DropController::DropRandomItem(int playerLevel, platform::Vector3 position, platform::Transform* parent,
                                    const std::vector<RarityChance>* overrideChances) {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  if (!items) return;
  ItemPtr item = items->CreateRandomItem(playerLevel, ItemDroptableType::Default, true, -1, overrideChances);
  if (!item) return;
  DevLog::Log(this, item->ToString());
  const qv::ArtSettings* art = gameController->artSettings.get();
  DroppedItem* chest = art ? art->rewards->DropItemChest(*gameController, position, parent) : nullptr;
  if (chest) chest->SetUpDrop(item);
  // The item and its chest are listed before the levelCleared check, so a drop that lands after
  // the clear is credited and picked up within this same call.
  curFloorLoot.push_back(item);
  if (chest) curFloorItems.emplace_back(chest);
  // A chest that cannot be made still credits its item at the clear.
  if (levelCleared) GetRemainingLootsOnFloor();
}

bool DropController::InRun(const ItemPtr& item) const {
  return std::find(curRunLoot.begin(), curRunLoot.end(), item) != curRunLoot.end();
}

// Leaves curFloorLoot filled, because OnLevelStart still announces what is in it. Crediting is
// finished before any chest is triggered, since a pickup that reached CollectLoot would erase from
// the list being walked.
void DropController::GetRemainingLootsOnFloor() {
  // Each item is credited once, however often this runs on a floor.
  for (const ItemPtr& item : curFloorLoot)
    if (item && !InRun(item)) curRunLoot.push_back(item);
  for (auto& chest : curFloorItems)
    if (chest) chest->AutoPickup();
  curFloorItems.clear();
}

// Taking the item off the floor list keeps OnLevelStart from announcing it a second time. With
// addToRun false the run's loot is left alone, but the notification is still shown.
void DropController::CollectLoot(const ItemPtr& item, bool addToRun) {
  const auto it = std::find(curFloorLoot.begin(), curFloorLoot.end(), item);
  if (it != curFloorLoot.end()) curFloorLoot.erase(it);
  if (addToRun && item && !InRun(item)) curRunLoot.push_back(item);
  ShowLoot(item);
}

// The colour stays white when the rarity has no settings entry.
void DropController::ShowLoot(const ItemPtr& item) {
  if (!item || !lootNotifications) return;
  platform::Color colour{1, 1, 1, 1};
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  if (items && items->settings)
    if (const ItemRaritySetting* r = items->settings->GetRarityData(item->rarity)) colour = r->color;
  lootNotifications->ShowLootPickUpNotification(item->rarity, colour, 1);
}

// Raises only the current total. Money paid in here that was never added to expectedEndCurrency
// therefore shrinks the shortfall paid later.
void DropController::CurrencyEarned(const BigValue& amount) {
  currentRunCurrency.AddValue(amount);
  OnCurrencyChanged.Invoke(currentRunCurrency);
}

void DropController::HardCurrencyEarned(int amount) {
  currentRunHardCurrency += amount;
  OnHardCurrencyChanged.Invoke(currentRunHardCurrency);
}

// With 100 earned before the floor and 50 dropped on it, 150 are expected; if 130 are in hand, 20
// are paid. That closes the gap, so a second call adds nothing, and a surplus is never taken back.
void DropController::CreditShortfall() {
  const BigValue coins = expectedEndCurrency - currentRunCurrency;
  if (coins > BigValue(0)) CurrencyEarned(coins);
  GetRemainingHardCurrency();
}

void DropController::GetRemainingHardCurrency() {
  const int gems = expectedEndHardCurrency - currentRunHardCurrency;
  if (gems > 0) HardCurrencyEarned(gems);
}

void DropController::OnLevelExit() {
  CreditShortfall();
  GetRemainingHealthPack(true);
}

// Restarts the expected totals from what is already earned, so any gap not yet paid is forgotten
// here. Items still on the floor list get their notification now; this step does not credit them
// to the run.
void DropController::OnLevelStart() {
  levelCleared = false;
  expectedEndCurrency = currentRunCurrency;
  expectedEndHardCurrency = currentRunHardCurrency;
  for (const ItemPtr& item : curFloorLoot) ShowLoot(item);
  curFloorLoot.clear();
}

void DropController::OnLevelCleared(bool) { levelCleared = true; }

// Currency totals are not touched because OnRunEnd has already zeroed them. Loot not yet sent to
// the inventory is lost here.
void DropController::OnRunStart() {
  curFloorLoot.clear();
  curRunLoot.clear();
  runEnded_ = false;
  endedRunCurrency_ = BigValue(0);
  endedRunHardCurrency_ = 0;
}

// A cancelled run pays nothing into the wallets, but its totals are still recorded and reset. The
// run's items are left for SendLootToInventory.
void DropController::OnRunEnd(bool cancelled) {
  if (!cancelled) {
    // The last floor has no exit: coins and gems still in flight are paid here.
    CreditShortfall();
    GameBehaviour* owner = gameController ? gameController->currencies.Behaviour() : nullptr;
    if (Wallets* wallets = dynamic_cast<Wallets*>(owner)) {
      wallets->AddSoftCurrency(currentRunCurrency);
      wallets->AddHardCurrency(currentRunHardCurrency);
    }
  }
  runEnded_ = true;
  // Copied before the reset below, so the final totals can still be read once the running ones are
  // back at zero.
  endedRunCurrency_ = currentRunCurrency;
  endedRunHardCurrency_ = currentRunHardCurrency;
  currentRunCurrency = BigValue(0);
  currentRunHardCurrency = 0;
  expectedEndCurrency = BigValue(0);
  expectedEndHardCurrency = 0;
  OnCurrencyChanged.Invoke(currentRunCurrency);
  OnHardCurrencyChanged.Invoke(0);
}

// Without an inventory the list is kept, so the call can be repeated until the next run start
// clears it.
void DropController::SendLootToInventory() {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  if (!items || !items->inventory) {
    DevLog::LogError(this, "[Drops] No inventory to take the run's items; they stay with the run.");
    return;
  }
  // What does not fit waits in the pending loot; nothing is dropped.
  items->inventory->AddItemsOrKeepPending(curRunLoot);
  curRunLoot.clear();
}

// The multiplier is applied here, so pass the plain amount: 20 at a multiplier of 1.5 drops and
// expects 30.
void DropController::SpawnExtraCurrency(const BigValue& amount, platform::Vector3 position) {
  const BigValue product = amount * BigValue(static_cast<double>(CurrencyMultiplier()));
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  platform::Transform* parent = level && level->levelParent ? &level->levelParent->transform() : nullptr;
  if (const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr)
    art->rewards->DropCurrencyReward(*gameController, position, product, parent);
  expectedEndCurrency.AddValue(product);
}

void DropController::SpawnHealthPack(platform::Vector3 position) {
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  if (DroppedHealthPack* pack = art ? art->rewards->DropHealthPack(*gameController, position) : nullptr)
    droppedHealthPackList.emplace_back(pack);
}

// Packs that no longer exist are skipped. The rest either heal the hero or are destroyed unused,
// and the list is emptied both ways so none is handled twice.
void DropController::GetRemainingHealthPack(bool healPlayer) {
  for (auto& pack : droppedHealthPackList) {
    if (!pack) continue;
    if (healPlayer)
      pack->TriggerHealOnPlayer();
    else
      pack->gameObject()->scene()->Destroy(pack->gameObject());
  }
  droppedHealthPackList.clear();
}

// Splits the world's total evenly, for example 1000 over 8 piles as 125 each, and a pile count of
// 0 or less returns before the division. Unlike the other coin drops, these take no multiplier and
// are not added to expectedEndCurrency, so CreditShortfall does not cover them.
void DropController::SetFrozenCurrency(platform::Transform* worldKeyTransform) {
  currencyFrozen = true;
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  const WorldData* data = world ? world->worldData() : nullptr;
  const qv::ArtSettings* art = gameController ? gameController->artSettings.get() : nullptr;
  if (!data || !art || !worldKeyTransform || data->currencyPiles <= 0) return;
  const BigValue each = data->totalCurrency / BigValue(data->currencyPiles);
  for (int i = 0; i < data->currencyPiles; ++i)
    if (DroppedCurrency* pile =
            art->rewards->DropCurrencyReward(*gameController, worldKeyTransform->position(), each, worldKeyTransform))
      frozenCurrency.emplace_back(pile);
}

void DropController::UnfreezeCurrency() {
  for (auto& pile : frozenCurrency)
    if (pile) pile->Unfreeze();
}

}  // namespace qv
