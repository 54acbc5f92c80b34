#pragma once
// The main menu's chest of waiting lootboxes: collects the owned boxes of
// its kinds (flags), shows their count and the next box's chest, and opens
// that box on the lootbox opening screen when tapped.
#include <optional>
#include <string>

#include "core/SerializableDictionary.h"
#include "core/Widget.h"
#include "items/LootboxSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace qv {

class LootboxController;
class LootboxOpeningUI;

class ChestBase : public Widget {
 public:
  LootboxType lootboxType = LootboxType::SoftCurrency;
  std::string showAnimation = "Chest_Show";
  std::string hideAnimation = "Chest_Hide";
  std::string countAnimation = "Count_Punch";
  platform::Ref<platform::Text> counter;
  platform::Ref<platform::Button> button;
  platform::Ref<platform::GameObject> chest;
  platform::Ref<platform::Image> chestIcon;
  bool isVisible = true;
  // Box kind -> number owned, in the order the kinds were first counted.
  SerializableDictionary<std::string, int> perBoxCount;
  std::optional<LootboxDefinition> nextBox;

  template <class V>
  void Fields(V& v) {
    v("lootboxType", lootboxType);
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("countAnimation", countAnimation);
    v("counter", counter);
    v("button", button);
    v("chest", chest);
    v("chestIcon", chestIcon);
  }

  int count() const { return totalCount(); }
  int totalCount() const;
  void Setup();
  void UpdateCounter(const std::string& id, int count);
  void ShowIfAvailable() override;
  void Hide() override;
  void ButtonPressed();

 protected:
  void OnInitialize() override;

 private:
  LootboxController* Lootboxes() const;
  LootboxOpeningUI* OpeningScreen() const;
  bool bound_ = false;
};

class CurrencyChest : public ChestBase {
  PLATFORM_COMPONENT(CurrencyChest)
 public:
  template <class V>
  void Fields(V& v) {
    ChestBase::Fields(v);
  }
};

}  // namespace qv
