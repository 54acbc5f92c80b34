#pragma once
// The square widget that shows one item or an empty slot wherever items are
// listed: the rarity frame, the icon, the level requirement coloured by
// whether the player may equip it, the new-item dot and the selection mark.
// A tap hands the shown item to the screen. ItemSlotPool hands out and takes
// back the widgets of one grid.
#include <functional>
#include <vector>

#include "core/PrefabPool.h"
#include "core/UIBehaviour.h"
#include "items/EquipableItemData.h"
#include "platform/assets/Addressables.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Fresh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

class ItemSlotUI : public UIBehaviour {
  PLATFORM_COMPONENT(ItemSlotUI)

 public:
  // Styles: 0 empty, 1..4 the rarities (rarity + 1), 5 disabled.
  static constexpr int kEmptyStyle = 0;
  static constexpr int kDisabledStyle = 5;

  ItemSlotType slotType = ItemSlotType::INVALID;
  std::vector<platform::Ref<platform::GameObject>> buttonStyles;
  platform::Ref<platform::Image> itemVisual;
  platform::Ref<platform::Image> selectedVisual;
  platform::Ref<platform::Text> levelRequirementText;
  platform::Ref<platform::Button> slotButton;
  platform::Ref<platform::GameObject> notification;
  platform::Ref<platform::GameObject> notificationBorder;
  bool showLevelRequirement = true;
  platform::Ref<platform::CanvasGroup> myCanvasGroup;

  template <class V>
  void Fields(V& v) {
    v("slotType", slotType);
    v("buttonStyles", buttonStyles);
    v("itemVisual", itemVisual);
    v("selectedVisual", selectedVisual);
    v("levelRequirementText", levelRequirementText);
    v("slotButton", slotButton);
    v("notification", notification);
    v("notificationBorder", notificationBorder);
    v("showLevelRequirement", showLevelRequirement);
    v("myCanvasGroup", myCanvasGroup);
  }

  void SelfAssign(UIController*) override {}
  void Setup(std::function<void(ItemPtr)> onClick, bool showNotifications);
  void Equip(const ItemPtr& item);
  void UnEquip();
  const ItemPtr& GetItem() const { return run_->currentItem; }
  void ToggleSelected(bool toggle);
  void SetButtonStyle(int index);
  void SetUnclickable();
  void SetClickable();
  void ToggleDisabled(bool toggle);
  float GetYPosFromTopAnchor();

  int currentButtonStyle() const { return run_->currentButtonStyle; }
  int currentVisualID() const { return run_->currentVisualID; }
  bool HoldsIcon() const { return run_->currentHandle.IsValid(); }
  bool selected() const { return selectedVisual && selectedVisual->gameObject()->activeSelf(); }
  platform::GameObject* levelRequirementLayout() const;

 protected:
  void OnInitialize() override;
  void OnDestroy() override;

 private:
  void RequestIcon(int visualID);
  void IconLoaded(platform::AddressableHandle handle, int request);
  void ReleaseIcon();
  void ForgetIcon();
  void ShowIcon(bool shown);

  platform::RectTransform* myRect();

  // What a copy of a live widget does not take over: its item, action,
  // listener and held icon.
  struct Run {
    bool showNotifications = false;
    std::function<void(ItemPtr)> onClick;
    ItemPtr currentItem;
    int currentButtonStyle = -1;
    int currentVisualID = -1;
    platform::Ref<platform::RectTransform> myRect;
    platform::AddressableHandle currentHandle;
    // Each icon request gets a number; an arrival for an older request (an
    // earlier item, or one shown before the slot was emptied) is dropped.
    int iconRequest = 0;
    int clickToken = 0;
  };
  platform::Fresh<Run> run_;
};

// The grid container and the pool of its slot widgets: ClearAll empties the
// handed-out widgets, hides them and keeps them for the next fill.
class ItemSlotPool : public PrefabPool<ItemSlotUI> {
  PLATFORM_COMPONENT(ItemSlotPool)

 public:
  template <class V>
  void Fields(V& v) {
    v("prefab", prefab);
  }

  const std::vector<platform::Ref<ItemSlotUI>>& Active() const { return active.items(); }
  ItemSlotUI* Activate() override;
  void ClearAll();
  void ResetPool();
  platform::Vector2 GetSize();
  platform::RectTransform* MyRect();
  // Every widget the pool made (handed out or spare).
  int CreatedCount() const { return *created_; }

 protected:
  void OnInitialize() override;
  ItemSlotUI* InstantiatePrefab() override;

 private:
  platform::Ref<platform::RectTransform> myRect_;
  platform::Fresh<int> created_;
};

}  // namespace qv
