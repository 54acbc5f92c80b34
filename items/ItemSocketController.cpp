/*
 * Loads the models of equipped items asynchronously and hangs tinted copies on a character's
 * sockets. An equip event records the item under its slot and raises that slot's request number
 * before the load starts; the finished load brings the number back and is placed only if it still
 * matches. Unequip and destruction raise the number too, so a late arrival gives its handle back
 * instead of showing. The socket deals with the placed copy, not with loads.
 */
#include "items/ItemSocketController.h"

#include "core/AddressableHelper.h"
#include "core/GameController.h"
#include "core/GameSettings.h"
#include "items/EquipmentController.h"
#include "items/ItemController.h"
#include "items/ItemSettings.h"
#include "platform/text/Format.h"
#include "toolkit/ColoredPrimitive.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {
// Takes the object and then each child in turn, so that no nested part of a model stays on its
// template's layer.
void SetLayerRecursively(platform::GameObject* go, int layer) {
  go->SetLayer(layer);
  for (platform::Transform* child : go->transform().children()) SetLayerRecursively(child->gameObject(), layer);
}
float Brightness(platform::Color c) { return (c.r + c.g + c.b) / 3; }
}  // namespace

// --- socket -----------------------------------------------------------------

void ItemSocket::Equip(const platform::GameObject& itemModel, const platform::GameObject* parentMesh,
                       const ItemVisuals* look) {
  // The old copy goes before the checks, so the socket ends up empty when there is no scene or no
  // copy can be made.
  Remove();
  platform::Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (!scene) return;
  platform::GameObject* model = scene->Instantiate(itemModel, transform());
  if (!model) return;
  model->transform().SetLocalPositionAndRotation({}, platform::Quaternion::identity());
  if (parentMesh) SetLayerRecursively(model, parentMesh->layer());
  // Without a look the copy keeps its template's colours. With one, a part of (0.9, 0.6, 0.3)
  // averages 0.6 and takes the main colour, one averaging 0.3 the trim; exactly 0.5 counts as
  // light.
  if (look)
    // Light parts of a model template take the look's colour, dark ones its trim.
    for (ColoredPrimitive* part : model->GetComponentsInChildren<ColoredPrimitive>(true))
      part->SetColor(Brightness(part->color) >= 0.5f ? look->color : look->trimColor);
  currentModel_->Reset(model);
}

void ItemSocket::Remove() {
  platform::GameObject* model = currentModel_->get();
  if (model && model->scene()) model->scene()->Destroy(model);
  currentModel_->Reset();
}

std::string ItemSocketInfo::identity() const {
  if (!socket || !socket->gameObject()) return "none";
  return platform::Fmt("{0} socket on transform: {1}", platform::serial::EnumToName(slot), socket->gameObject()->name());
}

// --- controller ---------------------------------------------------------------

ItemSocketInfo* ItemSocketController::Entry(ItemSlotType slot) {
  for (ItemSocketInfo& info : sockets)
    if (info.slot == slot) return &info;
  return nullptr;
}

const ItemSocketInfo* ItemSocketController::Entry(ItemSlotType slot) const {
  for (const ItemSocketInfo& info : sockets)
    if (info.slot == slot) return &info;
  return nullptr;
}

// Adds a record with request 0 the first time a slot is asked for, so the result is not null.
// Adding can move the others in memory: don't keep a pointer across a call for another slot.
ItemSocketController::Wanted* ItemSocketController::WantedFor(ItemSlotType slot) {
  for (Wanted& w : *wanted_)
    if (w.slot == slot) return &w;
  Wanted& w = wanted_->emplace_back();
  w.slot = slot;
  return &w;
}

void ItemSocketController::OnInitialize() {
  ItemController* items = gameController ? gameController->itemController.Get() : nullptr;
  EquipmentController* equipment = items ? items->equipment.get() : nullptr;
  if (!equipment) return;
  EventExtensions::AddLazyListener(equipment->OnEquip, this, &ItemSocketController::OnEquip);
  EventExtensions::AddLazyListener(equipment->OnUnEquip, this, &ItemSocketController::OnRemove);
  // Items put on before the listeners were added would otherwise go unnoticed, so they pass
  // through OnEquip here.
  for (auto& [slot, item] : equipment->Equipment())
    if (item) OnEquip(item);
}

void ItemSocketController::OnDestroy() {
  for (Wanted& w : *wanted_) {
    ++w.request;
    if (w.held.IsValid()) platform::Addressables::Release(w.held);
    w.held = {};
    w.item.reset();
    if (ItemSocketInfo* entry = Entry(w.slot); entry && entry->socket) entry->socket->Remove();
  }
}

void ItemSocketController::OnEquip(ItemPtr item) {
  if (!item) return;
  if (!Entry(item->slot)) {
    DevLog::LogWarning(this, "[ItemSockets] no socket for the {0} slot; {1} is not shown",
                       platform::serial::EnumToName(item->slot), item->name);
    return;
  }
  Wanted* wanted = WantedFor(item->slot);
  wanted->item = item;
  // Raised before the look is sought, so even an item without one makes earlier loads stale. Two
  // equips in a row from 0 carry 1 and 2, and the first load is dropped whenever it lands.
  const int request = ++wanted->request;
  qv::GameSettings* settings = GameSettings();
  const ItemVisuals* look = settings ? settings->itemSettings->GetItemVisuals(item->itemVisualID) : nullptr;
  if (!look) {
    DevLog::LogWarning(this, "[ItemSockets] {0} has no look {1}; nothing is worn", item->name, item->itemVisualID);
    return;
  }
  // The load can outlast this component, so the callback holds a Ref and checks it; with the
  // component gone, the callback has to release the handle itself.
  const platform::Ref<ItemSocketController> self(this);
  const ItemSlotType slot = item->slot;
  AddressableHelper::GetAssetAndInvoke<platform::GameObject>(
      platform::AssetReference{look->model}, [self, slot, request](platform::AddressableHandle handle) {
        if (ItemSocketController* s = self.get())
          s->ModelLoaded(std::move(handle), slot, request);
        else
          platform::Addressables::Release(handle);
      });
}

void ItemSocketController::ModelLoaded(platform::AddressableHandle handle, ItemSlotType slot, int request) {
  Wanted* wanted = WantedFor(slot);
  if (request != wanted->request || !wanted->item) {
    // The item was unequipped or replaced while its model loaded.
    platform::Addressables::Release(handle);
    return;
  }
  auto* model = handle.ResultAs<platform::GameObject>();
  if (!model) {
    DevLog::LogWarning(this, "[ItemSockets] the model of {0} did not load; nothing is worn", wanted->item->name);
    return;
  }
  // A slot keeps a single handle. The earlier one is given back first, since overwriting it would
  // lose the means to release that load.
  if (wanted->held.IsValid()) platform::Addressables::Release(wanted->held);
  wanted->held = handle;
  ItemSocketInfo* entry = Entry(slot);
  qv::GameSettings* settings = GameSettings();
  const ItemVisuals* look = settings ? settings->itemSettings->GetItemVisuals(wanted->item->itemVisualID) : nullptr;
  if (entry && entry->socket) entry->socket->Equip(*model, skinnedMesh.get(), look);
}

// Clears by slot without comparing items, so when one item replaces another, the old one's unequip
// has to come before the new one's equip.
void ItemSocketController::OnRemove(ItemPtr item) {
  if (!item) return;
  Wanted* wanted = WantedFor(item->slot);
  ++wanted->request;  // a load still on its way places nothing
  wanted->item.reset();
  if (wanted->held.IsValid()) platform::Addressables::Release(wanted->held);
  wanted->held = {};
  if (ItemSocketInfo* entry = Entry(item->slot); entry && entry->socket) entry->socket->Remove();
}

platform::GameObject* ItemSocketController::ModelAt(ItemSlotType slot) const {
  const ItemSocketInfo* entry = Entry(slot);
  return entry && entry->socket ? entry->socket->currentModel() : nullptr;
}

// Searches the records without WantedFor, so asking adds none. True once a load has been kept,
// even if the slot has no socket to show it.
bool ItemSocketController::HoldsModel(ItemSlotType slot) const {
  for (const Wanted& w : *wanted_)
    if (w.slot == slot) return w.held.IsValid();
  return false;
}

}  // namespace qv
