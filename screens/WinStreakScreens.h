#pragma once
// The pieces that show the win streak: the run-start popup (open the chest
// now or play on) with its reward preview, the chest on the map's pedestal,
// and the game-over flow's two popups (the streak grew, the streak was lost).
// Every chest is tinted by the streak through the art settings' chest colours.
#include <map>
#include <string>
#include <vector>

#include "core/UIBehaviour.h"
#include "items/RewardItem.h"
#include "items/screens/LootboxOpeningUI.h"
#include "platform/math/Color.h"
#include "platform/render/Renderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"

namespace qv {

class WinStreakController;
class WorldSelect;

// The anchor a fortress model offers for the stop's flag.
class OverworldCastle : public platform::Component {
  PLATFORM_COMPONENT(OverworldCastle)
 public:
  platform::Ref<platform::Transform> flagSocket;
  template <class V>
  void Fields(V& v) {
    v("flagSocket", flagSocket);
  }
  platform::Vector3 FlagSocketPosition() const;
};

platform::Color ChestColor(const GameBehaviour* anyOfTheHub, int streak);

class WinStreakChest : public platform::Component {
  PLATFORM_COMPONENT(WinStreakChest)
 public:
  platform::Ref<platform::Text> streakAmountText;
  platform::Ref<platform::Image> chestTopColor;
  platform::Ref<platform::Image> chestBottomColor;
  template <class V>
  void Fields(V& v) {
    v("streakAmountText", streakAmountText);
    v("chestTopColor", chestTopColor);
    v("chestBottomColor", chestBottomColor);
  }
  void SetChestStreak(int streak, platform::Color color);
};

class WinStreakRarityInfo : public platform::Component {
  PLATFORM_COMPONENT(WinStreakRarityInfo)
 public:
  ItemRarity rarity = ItemRarity::Rare;
  platform::Ref<platform::Text> oldPercentageText;
  platform::Ref<platform::Text> newPercentageText;
  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("oldPercentageText", oldPercentageText);
    v("newPercentageText", newPercentageText);
  }
  // Hidden when the row's share does not grow; else "35%" and "40%".
  void SetPercentages(const std::map<ItemRarity, std::pair<float, float>>& percentages);
};

class WinStreakRewardInfo : public platform::Component {
  PLATFORM_COMPONENT(WinStreakRewardInfo)
 public:
  platform::Ref<platform::Text> oldItemAmountText;
  platform::Ref<platform::Text> newItemAmountText;
  platform::Ref<WinStreakRarityInfo> rareInfo;
  platform::Ref<WinStreakRarityInfo> epicInfo;
  platform::Ref<WinStreakRarityInfo> legendaryInfo;
  platform::Ref<platform::Text> maxAmountText;
  platform::Ref<platform::GameObject> maxContainer;
  platform::Ref<platform::Image> itemAmountArrow;
  platform::Color itemIncreaseColor = platform::Color(0.3f, 0.9f, 0.4f, 1);
  template <class V>
  void Fields(V& v) {
    v("oldItemAmountText", oldItemAmountText);
    v("newItemAmountText", newItemAmountText);
    v("rareInfo", rareInfo);
    v("epicInfo", epicInfo);
    v("legendaryInfo", legendaryInfo);
    v("maxAmountText", maxAmountText);
    v("maxContainer", maxContainer);
    v("itemAmountArrow", itemAmountArrow);
    v("itemIncreaseColor", itemIncreaseColor);
  }
  void SetStreak(const WinStreakController& streaks, int streak);
  void ShowMaxStreak();
};

// The streak chest's own opening screen: a copy made for one chest, whose
// claim goes to the win streak alone (it never forwards to the shared
// item claim). The chest is tinted by the box's level instead of an art pack.
class WinStreakLootboxOpening : public LootboxOpeningUI {
  PLATFORM_COMPONENT(WinStreakLootboxOpening)
 public:
  AnimatorParameter openWinStreakChestTrigger;
  WinStreakLootboxOpening() { sharedInstance = false; }
  template <class V>
  void Fields(V& v) {
    LootboxOpeningUI::Fields(v);
    v("openWinStreakChestTrigger", openWinStreakChestTrigger);
  }
  void OpenLootbox(const LootboxDefinition& box) override;
};

// The popup offered before a run on the newest world while a streak runs.
class WinStreakRunStartScreen : public GameBehaviour {
  PLATFORM_COMPONENT(WinStreakRunStartScreen)
 public:
  platform::Ref<platform::Text> winStreakText;
  platform::Ref<WinStreakChest> leftChest;
  platform::Ref<WinStreakChest> rightChest;
  platform::Ref<platform::Button> openChestButton;
  platform::Ref<platform::Button> startRunButton;
  platform::Ref<WinStreakRewardInfo> rewardInfo;
  std::string showAnimation = "WinStreakStart_Show";
  std::string hideAnimation = "WinStreakStart_Hide";
  platform::Ref<WorldSelect> worldSelect;
  template <class V>
  void Fields(V& v) {
    v("winStreakText", winStreakText);
    v("leftChest", leftChest);
    v("rightChest", rightChest);
    v("openChestButton", openChestButton);
    v("startRunButton", startRunButton);
    v("rewardInfo", rewardInfo);
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
  }
  void OpenChest();
  void StartRun();
  bool IsOpen() const { return open_; }

 protected:
  void OnInitialize() override;

 private:
  void ClosePopup();
  static platform::Routine DestroyAfter(platform::Ref<platform::GameObject> popup, float seconds);
  bool open_ = false;
  bool bound_ = false;
};

// The chest on a world's pedestal: a colour column of its texture by the streak.
class WinStreakChestOverworld : public platform::Component {
  PLATFORM_COMPONENT(WinStreakChestOverworld)
 public:
  int amountOfColors = 6;
  float uvOffset = 0.1f;
  std::vector<platform::Ref<platform::Renderer>> chestColorizedParts;
  platform::Ref<platform::TextMesh> winStreakAmountTxt;
  template <class V>
  void Fields(V& v) {
    v("amountOfColors", amountOfColors);
    v("uvOffset", uvOffset);
    v("chestColorizedParts", chestColorizedParts);
    v("winStreakAmountTxt", winStreakAmountTxt);
  }
  // (uvOffset x ((streak - 1) modulo amountOfColors, non-negative), 0).
  platform::Vector2 TextureOffset(int streak) const;
  void ShowChest(int streak);
  void HideChest();
};

class WinStreakPedestal : public platform::Component {
  PLATFORM_COMPONENT(WinStreakPedestal)
 public:
  platform::Ref<WinStreakChestOverworld> chest;
  template <class V>
  void Fields(V& v) {
    v("chest", chest);
  }
  void ShowChest(int streak);
  void HideChest();
};

// The game-over flow's popups; the game-over screen waits for canContinue.
class WinStreakLosePopup : public BaseUIBehaviour {
  PLATFORM_COMPONENT(WinStreakLosePopup)
 public:
  std::string showAnimation = "WinStreakLose_Show";
  std::string hideAnimation = "WinStreakLose_Hide";
  std::vector<platform::Ref<platform::Image>> chestColorizedParts;
  platform::Ref<platform::Text> winStreakAmount;
  bool canContinue = false;
  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("chestColorizedParts", chestColorizedParts);
    v("winStreakAmount", winStreakAmount);
  }
  void SelfAssign(UIController*) override {}
  void Show();
  void Hide();
  void DestroyMe();

 protected:
  void OnInitialize() override {}
};

class WinStreakWinPopup : public BaseUIBehaviour {
  PLATFORM_COMPONENT(WinStreakWinPopup)
 public:
  std::string showAnimation = "WinStreakWin_Show";
  std::string hideAnimation = "WinStreakWin_Hide";
  std::vector<platform::Ref<platform::Image>> previousChestColorizedParts;
  platform::Ref<platform::Text> oldStreakAmountText;
  std::vector<platform::Ref<platform::Image>> improvedChestColorizedParts;
  platform::Ref<platform::Text> improvedStreakAmountText;
  bool canContinue = false;
  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("previousChestColorizedParts", previousChestColorizedParts);
    v("oldStreakAmountText", oldStreakAmountText);
    v("improvedChestColorizedParts", improvedChestColorizedParts);
    v("improvedStreakAmountText", improvedStreakAmountText);
  }
  void SelfAssign(UIController*) override {}
  void Show();
  void Hide();
  void DestroyMe();

 protected:
  void OnInitialize() override {}
};

}  // namespace qv
