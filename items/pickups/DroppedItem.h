#pragma once
// An item chest: jumps out of the enemy, comes to rest showing its rarity's
// beam, and is taken by touch, or flies to the hero by itself after the
// floor is cleared. Its look per rarity is a child switched on at set-up.
#include <vector>

#include "core/GameBehaviour.h"
#include "items/EquipableItemData.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"

namespace platform {
class GameObject;
}

namespace qv {

class DropController;
class DroppedItem;

struct DroppedItemRaritySettings {
  platform::Ref<platform::GameObject> mainPizzazz;                   // the rarity's chest look
  std::vector<platform::Ref<platform::GameObject>> pizzazzToTurnOff;  // the rarity's beam
  void SetPizzazzState(bool state);
  template <class V>
  void Fields(V& v) {
    v("mainPizzazz", mainPizzazz);
    v("pizzazzToTurnOff", pizzazzToTurnOff);
  }
};

// The chest's touch trigger: the hero's pickup range entering it takes the
// chest, unless the chest is collected by itself.
class DroppedItemChecker : public platform::Component {
  PLATFORM_COMPONENT(DroppedItemChecker)

 public:
  platform::Ref<DroppedItem> _item;
  bool _isAuto = false;
  void InitChecker(DroppedItem* item);
  void DisablePickUp() { _isAuto = true; }
  void OnTriggerEnter(platform::Collider& other) override;
  template <class V>
  void Fields(V&) {}
};

class DroppedItem : public GameBehaviour {
  PLATFORM_COMPONENT(DroppedItem)

 public:
  float upwardForce = 10;
  float maxOutwardForce = 5;
  platform::Vector3 offset{0, 1, 0};
  DroppedItemRaritySettings commonSettings, rareSettings, epicSettings, legendarySettings;
  platform::Ref<DroppedItemChecker> myChecker;
  float groundHeight = 0.4f;
  float timeToReach = 1.5f;
  float activeDelayTime = 0.5f;

  ItemPtr _storedItem;
  bool _flyToPlayer = false;
  platform::Vector3 startPos;
  float _lerp = 0;
  DroppedItemRaritySettings* _chosenSettings = nullptr;
  bool _showingBeam = false;
  float _activeTimer = 1;
  bool _firstFlight = true;
  platform::Vector3 velocity;
  bool atRest = false;
  platform::Ref<DropController> owner;

  void SetUpDrop(const ItemPtr& item);
  void PickUpItem();
  void AutoPickup();
  void Step(float dt);
  void Update() override;

  template <class V>
  void Fields(V& v) {
    v("upwardForce", upwardForce);
    v("maxOutwardForce", maxOutwardForce);
    v("offset", offset);
    v("commonSettings", commonSettings);
    v("rareSettings", rareSettings);
    v("epicSettings", epicSettings);
    v("legendarySettings", legendarySettings);
    v("myChecker", myChecker);
    v("groundHeight", groundHeight);
  }

 protected:
  void OnInitialize() override;

 private:
  void Collect(bool addToRun);
  bool collected_ = false;
};

}  // namespace qv
