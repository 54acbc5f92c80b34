#pragma once
// The full-screen opening of one rolled lootbox: the chest of the box's art
// pack waits for a tap and bursts open, the items come out one card at a
// time, then an overview lists them with a claim button. Claiming raises
// onClaimContents; the screen itself changes no game state. The shared
// instance (the UI root's lootboxOpening) hands its claim to the item
// controller's event first, so the inventory and the lootbox controller
// have taken the box before any later listener of the screen hears it.
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "items/LootboxSettings.h"
#include "items/screens/InventoryUIController.h"
#include "items/screens/ItemSlotUI.h"
#include "platform/anim/Animator.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "toolkit/AnimatorParameter.h"
#include "toolkit/TypedEvents.h"

namespace qv {

struct LootboxArtPack;

struct BannerRarityColor {
  ItemRarity rarity = ItemRarity::Common;
  platform::Color mainColor{1, 1, 1, 1};
  platform::Color gradientColor{1, 1, 1, 1};
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("mainColor", mainColor);
    v("gradientColor", gradientColor);
  }
};

// The one card that shows each item in turn. isSpawning: -1 hidden,
// 0 revealing, 1 revealed.
class LootboxCardUI : public GameBehaviour {
  PLATFORM_COMPONENT(LootboxCardUI)

 public:
  std::vector<BannerRarityColor> rarityColors{{ItemRarity::Common},
                                              {ItemRarity::Rare},
                                              {ItemRarity::Epic},
                                              {ItemRarity::Legendary}};
  std::vector<platform::Ref<platform::GameObject>> rarityParticles;
  platform::Ref<platform::Animator> animator;
  AnimatorParameter animCardShow{"Show"};
  AnimatorParameter animCardShowEpic{"ShowEpic"};
  AnimatorParameter animCardShowLegendary{"ShowLegendary"};
  AnimatorParameter animCardClose{"CardClose"};
  AnimatorParameter animHurrySpeed{"HurrySpeed"};
  float hurrySpeed = 50;
  platform::Ref<ItemSlotUI> itemSlot;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> rarityText;
  platform::Ref<platform::Image> bannerImage;
  int isSpawning = -1;
  ItemRarity currentRarity = ItemRarity::INVALID;

  template <class V>
  void Fields(V& v) {
    v("rarityColors", rarityColors);
    v("rarityParticles", rarityParticles);
    v("animator", animator);
    v("animCardShow", animCardShow);
    v("animCardShowEpic", animCardShowEpic);
    v("animCardShowLegendary", animCardShowLegendary);
    v("animCardClose", animCardClose);
    v("animHurrySpeed", animHurrySpeed);
    v("hurrySpeed", hurrySpeed);
    v("itemSlot", itemSlot);
    v("titleText", titleText);
    v("rarityText", rarityText);
    v("bannerImage", bannerImage);
  }

  void Spawn(const ItemPtr& item);
  void SetData(const ItemPtr& item);
  void OnClick();
  void ForceHide();
  // Called by the card's animations.
  void RevealAnimationDone();
  void Hide();
  void Remove();

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  void ShowItemInSlot(const ItemPtr& item);
  void EmptySlot();
};

class LootboxOpeningUI : public GameBehaviour {
  PLATFORM_COMPONENT(LootboxOpeningUI)

 public:
  platform::Ref<platform::Animator> animator;
  platform::Ref<LootboxCardUI> lootCard;
  float clickEnableAfter = 0.25f;
  float closeDuration = 0.5f;
  AnimatorParameter overviewTrigger{"Overview"};
  platform::Ref<platform::Button> skipButton;
  AnimatorParameter skipTrigger{"Skip"};
  platform::Ref<InventoryUIController> Inventory;  // the overview's own popup instance
  LootboxContentEvent onClaimContents;
  ActionEvent onOverviewShown;
  ActionEvent onUserFirstClick;
  ActionEvent onWaitingUserInput;
  ActionEvent onClose;
  platform::Ref<platform::Button> ClaimButton;
  platform::Ref<platform::Image> chestTop;
  platform::Ref<platform::Image> chestBottom;
  platform::Ref<platform::Image> coin;
  platform::Ref<platform::Image> coinFront;
  bool waitForUserClick = true;
  LootboxDefinition boxToOpen;
  AnimatorParameter openChestTrigger;
  bool isTutorial = false;
  // The UI root's shared screen hands its claim to the item controller; a
  // copy for one listener alone (the win streak's) switches this off.
  bool sharedInstance = true;

  template <class V>
  void Fields(V& v) {
    v("animator", animator);
    v("lootCard", lootCard);
    v("clickEnableAfter", clickEnableAfter);
    v("closeDuration", closeDuration);
    v("overviewTrigger", overviewTrigger);
    v("skipButton", skipButton);
    v("skipTrigger", skipTrigger);
    v("Inventory", Inventory);
    v("ClaimButton", ClaimButton);
    v("chestTop", chestTop);
    v("chestBottom", chestBottom);
    v("coin", coin);
    v("coinFront", coinFront);
  }

  virtual void OpenLootbox(const LootboxDefinition& box);
  void OpenMenu();
  void OnLootboxScreenClick();
  void ClickClaimLootbox();
  void Close();
  // Called by the screen's animations.
  void PlayCoinFlipSound();
  void PlayChestBurstSound();
  void StartCardReveal();
  void EnableClaimButton();

  // The art pack a box kind shows: the kind's pack, or the first pack when
  // the kind is not configured or names no pack (logged); none without packs.
  static const LootboxArtPack* ArtPackFor(const LootboxSettings* kinds, const std::vector<LootboxArtPack>& packs,
                                          const std::string& id);
  // The UI root's shared screen; none before the screens exist.
  static LootboxOpeningUI* Shared(GameController* hub);
  bool IsRevealing() const { return reveal_.IsRunning(); }

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  enum class Stage { Hidden, Opening, Overview, Closing };
  void OnSkipClick();
  void EnableClick();
  void ShowOverview();
  void FillOverview();
  platform::Routine EnableClickLater(float seconds);
  platform::Routine Reveal(std::vector<ItemPtr> loot);
  platform::Routine CloseLater(float seconds);
  platform::RoutineHandle reveal_;
  Stage stage_ = Stage::Hidden;
  bool claimed_ = false;
  bool bound_ = false;
};

}  // namespace qv
