/*
 * Declares the screen, the copies it sends flying and the pool that lends them. The screen keeps
 * grid slots as picks, takes a copy from the pool for each recycled item and gives it a callback;
 * a landed copy returns itself to the pool and then reports its score. The screen counts the
 * copies in flight, and that count holds the claim back. The public settings are handed out
 * through Fields, while members with a trailing underscore are runtime state.
 */
#pragma once
// The main menu's Recycle tab: the player picks unwanted items from a grid
// (one tab per slot type), confirms, and the items leave the inventory for
// good; one flying copy of each is drawn into the chest, filling the bar
// toward the next recycle lootbox. A full bar is claimed once the copies
// have landed plus claimDelay; the box then opens on the lootbox opening
// screen, and owned recycle boxes not yet opened follow one by one. The
// screen keeps no game state: the progress is the recycle controller's, the
// items are the inventory's.
#include <functional>
#include <string>
#include <vector>

#include "core/PrefabPool.h"
#include "core/SharedPopups.h"
#include "core/TabPanels.h"
#include "core/UIElement.h"
#include "items/EquipableItemData.h"
#include "items/LootboxSettings.h"
#include "items/screens/InventoryModuleUIController.h"
#include "items/screens/InventoryModules.h"
#include "items/screens/ItemSlotUI.h"
#include "items/screens/LootContentUI.h"
#include "platform/anim/Animator.h"
#include "platform/math/Vector3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "toolkit/MinMaxFloat.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class RecycleController;
// Declared ahead because a copy refers to its pool, while the pool's class is built on the copy
// type.
class RecycleItemPool;
class LootboxOpeningUI;

// One flying copy of a recycled item.
class RecycleItemSlotUI : public GameBehaviour {
  PLATFORM_COMPONENT(RecycleItemSlotUI)

 public:
  platform::Ref<platform::Text> levelRequirementText;
  platform::Ref<platform::Image> backgroundImage;
  platform::Ref<platform::Image> itemImage;
  // Range for the burst strength. PopOutItem scales the drawn value by a random radius from 0 to
  // 1, so slower starts occur too.
  MinMaxFloat explosionForce{5, 10};
  // Growth of the pull per second, as a multiple of its current speed.
  float vacuumAcceleration = 5;
  // The landing distance squared: going from 2 to 4 widens the radius from about 1.41 to 2.
  float sqrDistance = 2;
  // Upper limit of the pull, in units per second. It has to overcome the burst, which keeps its
  // speed for the whole flight.
  float maxVacuumSpeed = 10;
  // Sprite paths by rarity.
  std::string commonBackground, rareBackground, epicBackground, legendaryBackground;

  // Hands each setting to the visitor under its name. A field missing here is not seen by a
  // visitor; onArrived and the flight state are left out.
  template <class V>
  void Fields(V& v) {
    v("levelRequirementText", levelRequirementText);
    v("backgroundImage", backgroundImage);
    v("itemImage", itemImage);
    v("explosionForce", explosionForce);
    v("vacuumAcceleration", vacuumAcceleration);
    v("sqrDistance", sqrDistance);
    v("maxVacuumSpeed", maxVacuumSpeed);
    v("commonBackground", commonBackground);
    v("rareBackground", rareBackground);
    v("epicBackground", epicBackground);
    v("legendaryBackground", legendaryBackground);
  }

  void SetupItem(const ItemPtr& item, RecycleItemPool* pool);
  void PopOutItem(platform::Vector3 target);
  // Stops the flight without calling onArrived. Hiding the copy and taking it back are left to the
  // pool.
  void PoolItem() { isActive_ = false; }
  bool IsFlying() const { return isActive_; }
  // Where the copy lands: the recycle screen that spawned it.
  std::function<void(int)> onArrived;

  void Update() override;

 protected:
  void OnInitialize() override {}

 private:
  // The visual whose icon was last requested, kept while the copy is pooled; -1 means none yet.
  int currentVisualID_ = -1;
  // True from PopOutItem until the landing or a recall. Update does nothing at other times.
  bool isActive_ = false;
  float vacuumSpeed_ = 0;
  platform::Vector3 currentVelocity_;
  platform::Vector3 target_;
  platform::Ref<RecycleItemPool> pool_;
  // Noted at setup, so the landing can report it without holding on to the item.
  int itemScore_ = 0;
};

// Copies that land come back one at a time through Deactivate; PoolActive is for those still out.
class RecycleItemPool : public PrefabPool<RecycleItemSlotUI> {
  PLATFORM_COMPONENT(RecycleItemPool)

 public:
  template <class V>
  void Fields(V& v) {
    v("prefab", prefab);
  }
  // Every flying copy stops, is hidden and goes back to the pool.
  void PoolActive();

 protected:
  RecycleItemSlotUI* InstantiatePrefab() override;
};

// The picks and their score belong together: curExtraScore_ is the sum of itemScore over
// recycleList_, and both change only through the add, remove and clear helpers. Code that edits
// one alone would falsify the preview bar and the target test.
class RecycleShopUI : public UIElement {
  PLATFORM_COMPONENT(RecycleShopUI)

 public:
  platform::Ref<InventoryModuleUIController> inventoryGrid;
  platform::Ref<ItemInfoModuleUIController> itemInfo;
  platform::Ref<RecycleItemPool> movingItemPool;
  platform::Ref<DialogBoxBase> dialogBox;  // the UI root's dialog when not authored
  platform::Ref<platform::GameObject> boxParticle;
  platform::Ref<platform::GameObject> hitBoxParticle;
  // Off while TryRecycle spawns the copies and refills the grid, then on again.
  platform::Ref<platform::GameObject> animationCanvas;
  platform::Ref<platform::RectTransform> boxRect;
  platform::Ref<platform::GameObject> contentBox;
  // Serves as the first row and as the model for the others.
  platform::Ref<LootContentUI> lootContentTemplate;
  // Hidden while a lootbox is being opened.
  platform::Ref<platform::GameObject> myCanvas;
  // Up from the start of a claim until it succeeds or is refused. Open also takes it down.
  platform::Ref<platform::GameObject> rayBlocker;
  std::string randomAnimInt = "Random";
  std::string completeAnimTrigger = "Complete";
  std::string playAnimTrigger = "PlayRandom";
  // Size of the random choice for the host; values below 1 are treated as 1.
  int maxAnimationCount = 4;
  platform::Ref<platform::Animator> showHostAnimator;
  MinMaxFloat showHostChangeAnimationTimer{3, 5};
  platform::Ref<platform::Button> toggleAllButton;
  platform::Ref<platform::Button> recycleButton;
  platform::Ref<platform::Button> boxButton;
  platform::Ref<platform::Button> boxInfoButton;
  platform::Ref<platform::Text> percentageText;
  platform::Ref<platform::Text> selectButtonText;
  platform::Ref<platform::Text> recycleTextCount;
  platform::Ref<platform::Text> itemCountText;
  std::string itemCountFormat = "{0} items";
  platform::Ref<platform::Image> currentFillBar;
  platform::Ref<platform::Image> expectedFillBar;
  platform::Ref<platform::Image> selectButtonImage;
  platform::Ref<platform::GameObject> recycleButtonNotificationBorder;
  std::string selectAllButtonSprite;
  std::string deselectAllButtonSprite;
  // True makes the select button take the lowest scores first; false makes it start from the end
  // of the grid.
  bool useItemScore = false;
  float claimDelay = 2;
  std::string recycleTitle = "Are you Sure?";
  std::string recycleInfo = "Items put for recycling are lost forever";
  std::string selectAllText = "Select All";
  std::string deselectAllText = "Deselect All";
  std::string showBoxContentTween = "ContentFoldout_Show";
  std::string hideBoxContentTween = "ContentFoldout_Hide";
  std::string boxShakeTween = "Box_Shake";
  // Raised while the picks add score: true when they would meet the target, false below it.
  BoolEvent OnUpdateItemForRecycling;

  // The base class hands over its fields first. A new setting has to be added here too before a
  // visitor sees it; OnUpdateItemForRecycling is not passed on.
  template <class V>
  void Fields(V& v) {
    UIElement::Fields(v);
    v("inventoryGrid", inventoryGrid);
    v("itemInfo", itemInfo);
    v("movingItemPool", movingItemPool);
    v("dialogBox", dialogBox);
    v("boxParticle", boxParticle);
    v("hitBoxParticle", hitBoxParticle);
    v("animationCanvas", animationCanvas);
    v("boxRect", boxRect);
    v("contentBox", contentBox);
    v("lootContentTemplate", lootContentTemplate);
    v("myCanvas", myCanvas);
    v("rayBlocker", rayBlocker);
    v("randomAnimInt", randomAnimInt);
    v("completeAnimTrigger", completeAnimTrigger);
    v("playAnimTrigger", playAnimTrigger);
    v("maxAnimationCount", maxAnimationCount);
    v("showHostAnimator", showHostAnimator);
    v("showHostChangeAnimationTimer", showHostChangeAnimationTimer);
    v("toggleAllButton", toggleAllButton);
    v("recycleButton", recycleButton);
    v("boxButton", boxButton);
    v("boxInfoButton", boxInfoButton);
    v("percentageText", percentageText);
    v("selectButtonText", selectButtonText);
    v("recycleTextCount", recycleTextCount);
    v("itemCountText", itemCountText);
    v("itemCountFormat", itemCountFormat);
    v("currentFillBar", currentFillBar);
    v("expectedFillBar", expectedFillBar);
    v("selectButtonImage", selectButtonImage);
    v("recycleButtonNotificationBorder", recycleButtonNotificationBorder);
    v("selectAllButtonSprite", selectAllButtonSprite);
    v("deselectAllButtonSprite", deselectAllButtonSprite);
    v("useItemScore", useItemScore);
    v("claimDelay", claimDelay);
    v("recycleTitle", recycleTitle);
    v("recycleInfo", recycleInfo);
    v("selectAllText", selectAllText);
    v("deselectAllText", deselectAllText);
    v("showBoxContentTween", showBoxContentTween);
    v("hideBoxContentTween", hideBoxContentTween);
    v("boxShakeTween", boxShakeTween);
  }

  void Open(MoveDirection direction);
  void Close(MoveDirection direction);
  void OnSwitchTab(ItemSlotType tab);
  void OnTapItemSlot(ItemSlotUI* slot);
  void OnClickSelectButton();
  void OnClickRecycle();
  void TryRecycle(bool sure);
  void PrepareForTutorial();
  ItemSlotUI* GetWorstItemSlot();
  void ScrollToWorstItem(ItemSlotUI* slot);
  bool IsBelowTarget();
  void RefreshBarUI();
  // p is a fraction with 1 as full. It is not clamped here, so callers limit it first.
  void UpdateFillPercent(float p, bool expectOnly);
  void UpdateExpectedFillBar();
  void HitBox(int score);
  void OnClickBox();
  void OnRecycleAvailable();
  void OnRecycleClaimed();
  void OnClaimedLootContent(const LootboxDefinition& definition);
  void CheckPendingLootbox();
  void RefreshBoxContent();
  void PlayCelebrationAnimation();
  void SpawnMovingItem(const ItemPtr& item, platform::Vector3 position);
  void AnimateMovingItemToChest();

  // "0.#" of the floor of p x 1000 tenths, then "%": 0.4567 -> "45.6%".
  static std::string PercentText(float p);
  const std::vector<platform::Ref<ItemSlotUI>>& RecycleList() const { return recycleList_; }
  int CurExtraScore() const { return curExtraScore_; }
  int ItemsFloating() const { return itemsFloating_; }
  bool ShowingContent() const { return showingContent_; }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  RecycleController* Recycle() const;
  LootboxOpeningUI* Opening() const;
  void RefreshUIScreen();
  void SetUpGrid();
  void RefreshRecycleButton();
  void RefreshSelectButton();
  void RefreshGridInteractable(bool force);
  void ClearRecycleList();
  void AddRecycleItem(ItemSlotUI* slot);
  void RemoveRecycleItem(ItemSlotUI* slot);
  void SelectMaxItems();
  void ScrollToNearestSelected();
  void SetBoxParticle(bool playing);
  void RecallFlyingCopies();
  std::vector<ItemSlotUI*> ActiveSlots() const;
  static platform::Routine OpenLootboxRoutine(platform::Ref<RecycleShopUI> self);
  platform::Routine PlayShowHostRoutine();
  platform::Routine CloseLater(float seconds);

  platform::RoutineHandle closeRoutine_;
  platform::RoutineHandle showHostRoutine_;
  // Shared by the opening and closing slides, which both pass it to TabPanelSlide.
  platform::Vector3 moveStartPosition_{};
  // Picked grid slots, each listed once. They hold for the present filling of the grid, so the
  // list is cleared before every refill.
  std::vector<platform::Ref<ItemSlotUI>> recycleList_;
  // Copies spawned but not yet launched; the launch empties it.
  std::vector<platform::Ref<RecycleItemSlotUI>> movingList_;
  int curExtraScore_ = 0;
  // Remembers that unpicked slots were locked, so they can be unlocked once the picks fall below
  // the target again.
  bool prevOverTarget_ = false;
  // Keeps the select button on its deselect side after a full selection, even when the whole grid
  // falls short of the target.
  bool pickedAll_ = false;
  bool showingContent_ = false;
  // Copies still to land. TryRecycle sets it, a landing or a failed spawn lowers it, and a recall
  // resets it to zero.
  int itemsFloating_ = 0;
  // The score shown on the bar during a flight: it starts at the amount stored before the recycle
  // and grows with each landing.
  int prevScore_ = 0;
  // Set by PrepareForTutorial and used up by the next claim.
  bool inTutorial_ = false;
  // True once the button listeners are attached.
  bool bound_ = false;
};

}  // namespace qv
