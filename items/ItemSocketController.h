#pragma once
// The equipped items worn on a character: each item's model, tinted with its
// look's colours, hangs at the socket of its slot (head, body, gun, feet) and
// follows the equipment's equip and unequip events. The hero in a run and the
// menu's hero each own one. Every controller holds its own load of a model,
// so one releasing its models never takes the other's.
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "items/EquipableItemData.h"
#include "platform/assets/Addressables.h"
#include "platform/scene/Fresh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace qv {

struct ItemVisuals;

// A point on the character's rig that holds at most one model.
class ItemSocket : public platform::Component {
  PLATFORM_COMPONENT(ItemSocket)

 public:
  // Replaces the held model by a copy of `itemModel` placed at the socket, on
  // the layer of `parentMesh`, tinted with the look's colours.
  void Equip(const platform::GameObject& itemModel, const platform::GameObject* parentMesh,
             const ItemVisuals* look);
  void Remove();
  platform::GameObject* currentModel() const { return currentModel_->get(); }

  template <class V>
  void Fields(V&) {}

 private:
  platform::Fresh<platform::Ref<platform::GameObject>> currentModel_;
};

struct ItemSocketInfo {
  ItemSlotType slot = ItemSlotType::INVALID;
  platform::Ref<ItemSocket> socket;
  ItemSocketInfo() = default;
  explicit ItemSocketInfo(ItemSlotType s) : slot(s) {}
  // "Head socket on transform: HeadSocket", or "none" without a socket.
  std::string identity() const;
  template <class V>
  void Fields(V& v) {
    v("slot", slot);
    v("socket", socket);
  }
};

class ItemSocketController : public GameBehaviour {
  PLATFORM_COMPONENT(ItemSocketController)

 public:
  // The character's body whose layer the models take.
  platform::Ref<platform::GameObject> skinnedMesh;
  std::vector<ItemSocketInfo> sockets{ItemSocketInfo(ItemSlotType::Head), ItemSocketInfo(ItemSlotType::Body),
                                      ItemSocketInfo(ItemSlotType::Gun), ItemSocketInfo(ItemSlotType::Feet)};

  template <class V>
  void Fields(V& v) {
    v("skinnedMesh", skinnedMesh);
    v("sockets", sockets);
  }

  void OnEquip(ItemPtr item);
  void OnRemove(ItemPtr item);
  // The model at the slot's socket, or none.
  platform::GameObject* ModelAt(ItemSlotType slot) const;
  // Whether this controller holds a loaded model for the slot.
  bool HoldsModel(ItemSlotType slot) const;

 protected:
  void OnInitialize() override;
  void OnDestroy() override;

 private:
  ItemSocketInfo* Entry(ItemSlotType slot);
  const ItemSocketInfo* Entry(ItemSlotType slot) const;
  void ModelLoaded(platform::AddressableHandle handle, ItemSlotType slot, int request);

  // Per slot: the item whose model is wanted, the request that loads it (an
  // arrival for an older request belongs to an item unequipped or replaced
  // since, and places nothing) and the load this controller holds.
  struct Wanted {
    ItemSlotType slot = ItemSlotType::INVALID;
    ItemPtr item;
    int request = 0;
    platform::AddressableHandle held;
  };
  Wanted* WantedFor(ItemSlotType slot);
  platform::Fresh<std::vector<Wanted>> wanted_;
};

}  // namespace qv
