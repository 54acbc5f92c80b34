/*
 * Fills a pooled grid with item cells and turns taps on them into a selection and a callback. A
 * fill clears the pool, stores the click action, adds a cell per item and then pads with empty
 * ones. A tap goes from the cell to ItemTapped, which refreshes the new-item marks, moves the
 * selection ring and hands the slot to the stored action. Tabs take a separate path: a click
 * reaches SwitchTab, which recolours the tabs and tells the screen through onSwitchTab. Setup has
 * to come before a fill, because it drops the remembered first slot that SelectFirst taps.
 */
#include "items/screens/InventoryModuleUIController.h"

#include <cmath>

#include "core/ScreenTweens.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/LootContentUI.h"

namespace qv {

// --- tabs -------------------------------------------------------------------

void InventoryTabUI::SetRecycleUI(InventoryModuleUIController* grid) {
  myInventory.Reset(grid);
  if (platform::Button* b = tabButton.get()) {
    // The listener of an earlier call goes first, so that setting up the tab again does not make
    // one click count twice.
    b->onClick.RemoveListener(*clickToken_);
    // The click handler holds a reference it can test, since the button may still fire after the
    // tab is gone.
    const platform::Ref<InventoryTabUI> self(this);
    *clickToken_ = b->onClick.AddListener([self] {
      if (self) self->OnClickTab();
    });
  }
}

void InventoryTabUI::OnClickTab() {
  // Not forced, so a click on the tab already open does nothing.
  if (myInventory) myInventory->SwitchTab(tabSlotType, false);
}

void InventoryTabUI::HighlightTab() {
  if (tabImage) tabImage->color = activeColor;
}

void InventoryTabUI::UnhighlightTab() {
  if (tabImage) tabImage->color = inactiveColor;
}

// --- grid -------------------------------------------------------------------

int InventoryModuleUIController::EmptyCellsFor(int itemCount) {
  // Up to 12 items the grid is filled to 12 cells: 5 items get 7 empty ones, 12 get none, and a
  // negative count is treated as 0.
  if (itemCount <= 12) return 12 - std::max(0, itemCount);
  // Beyond 12 the last row is completed: 13 items leave 1 in that row and get 3 empty cells, while
  // 16 get none.
  return itemCount % 4 == 0 ? 0 : 4 - itemCount % 4;
}

// The pool is given its prefab before it is initialized, and a prefab already set on the pool
// stays if the grid has none of its own.
void InventoryModuleUIController::OnInitialize() {
  if (ItemSlotUI* slot = equippedItemSlot.get()) slot->Initialize(this);
  if (ItemSlotPool* pool = itemSlotPool.get()) {
    if (itemSlotPrefab) pool->prefab = itemSlotPrefab;
    pool->Initialize(this);
  }
  for (auto& tab : inventoryTabs)
    if (InventoryTabUI* t = tab.get()) t->SetRecycleUI(this);
}

// Forgetting firstItem here lets the next AddItem record a new one. The banner starts out cleared,
// and a following OnEquip brings it back when something is worn.
void InventoryModuleUIController::Setup(InventoryUIController* host) {
  firstItem.Reset();
  inventory.Reset(host);
  ClearBanner();
}

// Without a pool the result refers to a shared empty list, so callers can loop over it with no
// check of their own.
const std::vector<platform::Ref<ItemSlotUI>>& InventoryModuleUIController::Cells() const {
  static const std::vector<platform::Ref<ItemSlotUI>> none;
  return itemSlotPool ? itemSlotPool->Active() : none;
}

// Replaces the whole content. The list is copied into items, which ItemTapped later searches for
// unseen items, so the caller's list need not outlive the call.
void InventoryModuleUIController::SetupGrid(const std::vector<ItemPtr>& newItems, ClickAction action) {
  ClearGrid(false);
  clickAction = std::move(action);
  items = newItems;
  if (ItemSlotUI* equipped = equippedItemSlot.get()) {
    const platform::Ref<InventoryModuleUIController> self(this);
    const platform::Ref<ItemSlotUI> slotRef(equipped);
    equipped->Setup(
        [self, slotRef](ItemPtr) {
          if (self) self->ItemTapped(slotRef.get());
        },
        showNotifications);
  }
  for (const ItemPtr& item : items) AddItem(item);
  // Padding comes after the items, which keeps the empty cells at the end.
  if (allowEmptySlots && itemSlotPool) {
    const int empty = EmptyCellsFor(static_cast<int>(items.size()));
    for (int i = 0; i < empty; ++i)
      if (ItemSlotUI* cell = itemSlotPool->Activate()) {
        // Padding cells come from the same pool as filled ones, so the click action, notification
        // flag and item are overwritten here. Otherwise a reused cell could still act for the item
        // it held before.
        cell->Setup({}, false);
        cell->UnEquip();
      }
  }
  if (platform::ScrollRect* scroll = itemGridScrollRect.get()) scroll->SetNormalizedPosition({0, 1});
}

void InventoryModuleUIController::SetupGrid(const std::vector<ItemPtr>& newItems, ClickAction action,
                                            ItemSlotUI* notificationSlot) {
  SetupGrid(newItems, std::move(action));
  // The overload above leaves itemSlot as it was. A screen that wants marks kept on another slot
  // has to use this one or set the field itself.
  itemSlot.Reset(notificationSlot);
}

// Returns null when there is no pool or the pool yields no cell.
ItemSlotUI* InventoryModuleUIController::AddItem(const ItemPtr& item) {
  ItemSlotUI* slot = itemSlotPool ? itemSlotPool->Activate() : nullptr;
  if (!slot) return nullptr;
  const platform::Ref<InventoryModuleUIController> self(this);
  const platform::Ref<ItemSlotUI> slotRef(slot);
  slot->Setup(
      [self, slotRef](ItemPtr) {
        // The slot is passed on, not the item, so ItemTapped reads what the cell holds at the
        // moment of the tap.
        if (self) self->ItemTapped(slotRef.get());
      },
      showNotifications);
  slot->Equip(item);
  // Set just while empty, so later items do not replace the slot that SelectFirst taps.
  if (!firstItem) firstItem.Reset(slot);
  return slot;
}

// Hands the cells back to the pool for reuse and forgets the selection. firstItem is left alone;
// Setup and ResetGrid are what drop it.
void InventoryModuleUIController::ClearGrid(bool) {
  if (ItemSlotPool* pool = itemSlotPool.get()) pool->ClearAll();
  currentlySelected.Reset();
}

// Destroys the pool's children instead of reusing them. Loot rows are children of the pool too, so
// they go with the cells.
void InventoryModuleUIController::ResetGrid() {
  ItemSlotPool* pool = itemSlotPool.get();
  if (!pool || !pool->gameObject()) return;
  platform::Scene* scene = pool->gameObject()->scene();
  // The prefab may itself sit under the pool as a template and has to survive, or no new cells
  // could be made from it.
  const platform::GameObject* templateObject = itemSlotPrefab ? itemSlotPrefab->gameObject() : nullptr;
  // Collected first, because destroying objects during the walk could change the child list being
  // walked.
  std::vector<platform::GameObject*> doomed;
  for (platform::Transform* child : pool->transform()->children())
    if (child->gameObject() != templateObject) doomed.push_back(child->gameObject());
  for (platform::GameObject* go : doomed) {
    // Switched off first, so the object is out of view whenever the destruction takes effect.
    go->SetActive(false);
    if (scene) scene->Destroy(go);
  }
  // The pool must not hand out cells that were just destroyed, and the two references below may
  // point at such cells.
  pool->ResetPool();
  currentlySelected.Reset();
  firstItem.Reset();
}

platform::RectTransform* InventoryModuleUIController::contentRect() {
  // Looked up on first use and then kept.
  if (!contentRect_ && itemSlotPool) contentRect_ = itemSlotPool->MyRect();
  return contentRect_.get();
}

void InventoryModuleUIController::ResetRect() {
  if (platform::RectTransform* r = contentRect()) {
    // With both offsets at zero the content's edges lie on its anchors, which also removes a shift
    // left by FocusViewOn.
    r->SetOffsetMin({0, 0});
    r->SetOffsetMax({0, 0});
  }
}

void InventoryModuleUIController::ClearBanner() {
  if (equippedItemSlot) SetActive(equippedItemSlot->gameObject(), false);
  SetRarityBanner(ItemRarity::INVALID);
}

void InventoryModuleUIController::SetRarityBanner(ItemRarity rarity) {
  // The shift by one makes room for the no-item banner: a rarity with value 2 lights banner 3 and
  // switches off the rest. An index past the list leaves them all off.
  const int shown = static_cast<int>(rarity) + 1;
  for (int i = 0; i < static_cast<int>(rarityBanners.size()); ++i) SetActive(rarityBanners[i].get(), i == shown);
}

// Empty cells and null slots are ignored, so clickAction receives a slot that holds an item.
void InventoryModuleUIController::ItemTapped(ItemSlotUI* slot) {
  if (!slot || !slot->GetItem()) return;
  if (ItemSlotUI* marked = itemSlot.get()) {
    const ItemPtr equipped = inventory ? inventory->EquippedItem() : nullptr;
    // The marks stay on while some item in the grid is unseen. The equipped item does not count.
    // The check runs before clickAction, so a seen flag changed by that action counts from the
    // next tap.
    bool unseen = false;
    for (const ItemPtr& item : items)
      if (item && !item->seen && item != equipped) unseen = true;
    SetActive(marked->notification.get(), unseen);
    SetActive(marked->notificationBorder.get(), unseen);
  }
  SelectItemSlot(slot);
  if (clickAction) clickAction(slot);
}

void InventoryModuleUIController::SelectItemSlot(ItemSlotUI* slot) {
  if (!showSelectedRing || !slot || !slot->GetItem()) return;
  // With multi-select each tap flips that one slot and leaves the others alone; currentlySelected
  // is then merely the slot tapped last.
  if (allowMultiSelect) {
    currentlySelected.Reset(slot);
    slot->ToggleSelected(!slot->selected());
    return;
  }
  // With single selection the previous ring goes off first. Tapping the selected slot again keeps
  // it selected.
  if (ItemSlotUI* previous = currentlySelected.get(); previous && previous != slot) previous->ToggleSelected(false);
  currentlySelected.Reset(slot);
  slot->ToggleSelected(true);
}

void InventoryModuleUIController::SelectFirst() {
  // Goes through the normal tap path, so the ring, the marks and clickAction behave as for a real
  // tap.
  if (firstItem) ItemTapped(firstItem.get());
}

// The equipped slot is filled before it is selected, because SelectItemSlot ignores a slot without
// an item.
void InventoryModuleUIController::OnEquip(const ItemPtr& item) {
  OnSelect(item);
  if (ItemSlotUI* equipped = equippedItemSlot.get()) {
    SetActive(equipped->gameObject(), true);
    equipped->Equip(item);
  }
  if (item) SetRarityBanner(item->rarity);
  SelectItemSlot(equippedItemSlot.get());
}

// Moves the ring to the cell that now holds the removed item, which is why the popup refills the
// grid before it calls this. No click action runs.
void InventoryModuleUIController::OnUnEquip(const ItemPtr& item) {
  for (const auto& cell : Cells()) {
    ItemSlotUI* slot = cell.get();
    if (slot && slot->gameObject() && slot->gameObject()->activeInHierarchy() && slot->GetItem() == item) {
      SelectItemSlot(slot);
      break;
    }
  }
  ClearBanner();
}

// Adds a row cloned from the template under the pool's transform. Each new row goes to the front,
// so the one added last comes first. Returns null when there is no scene, template object or
// clone.
LootItem* InventoryModuleUIController::AddLootItem(const LootItem& rowTemplate, const std::string& value,
                                                   std::shared_ptr<platform::Sprite> sprite,
                                                   std::optional<platform::Color> frameColour) {
  ItemSlotPool* pool = itemSlotPool.get();
  platform::Scene* scene = pool && pool->gameObject() ? pool->gameObject()->scene() : nullptr;
  if (!scene || !rowTemplate.gameObject()) return nullptr;
  LootItem* row = scene->Instantiate(rowTemplate, pool->transform());
  if (!row) return nullptr;
  row->gameObject()->SetActive(true);
  row->transform()->SetAsFirstSibling();
  row->SetLootText(value);
  if (sprite) row->SetLootImage(std::move(sprite));
  if (frameColour) row->SetFrameColor(*frameColour);
  return row;
}

void InventoryModuleUIController::SwitchTab(ItemSlotType type, bool force) {
  // Force repeats the refresh and the callback even for the tab already open.
  if (type == curTab_ && !force) return;
  // Stored before the two steps below: RefreshTabs compares against it, and a callback may ask for
  // CurrentTab.
  curTab_ = type;
  RefreshTabs();
  if (onSwitchTab) onSwitchTab(type);
}

void InventoryModuleUIController::RefreshTabs() {
  for (auto& tab : inventoryTabs)
    if (InventoryTabUI* t = tab.get()) {
      if (t->tabSlotType == curTab_)
        t->HighlightTab();
      else
        t->UnhighlightTab();
    }
}

void InventoryModuleUIController::FocusViewOn(ItemSlotUI* slot) {
  if (!slot) return;
  float y = std::fabs(slot->GetYPosFromTopAnchor());
  // Limited to the pool's height: a slot 800 below the top in a pool 600 high gives 600, one at
  // 300 stays at 300. The x position is kept.
  if (ItemSlotPool* pool = itemSlotPool.get()) y = std::min(y, pool->GetSize().y);
  if (platform::RectTransform* content = contentRect()) {
    platform::Vector2 p = content->anchoredPosition();
    content->SetAnchoredPosition({p.x, y});
  }
}

}  // namespace qv
