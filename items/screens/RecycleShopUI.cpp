/*
 * Runs the recycling screen from pick to reward. Taps or the select button fill a pick list and
 * its score sum, which drive the preview bar and lock further picks once the target is met. A
 * confirmed recycle notes the picked items and their positions, launches pooled copies and then
 * hands the items to the controller, so the flight count is set before a claim can start. Each
 * landing raises the displayed bar. When the count reaches zero the claim routine goes on, and the
 * lootbox listeners bring the screen back and lead on to the next owned box.
 */
#include "items/screens/RecycleShopUI.h"

#include <algorithm>
#include <cmath>

#include "core/AddressableHelper.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "core/SharedPopups.h"
#include "core/UIBehaviour.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSettings.h"
#include "items/LootboxController.h"
#include "items/LootboxSettings.h"
#include "items/RecycleController.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/assets/Resources.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/text/Format.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenSystem.h"
#include "toolkit/DevLog.h"

namespace qv {

// --- the flying copy ----------------------------------------------------------

void RecycleItemSlotUI::SetupItem(const ItemPtr& item, RecycleItemPool* pool) {
  // A pooled copy can come back with old state, so it is grounded first and stays still until
  // PopOutItem launches it. A null item ends the setup with the previous look left in place.
  isActive_ = false;
  pool_.Reset(pool);
  if (!item) return;
  // Common is the fallback for a rarity that none of the three tests below matches. An empty path
  // leaves the sprite already on the image.
  const std::string* background = &commonBackground;
  if (item->rarity == ItemRarity::Rare) background = &rareBackground;
  if (item->rarity == ItemRarity::Epic) background = &epicBackground;
  if (item->rarity == ItemRarity::Legendary) background = &legendaryBackground;
  if (backgroundImage && !background->empty()) backgroundImage->sprite = platform::Resources::LoadSprite(*background);
  if (item->itemVisualID == -1) {
    if (itemImage) itemImage->gameObject()->SetActive(false);
  } else {
    if (itemImage) itemImage->gameObject()->SetActive(true);
    qv::GameSettings* settings = GameSettings();
    const ItemVisuals* visual = settings ? settings->itemSettings->GetItemVisuals(item->itemVisualID) : nullptr;
    // currentVisualID_ survives pooling, so a copy reused for the same visual keeps its sprite and
    // skips the load. It is set before the request because the callback compares against it, which
    // matters when a load finishes after the copy has been given another item.
    if (item->itemVisualID != currentVisualID_ && visual && itemImage) {
      currentVisualID_ = item->itemVisualID;
      const platform::Ref<platform::Image> image = itemImage;
      const int wanted = currentVisualID_;
      const platform::Ref<RecycleItemSlotUI> self(this);
      AddressableHelper::GetAssetAndInvoke<platform::Sprite>(
          platform::AssetReference{visual->icon}, [self, image, wanted](platform::AddressableHandle handle) {
            // An icon for an earlier item is dropped.
            if (handle.IsValid() && self && image && self->currentVisualID_ == wanted)
              image->sprite = platform::Resources::LoadSprite(handle.path());
            // Released whether or not the icon was used, so a dropped load does not hold on to its
            // asset.
            if (handle.IsValid()) platform::Addressables::Release(handle);
          });
    }
  }
  itemScore_ = item->itemScore;
  if (levelRequirementText) {
    levelRequirementText->text = std::to_string(item->levelReq);
    const qv::GameSettings* settings = GameSettings();
    ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
    if (settings) {
      const ItemTextColorSettings& colours = settings->itemSettings->itemTextColors;
      // Without an item controller the player counts as level 1, so items that need level 2 or
      // more get the cannot-equip colour.
      const int level = items ? items->PlayerLevel() : 1;
      levelRequirementText->color = level >= item->levelReq ? colours.canEquipTextColor : colours.cannotEquipTextColor;
    }
  }
}

void RecycleItemSlotUI::PopOutItem(platform::Vector3 target) {
  // The pull restarts from zero, so a reused copy first bursts outward before the chest draws it
  // in.
  vacuumSpeed_ = 0;
  target_ = target;
  // A uniform point of the unit disc.
  const float angle = platform::Random::Range(0.0f, 6.2831853f);
  // The square root spreads the points evenly by area: half the radius covers a quarter of the
  // disc, and the root of 0.25 is 0.5. Without it the copies would bunch near the centre.
  const float radius = std::sqrt(platform::Random::Range(0.0f, 1.0f));
  const float force = explosionForce.GetRandom();
  currentVelocity_ = platform::Vector3(std::cos(angle) * radius * force, std::sin(angle) * radius * force, 0);
  isActive_ = true;
}

void RecycleItemSlotUI::Update() {
  if (!isActive_) return;
  const float dt = platform::Time::deltaTime();
  // The growth term is zero at speed zero, so the floor of 1 a frame gets the pull going. With the
  // default acceleration of 5 and a frame of 0.02 s, speed 4 would grow by 0.4 but is raised to 5,
  // and so on up to the cap.
  vacuumSpeed_ = std::min(vacuumSpeed_ + std::max(vacuumSpeed_ * vacuumAcceleration * dt, 1.0f), maxVacuumSpeed);
  platform::Vector3 position = transform()->position();
  platform::Vector3 toTarget = target_ - position;
  const float distance = toTarget.magnitude();
  // Scales the offset to the length vacuumSpeed_. A copy exactly on the target gets no pull, which
  // avoids dividing by zero.
  const platform::Vector3 pull = distance > 0 ? toTarget * (vacuumSpeed_ / distance) : platform::Vector3();
  // The burst velocity is not damped, so the copy nears the chest only while the pull outweighs
  // the part of the burst that points away from it. An explosionForce above maxVacuumSpeed can
  // keep a copy from landing.
  position += (currentVelocity_ + pull) * dt;
  transform()->SetPosition(position);
  // Both sides are squared, which saves a root: the default of 2 means landing within about 1.41
  // units.
  if ((target_ - position).sqrMagnitude() <= sqrDistance) {
    // Cleared before the copy goes back to the pool, so one flight cannot land twice. The score is
    // reported last, when the copy is already out of use.
    isActive_ = false;
    if (RecycleItemPool* pool = pool_.get()) pool->Deactivate(this, true);
    else gameObject()->SetActive(false);
    if (onArrived) onArrived(itemScore_);
  }
}

void RecycleItemPool::PoolActive() {
  // A copy stopped this way does not call onArrived, so its score is not reported. The screen
  // resets its own flight count in RecallFlyingCopies.
  for (const auto& copy : active)
    if (copy) copy->PoolItem();
  ClearActive();
}

RecycleItemSlotUI* RecycleItemPool::InstantiatePrefab() {
  RecycleItemSlotUI* copy = PrefabPool<RecycleItemSlotUI>::InstantiatePrefab();
  // SetupItem looks up the player level through gameController, so a new copy is given it here.
  if (copy && gameController) copy->Initialize(gameController);
  return copy;
}

// --- the screen ---------------------------------------------------------------

RecycleController* RecycleShopUI::Recycle() const {
  // Looked up on each call rather than cached, and null when a link is missing, so callers test
  // the result before use.
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  return items ? items->recycle.get() : nullptr;
}

LootboxOpeningUI* RecycleShopUI::Opening() const { return LootboxOpeningUI::Shared(gameController); }

void RecycleShopUI::OnInitialize() {
  UIElement::OnInitialize();
  if (!dialogBox && gameController)
    if (BaseUIController* ui = UIRoot(gameController)) dialogBox = ui->DialogBox();
  // Listeners add up, so a second initialization would make one click act twice; bound_ prevents
  // that. The callbacks further down are plain assignments that replace the old ones and need no
  // such guard.
  if (!bound_) {
    bound_ = true;
    if (toggleAllButton) toggleAllButton->onClick.AddListener([this] { OnClickSelectButton(); });
    if (recycleButton) recycleButton->onClick.AddListener([this] { OnClickRecycle(); });
    if (boxButton) boxButton->onClick.AddListener([this] { OnClickBox(); });
    if (boxInfoButton) boxInfoButton->onClick.AddListener([this] { OnClickBox(); });
  }
  // Set before the grid is initialized below, so a tab switch during its setup would already reach
  // this screen.
  if (InventoryModuleUIController* grid = inventoryGrid.get())
    grid->onSwitchTab = [self = platform::Ref<RecycleShopUI>(this)](ItemSlotType tab) {
      if (self) self->OnSwitchTab(tab);
    };
  if (RecycleController* recycle = Recycle()) {
    // The callbacks stay with the controller, so they hold a Ref and test it in case the screen is
    // gone when they are called.
    const platform::Ref<RecycleShopUI> self(this);
    recycle->onRecycleAvailable = [self] {
      if (self) self->OnRecycleAvailable();
    };
    recycle->onRecycleClaimed = [self] {
      if (self) self->OnRecycleClaimed();
    };
  }
  if (RecycleItemPool* pool = movingItemPool.get()) pool->Initialize(this);
  if (ItemInfoModuleUIController* info = itemInfo.get()) info->Initialize(this);
  if (InventoryModuleUIController* grid = inventoryGrid.get()) grid->Initialize(this);
  // The grid and the item info are initialized first, because this fills the one and hides the
  // other.
  RefreshUIScreen();
  RefreshBarUI();
  RefreshBoxContent();
}

// Opening and closing -----------------------------------------------------------

void RecycleShopUI::Open(MoveDirection direction) {
  // Goes with the zero scale given to contentBox below: the screen opens with the chest's content
  // folded away, so the next OnClickBox unfolds it.
  showingContent_ = false;
  SetActive(rayBlocker.get(), false);
  RecallFlyingCopies();
  SetBoxParticle(false);
  SetActive(gameObject(), true);
  if (InventoryModuleUIController* grid = inventoryGrid.get()) {
    grid->RefreshTabs();
    // Refills the grid from the current inventory and drops picks left over from an earlier visit.
    OnSwitchTab(grid->CurrentTab());
  }
  if (RecycleController* recycle = Recycle()) recycle->CheckProgress();
  // A close still waiting in CloseLater would otherwise hide the screen that has just been
  // reopened.
  if (closeRoutine_) closeRoutine_.Stop();
  TabPanelSlide::MoveObject(direction, MoveType::In, *transform(), moveStartPosition_, true);
  // The host loop has no end of its own, so a leftover one is stopped before another starts.
  if (showHostRoutine_) showHostRoutine_.Stop();
  showHostRoutine_ = StartCoroutine(PlayShowHostRoutine());
  if (contentBox) contentBox->transform().SetLocalScale(platform::Vector3(0, 0, 0));
  CheckPendingLootbox();
  UIElement::Open();
}

void RecycleShopUI::Close(MoveDirection direction) {
  if (showHostRoutine_) showHostRoutine_.Stop();
  if (closeRoutine_) closeRoutine_.Stop();
  // Copies still in flight would be hidden with the screen and never land;
  // their scores are stored already, so they are recalled and a waiting
  // claim goes on.
  RecallFlyingCopies();
  // With the copies recalled no more landings will raise the bar, so it goes straight to the
  // stored progress.
  RefreshBarUI();
  TabPanelSlide::MoveObject(direction, MoveType::Out, *transform(), moveStartPosition_, true);
  // The object stays active while it slides out and is hidden afterwards.
  closeRoutine_ = StartCoroutine(CloseLater(TabPanelSlide::animationDuration));
  UIElement::Close();
}

platform::Routine RecycleShopUI::CloseLater(float seconds) {
  // Real time, so the screen is hidden on schedule even while game time is slowed or stopped.
  co_await platform::WaitRealtime(seconds);
  SetActive(gameObject(), false);
}

void RecycleShopUI::RecallFlyingCopies() {
  if (RecycleItemPool* pool = movingItemPool.get()) pool->PoolActive();
  movingList_.clear();
  // Zero also releases OpenLootboxRoutine, which waits while copies are in flight.
  itemsFloating_ = 0;
}

// The grid and the picks ----------------------------------------------------------

std::vector<ItemSlotUI*> RecycleShopUI::ActiveSlots() const {
  // Inactive cells are left out. The order is the grid's own, which SelectMaxItems and
  // ScrollToNearestSelected build on.
  std::vector<ItemSlotUI*> slots;
  if (InventoryModuleUIController* grid = inventoryGrid.get())
    for (const auto& cell : grid->Cells())
      if (ItemSlotUI* s = cell.get(); s && s->gameObject()->activeSelf()) slots.push_back(s);
  return slots;
}

// The argument is unused because SetUpGrid asks the grid for its current tab. The picks are
// cleared first, so the bar, the count and the labels are drawn for an empty list. The forced
// refresh then makes the new cells clickable, unless the stored progress alone already meets the
// target.
void RecycleShopUI::OnSwitchTab(ItemSlotType) {
  RefreshUIScreen();
  RefreshBarUI();
  RefreshRecycleButton();
  RefreshSelectButton();
  RefreshGridInteractable(true);
}

void RecycleShopUI::RefreshUIScreen() {
  if (itemInfo) itemInfo->Hide();
  pickedAll_ = false;
  ClearRecycleList();
  SetUpGrid();
}

void RecycleShopUI::SetUpGrid() {
  InventoryModuleUIController* grid = inventoryGrid.get();
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  if (!grid) return;
  std::vector<ItemPtr> list;
  if (inventory)
    list = inventory->GetItems(0, 1000, grid->CurrentTab(), InventoryController::ItemSortStyle::Rarity_Level);
  // Turns the sorted list round, so what the inventory ranks last comes first in the grid.
  std::reverse(list.begin(), list.end());
  const platform::Ref<RecycleShopUI> self(this);
  grid->SetupGrid(list, [self](ItemSlotUI* slot) {
    if (self) self->OnTapItemSlot(slot);
  });
}

void RecycleShopUI::ClearRecycleList() {
  // The list and its sum are reset together. The slots' selected marks are not touched, so a
  // caller that keeps the same cells has to clear those first.
  recycleList_.clear();
  curExtraScore_ = 0;
}

void RecycleShopUI::AddRecycleItem(ItemSlotUI* slot) {
  if (!slot || !slot->GetItem()) return;
  // There is no test for duplicates, and a slot added twice would count its score twice.
  // SelectMaxItems therefore skips slots that are already listed.
  recycleList_.emplace_back(slot);
  curExtraScore_ += slot->GetItem()->itemScore;
}

void RecycleShopUI::RemoveRecycleItem(ItemSlotUI* slot) {
  for (auto it = recycleList_.begin(); it != recycleList_.end(); ++it)
    if (it->get() == slot) {
      // The score is taken back only for a slot that was found, so removing one that was never
      // listed changes nothing. The loop ends at once because erase has made the iterator invalid.
      recycleList_.erase(it);
      if (slot->GetItem()) curExtraScore_ -= slot->GetItem()->itemScore;
      return;
    }
}

bool RecycleShopUI::IsBelowTarget() {
  RecycleController* recycle = Recycle();
  // Without a controller there is no target to meet, so picking stays open.
  if (!recycle) return true;
  const RecycleProgress& p = recycle->GetProgress();
  // Picks count as if they were already recycled: with 40 stored and a target of 100, picks worth
  // 50 leave room at 90, while picks worth 60 reach 100 and do not.
  return p.currentAmount + curExtraScore_ < p.currentTarget;
}

void RecycleShopUI::RefreshRecycleButton() {
  const int picked = static_cast<int>(recycleList_.size());
  if (recycleTextCount) recycleTextCount->text = std::to_string(picked);
  if (recycleButton) recycleButton->SetInteractable(picked > 0);
  SetActive(recycleButtonNotificationBorder.get(), picked > 0);
}

void RecycleShopUI::RefreshSelectButton() {
  // This has to be the same test as in OnClickSelectButton, or the label would announce the
  // opposite of what the click does.
  const bool deselect = !IsBelowTarget() || pickedAll_;
  const std::string& sprite = deselect ? deselectAllButtonSprite : selectAllButtonSprite;
  if (selectButtonImage && !sprite.empty()) selectButtonImage->sprite = platform::Resources::LoadSprite(sprite);
  if (selectButtonText) selectButtonText->text = deselect ? deselectAllText : selectAllText;
}

void RecycleShopUI::RefreshGridInteractable(bool force) {
  if (!IsBelowTarget()) {
    prevOverTarget_ = true;
    // At the target only the picked slots stay tappable, so a pick can be undone but none can be
    // added.
    for (ItemSlotUI* slot : ActiveSlots())
      if (!slot->selected()) slot->SetUnclickable();
  } else if (prevOverTarget_ || force) {
    // Slots are unlocked once after a lock, not at every tap. Callers pass force after the cells
    // were refilled or deselected, when prevOverTarget_ alone is not enough to go by.
    prevOverTarget_ = false;
    for (ItemSlotUI* slot : ActiveSlots()) slot->SetClickable();
  }
}

void RecycleShopUI::OnTapItemSlot(ItemSlotUI* slot) {
  if (!slot) return;
  if (ItemInfoModuleUIController* info = itemInfo.get()) {
    info->OnSelect(slot->GetItem());
    info->Show();
  }
  // The slot is read in its state after the tap: unselected means that this tap took the pick
  // back.
  if (!slot->selected()) {
    if (itemInfo) itemInfo->Hide();
    RemoveRecycleItem(slot);
  } else if (IsBelowTarget()) {
    AddRecycleItem(slot);
  } else {
    // The target is already met, so the mark comes off again and the slot does not enter the list.
    // Marks and picks stay in step.
    slot->ToggleSelected(false);
  }
  RefreshGridInteractable(false);
  RefreshRecycleButton();
  RefreshSelectButton();
  UpdateExpectedFillBar();
}

void RecycleShopUI::OnClickSelectButton() {
  if (!IsBelowTarget() || pickedAll_) {
    // The marks come off before the list is cleared, since the list is what tells which slots were
    // picked.
    for (const auto& ref : recycleList_)
      if (ItemSlotUI* slot = ref.get()) slot->ToggleSelected(false);
    ClearRecycleList();
    RefreshBarUI();
    RefreshGridInteractable(true);
    pickedAll_ = false;
  } else {
    SelectMaxItems();
  }
  RefreshRecycleButton();
  RefreshSelectButton();
}

void RecycleShopUI::SelectMaxItems() {
  if (itemInfo) itemInfo->Hide();
  std::vector<ItemSlotUI*> candidates;
  for (ItemSlotUI* slot : ActiveSlots())
    if (slot->GetItem()) candidates.push_back(slot);
  if (candidates.empty()) return;
  // When scores decide, the lowest come first and equal scores keep their grid order. Otherwise
  // the grid is walked from its last active cell to its first.
  if (useItemScore)
    std::stable_sort(candidates.begin(), candidates.end(), [](ItemSlotUI* a, ItemSlotUI* b) {
      return a->GetItem()->itemScore < b->GetItem()->itemScore;
    });
  else
    std::reverse(candidates.begin(), candidates.end());
  RecycleController* recycle = Recycle();
  if (!recycle) return;
  const RecycleProgress& progress = recycle->GetProgress();
  // Stays true both when the candidates run out and when the pick that meets the target ends the
  // loop, so the next click deselects.
  pickedAll_ = true;
  std::vector<ItemSlotUI*> picked;
  for (ItemSlotUI* slot : candidates) {
    if (!IsBelowTarget()) {
      pickedAll_ = false;
      break;
    }
    bool already = false;
    for (const auto& ref : recycleList_) already = already || ref.get() == slot;
    // Slots tapped by hand earlier are kept and not counted again. They are not in picked either,
    // so the trimming below cannot drop them.
    if (already) continue;
    AddRecycleItem(slot);
    slot->ToggleSelected(true);
    picked.push_back(slot);
    if (progress.currentAmount + curExtraScore_ >= progress.currentTarget) break;
  }
  // Drop, from the last pick back, every item the target can do without.
  for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
    ItemSlotUI* slot = *it;
    // Say 60 is stored, the target is 100 and the picks score 10, 10, 15 and 20, which makes 115.
    // Without the 20 it would be 95, so it stays; without the 15 it is exactly 100, so that one
    // goes; then neither 10 can be spared. If the target was not reached, nothing is dropped.
    if (progress.currentAmount + curExtraScore_ - slot->GetItem()->itemScore >= progress.currentTarget) {
      slot->ToggleSelected(false);
      RemoveRecycleItem(slot);
    }
  }
  RefreshGridInteractable(false);
  UpdateExpectedFillBar();
  ScrollToNearestSelected();
}

void RecycleShopUI::ScrollToNearestSelected() {
  InventoryModuleUIController* grid = inventoryGrid.get();
  if (!grid) return;
  // Takes the first selected slot in grid order, which may be one picked by hand.
  for (ItemSlotUI* slot : ActiveSlots())
    if (slot->selected()) {
      grid->FocusViewOn(slot);
      return;
    }
}

// The bars -------------------------------------------------------------------------

std::string RecycleShopUI::PercentText(float p) {
  // Rounding down keeps an unfinished bar from reading 100%: 0.9999 gives 999 tenths and shows
  // 99.9%. A zero tenth is left out, so 0.5 gives 500 and shows 50%.
  const long tenths = static_cast<long>(std::floor(static_cast<double>(p) * 1000.0 + 1e-6)) ;
  const long whole = tenths / 10;
  const long tenth = tenths % 10;
  return tenth == 0 ? std::to_string(whole) + "%" : std::to_string(whole) + "." + std::to_string(tenth) + "%";
}

void RecycleShopUI::UpdateFillPercent(float p, bool expectOnly) {
  if (percentageText) percentageText->text = PercentText(p);
  if (expectedFillBar) expectedFillBar->SetFillAmount(p);
  // A preview leaves this bar at the real progress, so the gap between the two bars shows what the
  // picks would add.
  if (!expectOnly && currentFillBar) currentFillBar->SetFillAmount(p);
}

void RecycleShopUI::SetBoxParticle(bool playing) { SetActive(boxParticle.get(), playing); }

void RecycleShopUI::RefreshBarUI() {
  RecycleController* recycle = Recycle();
  if (!recycle) return;
  const RecycleProgress& progress = recycle->GetProgress();
  const float p = progress.GetNormalized();
  // Progress past the target is drawn as a full bar. At exactly 1 the particle keeps its present
  // state, and below 1 it is switched off.
  if (p > 1) {
    SetBoxParticle(true);
    UpdateFillPercent(1, false);
  } else {
    UpdateFillPercent(p, false);
    if (p < 1) SetBoxParticle(false);
  }
}

void RecycleShopUI::UpdateExpectedFillBar() {
  // With no score picked there is nothing to preview, so both bars return to the stored progress.
  if (curExtraScore_ <= 0) {
    RefreshBarUI();
    return;
  }
  RecycleController* recycle = Recycle();
  if (!recycle) return;
  const RecycleProgress& progress = recycle->GetProgress();
  // With 30 stored, picks worth 45 and a target of 100 the preview is 0.75. The cast comes before
  // the division, which would otherwise cut the result to a whole number. A target of zero counts
  // as full and avoids the division.
  const float e = progress.currentTarget > 0
                      ? static_cast<float>(progress.currentAmount + curExtraScore_) / progress.currentTarget
                      : 1.0f;
  UpdateFillPercent(std::min(e, 1.0f), true);
  SetBoxParticle(e >= 1);
  if (OnUpdateItemForRecycling.GetListenerCount() > 0) OnUpdateItemForRecycling.Invoke(e >= 1);
}

// Confirmation and the flight ------------------------------------------------------

void RecycleShopUI::OnClickRecycle() {
  // Tested here as well as on the button, because ReceiveMessage can call this without it.
  if (recycleList_.empty()) return;
  const platform::Ref<RecycleShopUI> self(this);
  auto answer = [self](bool sure) {
    if (self) self->TryRecycle(sure);
  };
  // With no dialog at hand the recycle goes ahead without a question.
  if (DialogBoxBase* dialog = dialogBox.get())
    dialog->ShowDialogBox(recycleTitle, recycleInfo, "Sure!", "No", answer);
  else
    answer(true);
}

void RecycleShopUI::TryRecycle(bool sure) {
  if (!sure) return;
  RecycleController* recycle = Recycle();
  if (!recycle) return;
  // Takes the preview off the bar, which HitBox then raises copy by copy.
  RefreshBarUI();
  // Read before RecycleItems is called, so the display can climb from the old amount.
  prevScore_ = recycle->GetProgress().currentAmount;
  std::vector<ItemPtr> items;
  std::vector<std::pair<ItemPtr, platform::Vector3>> copies;
  for (const auto& ref : recycleList_)
    if (ItemSlotUI* slot = ref.get(); slot && slot->GetItem()) {
      // Items and positions are noted now, because RefreshUIScreen below empties the pick list and
      // refills the grid.
      items.push_back(slot->GetItem());
      copies.emplace_back(slot->GetItem(), slot->transform()->position());
    }
  // Set before the copies spawn, because SpawnMovingItem lowers it for each one it cannot get, and
  // before RecycleItems, so that a claim started from there waits for the flight.
  itemsFloating_ = static_cast<int>(items.size());
  PlayCelebrationAnimation();
  SetActive(animationCanvas.get(), false);
  for (const auto& [item, position] : copies) SpawnMovingItem(item, position);
  AnimateMovingItemToChest();
  recycle->RecycleItems(items);
  // Clears the picks but does not redraw the bar, which is left to the landings.
  RefreshUIScreen();
  RefreshRecycleButton();
  SetActive(animationCanvas.get(), true);
  RefreshGridInteractable(false);
}

void RecycleShopUI::SpawnMovingItem(const ItemPtr& item, platform::Vector3 position) {
  RecycleItemPool* pool = movingItemPool.get();
  RecycleItemSlotUI* copy = pool ? pool->Activate() : nullptr;
  if (!copy) {
    // Without a copy the item still counts as landed.
    --itemsFloating_;
    return;
  }
  copy->gameObject()->SetActive(true);
  // Held here only until launch. Afterwards the pool's own list of active copies is what
  // RecallFlyingCopies works through.
  movingList_.emplace_back(copy);
  copy->SetupItem(item, pool);
  copy->transform()->SetPosition(platform::Vector3(position.x, position.y, 0));
  const platform::Ref<RecycleShopUI> self(this);
  copy->onArrived = [self](int score) {
    if (self) self->HitBox(score);
  };
}

void RecycleShopUI::AnimateMovingItemToChest() {
  // Read once for the whole batch, so copies do not follow a chest that moves after the launch.
  // Without a box button they fly to the origin.
  const platform::Vector3 target = boxButton ? boxButton->transform()->position() : platform::Vector3();
  for (const auto& copy : movingList_)
    if (copy) copy->PopOutItem(target);
  movingList_.clear();
}

void RecycleShopUI::HitBox(int score) {
  // A running total for the display; the stored progress is not changed here.
  prevScore_ += score;
  if (platform::GameObject* burst = hitBoxParticle.get()) {
    // Switching the burst off and on restarts it when hits follow each other quickly.
    burst->SetActive(false);
    burst->SetActive(true);
    RestartAllTweens(burst);
  }
  if (boxRect) {
    // A shake still running is completed first, so the next one does not start from a half-moved
    // chest.
    if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) tweens->Complete(boxRect.get(), true);
    RestartTweens(boxRect->gameObject(), boxShakeTween);
  }
  itemsFloating_ = std::max(0, itemsFloating_ - 1);
  RecycleController* recycle = Recycle();
  // From 40 of 100, a landing worth 35 shows 75% while others are still flying. The last landing
  // shows the stored progress instead, which also covers items that had no copy.
  if (itemsFloating_ > 0 && recycle) {
    const int target = recycle->GetProgress().currentTarget;
    UpdateFillPercent(target > 0 ? std::min(static_cast<float>(prevScore_) / target, 1.0f) : 1.0f, false);
  } else {
    RefreshBarUI();
  }
}

// The claim ------------------------------------------------------------------------

void RecycleShopUI::OnRecycleAvailable() {
  const qv::GameSettings* settings = GameSettings();
  // In manual mode the claim waits for a tap on the chest, where OnClickBox starts the same
  // routine.
  if (settings && settings->itemSettings->recycleSettings.triggerManually) return;
  // On the hub, so closing the screen does not cut the claim short.
  if (gameController) gameController->StartCoroutine(OpenLootboxRoutine(platform::Ref<RecycleShopUI>(this)));
}

// Static, with the screen passed as a Ref by value: the routine can outlast the screen, and a bare
// this could then dangle. The Ref is tested again after each wait.
platform::Routine RecycleShopUI::OpenLootboxRoutine(platform::Ref<RecycleShopUI> self) {
  if (!self) co_return;
  SetActive(self->rayBlocker.get(), true);
  while (self && self->itemsFloating_ > 0) co_await platform::NextFrame{};
  if (!self) co_return;
  co_await platform::Wait(self->claimDelay);
  if (!self) co_return;
  // After a successful claim the blocker is left to OnRecycleClaimed.
  RecycleController* recycle = self->Recycle();
  // Below the target no box follows, and the blocker must not stay up.
  if (!recycle || !recycle->ClaimRecycle()) SetActive(self->rayBlocker.get(), false);
}

void RecycleShopUI::OnRecycleClaimed() {
  SetActive(rayBlocker.get(), false);
  // Hidden while the box is opened. OnClaimedLootContent shows it again, and a path that opens
  // nothing has to do so itself.
  SetActive(myCanvas.get(), false);
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  LootboxController* boxes = items ? items->lootboxes.get() : nullptr;
  LootboxOpeningUI* opening = Opening();
  std::optional<LootboxDefinition> box;
  if (boxes) box = boxes->CreateAndPopForType(inTutorial_ ? LootboxType::TutorialRecycle : LootboxType::Recycle, -1);
  // The tutorial type applies to one claim, whether or not its box could be opened.
  inTutorial_ = false;
  if (!opening || !box) {
    DevLog::LogWarning(this, "[Recycle] The recycle box could not be opened; it waits for the next opening.");
    SetActive(myCanvas.get(), true);
    return;
  }
  opening->OpenLootbox(*box);
  // This listener is the way back: without it the canvas would stay hidden after the box.
  EventExtensions::AddLazyListener(opening->onClaimContents, this, &RecycleShopUI::OnClaimedLootContent);
}

void RecycleShopUI::OnClaimedLootContent(const LootboxDefinition&) {
  SetActive(myCanvas.get(), true);
  // Refills the grid, so whatever the box added to the inventory is listed.
  if (InventoryModuleUIController* grid = inventoryGrid.get()) OnSwitchTab(grid->CurrentTab());
  if (LootboxOpeningUI* opening = Opening()) {
    // Removed so that it runs once per opened box. The wait then moves to onClose, where
    // CheckPendingLootbox looks for the next box.
    opening->onClaimContents.RemoveListener(this, &RecycleShopUI::OnClaimedLootContent);
    EventExtensions::AddLazyListener(opening->onClose, this, &RecycleShopUI::CheckPendingLootbox);
  }
}

void RecycleShopUI::CheckPendingLootbox() {
  LootboxOpeningUI* opening = Opening();
  // Unhooks itself first, since a listener left behind would run again at later closings. Open
  // calls this method directly as well, with or without a listener in place.
  if (opening) opening->onClose.RemoveListener(this, &RecycleShopUI::CheckPendingLootbox);
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  LootboxController* boxes = items ? items->lootboxes.get() : nullptr;
  std::optional<LootboxDefinition> box = boxes ? boxes->PopLootbox(LootboxType::Recycle) : std::nullopt;
  // Having no box left ends the chain, with the canvas still shown.
  if (!box || !opening) return;
  SetActive(myCanvas.get(), false);
  opening->OpenLootbox(*box);
  EventExtensions::AddLazyListener(opening->onClaimContents, this, &RecycleShopUI::OnClaimedLootContent);
}

// The chest's fold-out and the host --------------------------------------------------

void RecycleShopUI::OnClickBox() {
  platform::GameObject* box = contentBox.get();
  if (box) {
    // A fold still running is completed first, so it does not go on changing the scale that is set
    // below.
    if (platform::TweenSystem* tweens = platform::TweenSystem::Current()) tweens->Complete(box, true);
  }
  showingContent_ = !showingContent_;
  if (box) {
    if (showingContent_) {
      box->transform().SetLocalScale(platform::Vector3(0, 0, 0));
      RestartTweens(box, showBoxContentTween);
    } else {
      box->transform().SetLocalScale(platform::Vector3(1, 1, 1));
      RestartTweens(box, hideBoxContentTween);
    }
  }
  const qv::GameSettings* settings = GameSettings();
  // In manual mode a tap also asks for the claim. If none is granted, the routine just lowers the
  // blocker again.
  if (settings && settings->itemSettings->recycleSettings.triggerManually)
    StartCoroutine(OpenLootboxRoutine(platform::Ref<RecycleShopUI>(this)));
}

void RecycleShopUI::RefreshBoxContent() {
  qv::GameSettings* settings = GameSettings();
  if (!settings) return;
  if (itemCountText) {
    const LootboxConfig* kind =
        settings->lootboxSettings->GetLootbox(settings->lootboxSettings->GetIDFromType(LootboxType::Recycle));
    itemCountText->text = platform::Fmt(itemCountFormat.c_str(), kind ? kind->itemsToDrop : 0);
  }
  LootContentUI* first = lootContentTemplate.get();
  const BasicItemDropTableSettings* table = settings->itemSettings->GetItemDroptable(ItemDroptableType::ItemRecycle);
  if (!first || !table || table->rarityChances.empty()) return;
  float sum = 0;
  // Weights are relative to their sum: 6, 3 and 1 add up to 10 and show as 0.6, 0.3 and 0.1. A sum
  // of zero shows 0 for each row.
  for (const RarityChance& c : table->rarityChances) sum += static_cast<float>(c.chanceWeight);
  platform::Transform* parent = contentBox ? &contentBox->transform() : first->transform()->parent();
  for (size_t i = 0; i < table->rarityChances.size(); ++i) {
    // The template itself is the first row and the others are copied from it, so each call adds
    // new copies.
    LootContentUI* row = first;
    if (i > 0) {
      platform::GameObject* copy = gameObject()->scene()->Instantiate(*first->gameObject(), parent);
      row = copy ? copy->GetComponent<LootContentUI>() : nullptr;
    }
    if (!row) continue;
    row->Initialize(this);
    const RarityChance& c = table->rarityChances[i];
    row->SetUpLootContent(c.rarity, sum > 0 ? static_cast<float>(c.chanceWeight) / sum : 0.0f);
  }
}

platform::Routine RecycleShopUI::PlayShowHostRoutine() {
  while (true) {
    if (platform::Animator* host = showHostAnimator.get()) {
      // Set before the trigger, so the animator has the choice in hand when it reacts. The floor
      // of 1 keeps the range from being empty at a count of 0.
      host->SetInteger(randomAnimInt, platform::Random::Range(0, std::max(1, maxAnimationCount)));
      host->SetTrigger(playAnimTrigger);
    }
    // The wait comes even without a host, so the loop does not spin inside one frame.
    co_await platform::Wait(showHostChangeAnimationTimer.GetRandom());
  }
}

void RecycleShopUI::PlayCelebrationAnimation() {
  if (platform::Animator* host = showHostAnimator.get()) host->SetTrigger(completeAnimTrigger);
}

// The recycle tutorial's hooks --------------------------------------------------------

void RecycleShopUI::PrepareForTutorial() {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  const ItemPtr worst = inventory ? inventory->GetWorstItemInInventory() : nullptr;
  // GetWorstItemSlot searches the active cells alone, so the tab that holds the item has to be
  // shown first.
  if (worst)
    if (InventoryModuleUIController* grid = inventoryGrid.get()) grid->SwitchTab(worst->slot, true);
  // Makes the next claim use the tutorial lootbox type, even when no item was found.
  inTutorial_ = true;
}

// Gives null when the inventory has no worst item or when that item is not among the cells now
// shown.
ItemSlotUI* RecycleShopUI::GetWorstItemSlot() {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  InventoryController* inventory = items ? items->inventory.get() : nullptr;
  const ItemPtr worst = inventory ? inventory->GetWorstItemInInventory() : nullptr;
  for (ItemSlotUI* slot : ActiveSlots())
    if (worst && slot->GetItem() == worst) return slot;
  return nullptr;
}

void RecycleShopUI::ScrollToWorstItem(ItemSlotUI* slot) {
  if (InventoryModuleUIController* grid = inventoryGrid.get(); grid && slot) grid->FocusViewOn(slot);
}

// The names handled here have to match those in AnswersMessage. An unknown name changes nothing
// and returns false, and the argument is ignored.
bool RecycleShopUI::ReceiveMessage(std::string_view name, const std::any&) {
  if (name == "OnClickSelectButton") OnClickSelectButton();
  else if (name == "OnClickRecycle") OnClickRecycle();
  else if (name == "OnClickBox") OnClickBox();
  else return false;
  return true;
}

bool RecycleShopUI::AnswersMessage(std::string_view name) const {
  return name == "OnClickSelectButton" || name == "OnClickRecycle" || name == "OnClickBox";
}

}  // namespace qv
