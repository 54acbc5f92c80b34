#include "items/screens/ItemSlotUI.h"

#include "core/AddressableHelper.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/ScreenTweens.h"
#include "items/InventoryController.h"
#include "items/ItemController.h"
#include "items/ItemSettings.h"
#include "platform/assets/Resources.h"
#include "platform/render/Renderer.h"
#include "platform/text/Format.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
int PlayerLevelOf(GameController* hub) {
  ItemController* items = hub ? hub->itemController.Get() : nullptr;
  return items ? items->PlayerLevel() : 1;
}
}  // namespace

void ItemSlotUI::OnInitialize() {
  SetButtonStyle(kEmptyStyle);
  SetActive(levelRequirementLayout(), false);
}

void ItemSlotUI::OnDestroy() { ReleaseIcon(); }

platform::GameObject* ItemSlotUI::levelRequirementLayout() const {
  if (!levelRequirementText) return nullptr;
  platform::Transform* parent = levelRequirementText->transform()->parent();
  return parent ? parent->gameObject() : nullptr;
}

platform::RectTransform* ItemSlotUI::myRect() {
  if (!run_->myRect && gameObject()) run_->myRect.Reset(gameObject()->GetComponent<platform::RectTransform>());
  return run_->myRect.get();
}

void ItemSlotUI::Setup(std::function<void(ItemPtr)> onClick, bool showNotifications) {
  run_->onClick = std::move(onClick);
  run_->showNotifications = showNotifications;
  if (platform::Button* b = slotButton.get()) {
    b->onClick.RemoveListener(run_->clickToken);
    const platform::Ref<ItemSlotUI> self(this);
    run_->clickToken = b->onClick.AddListener([self] {
      if (ItemSlotUI* s = self.get(); s && s->run_->onClick) s->run_->onClick(s->run_->currentItem);
    });
  }
}

void ItemSlotUI::Equip(const ItemPtr& item) {
  if (!item) {
    UnEquip();
    return;
  }
  run_->currentItem = item;
  slotType = item->slot;
  if (run_->showNotifications) {
    SetActive(notification.get(), !item->seen);
    SetActive(notificationBorder.get(), false);
    if (notification) RestartAllTweens(notification.get());
  }
  SetButtonStyle(static_cast<int>(item->rarity) + 1);
  if (item->itemVisualID == -1) {
    // No look: an icon still held or on its way belongs to an earlier item.
    ForgetIcon();
    ShowIcon(false);
  } else {
    ShowIcon(true);
    if (item->itemVisualID != run_->currentVisualID) RequestIcon(item->itemVisualID);
  }
  if (showLevelRequirement) {
    SetActive(levelRequirementLayout(), true);
    if (platform::Text* t = levelRequirementText.get()) {
      t->text = platform::Fmt("{0}", item->levelReq);
      if (const qv::GameSettings* settings = GameSettings()) {
        const ItemTextColorSettings& colours = settings->itemSettings->itemTextColors;
        t->color = PlayerLevelOf(gameController) < item->levelReq ? colours.cannotEquipTextColor
                                                                   : colours.canEquipTextColor;
      }
    }
  }
}

void ItemSlotUI::RequestIcon(int visualID) {
  ReleaseIcon();
  run_->currentVisualID = visualID;
  const int request = ++run_->iconRequest;
  qv::GameSettings* settings = GameSettings();
  const ItemVisuals* visual = settings ? settings->itemSettings->GetItemVisuals(visualID) : nullptr;
  if (!visual) {
    DevLog::LogWarning(this, "Warning: no item look {0} for the slot's icon", visualID);
    return;
  }
  const platform::Ref<ItemSlotUI> self(this);
  AddressableHelper::GetAssetAndInvoke<platform::Sprite>(
      platform::AssetReference{visual->icon}, [self, request](platform::AddressableHandle handle) {
        if (ItemSlotUI* s = self.get()) {
          s->IconLoaded(std::move(handle), request);
        } else {
          platform::Addressables::Release(handle);
        }
      });
}

void ItemSlotUI::IconLoaded(platform::AddressableHandle handle, int request) {
  if (request != run_->iconRequest) {
    // The slot shows another item (or none) by now.
    platform::Addressables::Release(handle);
    return;
  }
  ReleaseIcon();
  if (!handle.IsValid()) {
    DevLog::LogWarning(this, "Warning: failed to retrieve sprite for item:{0}",
                       run_->currentItem ? run_->currentItem->name : std::string());
    return;
  }
  run_->currentHandle = handle;
  if (platform::Image* icon = itemVisual.get()) icon->sprite = platform::Resources::LoadSprite(handle.path());
}

void ItemSlotUI::ReleaseIcon() {
  if (run_->currentHandle.IsValid()) platform::Addressables::Release(run_->currentHandle);
  run_->currentHandle = {};
}

void ItemSlotUI::ShowIcon(bool shown) {
  if (itemVisual) SetActive(itemVisual->gameObject(), shown);
}

void ItemSlotUI::ForgetIcon() {
  ReleaseIcon();
  run_->currentVisualID = -1;
  ++run_->iconRequest;  // an icon still on its way belongs to the item that left
}

void ItemSlotUI::UnEquip() {
  ForgetIcon();
  run_->currentItem.reset();
  if (run_->showNotifications) SetActive(notification.get(), false);
  SetButtonStyle(kEmptyStyle);
  ShowIcon(false);
  if (showLevelRequirement) SetActive(levelRequirementLayout(), false);
  ToggleSelected(false);
}

void ItemSlotUI::ToggleSelected(bool toggle) {
  if (selectedVisual) SetActive(selectedVisual->gameObject(), toggle);
  const ItemPtr& item = run_->currentItem;
  if (toggle && run_->showNotifications && item && !item->seen) {
    item->seen = true;
    SetActive(notification.get(), false);
    ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
    if (InventoryController* inventory = items ? items->inventory.get() : nullptr) inventory->SetItemChanged();
  }
  if (notificationBorder) SetActive(notificationBorder.get(), !item);
}

void ItemSlotUI::SetButtonStyle(int index) {
  if (index < 0 || index >= static_cast<int>(buttonStyles.size())) {
    DevLog::LogWarning(this, "[ItemSlot] no style {0} on {1}", index, objectName());
    return;
  }
  if (run_->currentButtonStyle >= 0 && run_->currentButtonStyle < static_cast<int>(buttonStyles.size()))
    SetActive(buttonStyles[run_->currentButtonStyle].get(), false);
  else
    for (auto& style : buttonStyles) SetActive(style.get(), false);
  SetActive(buttonStyles[index].get(), true);
  run_->currentButtonStyle = index;
}

void ItemSlotUI::SetUnclickable() {
  if (myCanvasGroup) myCanvasGroup->alpha = 0.5f;
  if (slotButton) slotButton->SetInteractable(false);
}

void ItemSlotUI::SetClickable() {
  if (myCanvasGroup) myCanvasGroup->alpha = 1;
  if (slotButton) slotButton->SetInteractable(true);
}

void ItemSlotUI::ToggleDisabled(bool toggle) {
  if (slotButton) slotButton->SetInteractable(!toggle);
  if (toggle)
    SetButtonStyle(kDisabledStyle);
  else
    SetButtonStyle(run_->currentItem ? static_cast<int>(run_->currentItem->rarity) + 1 : kEmptyStyle);
}

float ItemSlotUI::GetYPosFromTopAnchor() {
  platform::RectTransform* r = myRect();
  if (!r) return 0;
  return r->anchoredPosition().y + r->sizeDelta().y * (1 - r->pivot().y);
}

// --- pool -------------------------------------------------------------------

void ItemSlotPool::OnInitialize() {
  PrefabPool<ItemSlotUI>::OnInitialize();
  // The template may sit inside the grid itself; it is never shown as a cell.
  if (ItemSlotUI* original = prefab.get(); original && original->gameObject() &&
                                           original->gameObject()->scene() == (gameObject() ? gameObject()->scene() : nullptr))
    SetActive(original->gameObject(), false);
}

ItemSlotUI* ItemSlotPool::Activate() {
  ItemSlotUI* slot = PrefabPool<ItemSlotUI>::Activate();
  if (slot && slot->gameObject()) {
    slot->gameObject()->SetActive(true);
    // Handed-out widgets stay in the order they were taken.
    slot->transform()->SetAsLastSibling();
  }
  return slot;
}

ItemSlotUI* ItemSlotPool::InstantiatePrefab() {
  ItemSlotUI* slot = PrefabPool<ItemSlotUI>::InstantiatePrefab();
  if (!slot) return nullptr;
  ++*created_;
  slot->Initialize(gameController);
  return slot;
}

void ItemSlotPool::ClearAll() {
  for (auto it = active.rbegin(); it != active.rend(); ++it) {
    ItemSlotUI* slot = it->get();
    if (!slot) continue;
    slot->UnEquip();
    slot->Setup({}, false);
    if (slot->gameObject()) slot->gameObject()->SetActive(false);
    inactive.push_back(*it);
  }
  active.clear();
}

void ItemSlotPool::ResetPool() {
  inactive.clear();
  active.clear();
}

platform::RectTransform* ItemSlotPool::MyRect() {
  if (!myRect_ && gameObject()) myRect_.Reset(gameObject()->GetComponent<platform::RectTransform>());
  return myRect_.get();
}

platform::Vector2 ItemSlotPool::GetSize() {
  platform::RectTransform* r = MyRect();
  return r ? r->rect().size() : platform::Vector2{};
}

}  // namespace qv
