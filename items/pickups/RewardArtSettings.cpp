/*
 * Turns the stored template paths and timings into live pickups. Each Drop method calls Spawn,
 * copies its settings onto the new component, connects it to the current level's drop controller
 * where it needs one, and calls Initialize last. That order matters, because initialization may
 * use the values and listeners set before it.
 */
#include "items/pickups/RewardArtSettings.h"

#include "core/GameController.h"
#include "items/DropController.h"
#include "items/pickups/DroppedCurrency.h"
#include "items/pickups/DroppedHealthPack.h"
#include "items/pickups/DroppedItem.h"
#include "platform/assets/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "run/LevelController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// The component is looked for on the template, before anything is copied, so a wrong template
// leaves no stray object in the scene.
template <class T>
T* Spawn(GameController& hub, const std::string& path, platform::Vector3 position, platform::Transform* parent) {
  platform::GameObject* templ = path.empty() ? nullptr : platform::Resources::LoadTemplate(path);
  if (!templ || !templ->GetComponent<T>()) {
    DevLog::LogError(&hub, "[Drops] The pickup template \"" + path + "\" is missing; nothing is dropped.");
    return nullptr;
  }
  platform::Scene* scene = hub.gameObject()->scene();
  platform::GameObject* copy = scene->Instantiate(*templ, position, platform::Quaternion::identity(), parent);
  // The copy is switched on explicitly, so a template kept inactive still gives an active pickup.
  copy->SetActive(true);
  return copy->GetComponent<T>();
}

// Null when there is no level or it has no drop controller; pickups are then still made, but
// nothing is credited through them.
DropController* Drops(GameController& hub) {
  LevelController* level = hub.levelController.Get();
  return level ? level->dropController.get() : nullptr;
}

}  // namespace

DroppedCurrency* RewardArtSettings::DropCurrencyReward(GameController& hub, platform::Vector3 position,
                                                      const BigValue& amount, platform::Transform* parent) const {
  auto* coins = Spawn<DroppedCurrency>(hub, droppedCurrency.droppedCurrencyPrefab, position, parent);
  if (!coins) return nullptr;
  coins->maxParticleAmount = droppedCurrency.maxParticleAmount;
  coins->flyLifeTime = droppedCurrency.flyLifeTime;
  if (DropController* drops = Drops(hub)) {
    // The listener holds a Ref and tests it on each call, because particles can arrive well after
    // the drop, when the controller may be gone.
    const platform::Ref<DropController> ref(drops);
    auto earn = [ref](const BigValue& v) {
      if (ref) ref->CurrencyEarned(v);
    };
    EventExtensions::AddLazyListener(coins->onHitPlayer, drops, "CurrencyEarned", earn);
    // Missed earnings go to the same CurrencyEarned as hits, so both kinds of payment are credited
    // alike.
    EventExtensions::AddLazyListener(coins->onCalculateMissEarnings, drops, "CurrencyEarned", earn);
  }
  coins->Initialize(&hub, amount);
  return coins;
}

DroppedHardCurrency* RewardArtSettings::DropHardCurrencyReward(GameController& hub, platform::Vector3 position,
                                                              int amount, platform::Transform* parent) const {
  auto* gems = Spawn<DroppedHardCurrency>(hub, droppedHardCurrency.droppedCurrencyPrefab, position, parent);
  if (!gems) return nullptr;
  gems->maxParticleAmount = droppedHardCurrency.maxParticleAmount;
  gems->flyLifeTime = droppedHardCurrency.flyLifeTime;
  if (DropController* drops = Drops(hub)) {
    const platform::Ref<DropController> ref(drops);
    auto earn = [ref](int v) {
      if (ref) ref->HardCurrencyEarned(v);
    };
    EventExtensions::AddLazyListener(gems->onHitPlayer, drops, "HardCurrencyEarned", earn);
    EventExtensions::AddLazyListener(gems->onCalculateMissEarnings, drops, "HardCurrencyEarned", earn);
  }
  // The sum is passed again as the emit amount, so 7 gems ask for 7 particles.
  gems->Initialize(&hub, amount, amount);  // one gem per particle
  return gems;
}

DroppedHealthPack* RewardArtSettings::DropHealthPack(GameController& hub, platform::Vector3 position) const {
  auto* pack = Spawn<DroppedHealthPack>(hub, droppedHealthPack.droppedHealthPackPrefab, position, nullptr);
  if (!pack) return nullptr;
  // Must come before Initialize, which multiplies the random throw by this force.
  pack->explosionForce = droppedHealthPack.explosionForce;
  pack->Initialize(&hub);
  return pack;
}

DroppedItem* RewardArtSettings::DropItemChest(GameController& hub, platform::Vector3 position,
                                             platform::Transform* parent) const {
  auto* chest = Spawn<DroppedItem>(hub, droppableItemSettings.dropPrefab, position, parent);
  if (!chest) return nullptr;
  // The owner may be null; the chest then still disappears when collected, but hands its loot to
  // nobody.
  chest->owner.Reset(Drops(hub));
  chest->Initialize(&hub);
  return chest;
}

}  // namespace qv
