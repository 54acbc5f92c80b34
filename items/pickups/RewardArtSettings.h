/*
 * Keeps the tunings as plain values that a visitor reaches by string key through Fields, while the
 * Drop helpers are const and only read them. Templates are held as paths and loaded at drop time,
 * so a wrong path shows only when something is dropped.
 */
#pragma once
// The pickup templates and their timings, and the helpers that make coin,
// gem, health-pack and chest pickups connected to the drop controller.
#include <string>

#include "core/BigValue.h"
#include "platform/math/Vector3.h"

namespace platform {
class Transform;
}

namespace qv {

class GameController;
class DroppedCurrency;
class DroppedHardCurrency;
class DroppedHealthPack;
class DroppedItem;

struct DroppedCurrencyRewardSetting {
  std::string droppedCurrencyPrefab;  // template path
  // Copied onto the pickup before it is initialized, like flyLifeTime.
  int maxParticleAmount = 25;
  float flyLifeTime = 6;
  template <class V>
  void Fields(V& v) {
    v("droppedCurrencyPrefab", droppedCurrencyPrefab);
    v("maxParticleAmount", maxParticleAmount);
    v("flyLifeTime", flyLifeTime);
  }
};

struct DroppedHealthPackArtRewardSetting {
  // The greatest starting speed of the throw, since it scales a random vector no longer than 1.
  float explosionForce = 5;
  std::string droppedHealthPackPrefab;
  template <class V>
  void Fields(V& v) {
    v("explosionForce", explosionForce);
    v("droppedHealthPackPrefab", droppedHealthPackPrefab);
  }
};

struct DroppableItemArtSettings {
  std::string dropPrefab;
  float sleepThreshold = 0.2f;
  // Seconds the flight to the hero takes at any distance; 0 or less makes the chest arrive in one
  // step.
  float timeToReach = 1.5f;
  // Seconds the chest must lie at rest before it may fly; time in the air doesn't count.
  float activeDelayTime = 0.5f;
  template <class V>
  void Fields(V& v) {
    v("dropPrefab", dropPrefab);
    v("sleepThreshold", sleepThreshold);
    v("timeToReach", timeToReach);
    v("activeDelayTime", activeDelayTime);
  }
};

struct RewardArtSettings {
  DroppedCurrencyRewardSetting droppedCurrency;
  // The same shape as the coins' settings with separate values, so gems can have their own
  // template and particle limit.
  DroppedCurrencyRewardSetting droppedHardCurrency;
  DroppedHealthPackArtRewardSetting droppedHealthPack;
  DroppableItemArtSettings droppableItemSettings;

  // Each answers none (with a log line) when its template is missing.
  DroppedCurrency* DropCurrencyReward(GameController& hub, platform::Vector3 position, const BigValue& amount,
                                      platform::Transform* parent) const;
  DroppedHardCurrency* DropHardCurrencyReward(GameController& hub, platform::Vector3 position, int amount,
                                              platform::Transform* parent) const;
  // The pack destroys itself once it heals, so callers shouldn't keep this pointer.
  DroppedHealthPack* DropHealthPack(GameController& hub, platform::Vector3 position) const;
  // The chest comes back without an item and with its looks off; the caller still has to call
  // SetUpDrop.
  DroppedItem* DropItemChest(GameController& hub, platform::Vector3 position, platform::Transform* parent) const;

  template <class V>
  void Fields(V& v) {
    v("droppedCurrency", droppedCurrency);
    v("droppedHardCurrency", droppedHardCurrency);
    v("droppedHealthPack", droppedHealthPack);
    v("droppableItemSettings", droppableItemSettings);
  }
};

}  // namespace qv
