#pragma once
// What floors ask of the hero, the enemy registry, the drops, the screens
// and the effects, whose subsystems are not built yet. The scene assembly
// fills these from the hub's controllers; an unset question answers its
// neutral value (no hero, no enemies left) and an unset call does nothing.
#include <functional>
#include <optional>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "toolkit/Event.h"

namespace platform {
class Collider;
class Component;
class GameObject;
class Transform;
}  // namespace platform

namespace qv {

// The hero (PlayerInstance) is passed around as its component.
using HeroRef = platform::Component*;

struct LevelLinks {
  // --- the hero ---
  std::function<void(platform::Vector3 spawnPoint)> CreatePlayer;
  std::function<std::optional<platform::Vector3>()> HeroPosition;
  std::function<bool()> HeroIsAlive;
  // The hero whose hit collider (PlayerCollider) this is, or none.
  std::function<HeroRef(platform::Collider&)> HeroOfCollider;
  // The hero takes a hit from a tile at a position.
  std::function<void(HeroRef, platform::Component* source, platform::Vector3 at, int damage)>
      DoDamage;
  // The hero takes an explosion's hit (not critical, no instant kill).
  std::function<void(HeroRef, platform::Component* source, int damage)> ReceiveExplosionHit;
  std::function<void(platform::Component* wall)> TriggerCollateralDamage;
  std::function<bool()> HeroHaveRange;
  std::function<float()> HeroRange;

  // --- the enemy registry ---
  std::function<void()> ResetEnemies;
  // Collects the floor's living enemies, prepares the boss sequence,
  // registers and activates them.
  std::function<void()> SetupFloorEnemies;
  std::function<bool()> EnemiesCleared;  // unset: true
  std::function<bool()> HasEnemies;      // unset: false
  std::function<void(platform::GameObject* enemy)> AddAndInitializeEnemy;
  std::function<void(platform::GameObject* enemy)> OnlyAddEnemy;
  std::function<void(platform::GameObject* enemy)> OnlyInitializeEnemy;
  // One of the floor's enemies drawn at random, as its component; unset: none.
  std::function<platform::Component*()> GetRandomEnemy;
  float randomTreasureEnemySpawnChance = 0.5f;
  float treasureEnemySpawnDistanceFromGate = 4;
  // Relayed from the registry; the level controller listens.
  Event<> OnAllEnemiesDied;
  // The current world's enemy-damage curve at a level; unset: 1.
  std::function<float(int level)> EnemyDamageAtLevel;

  // --- drops ---
  std::function<void(bool)> SetFrozenCurrencyFlag;
  std::function<void()> ClearFrozenCurrency;
  std::function<void(platform::Vector3 at)> SetFrozenCurrency;
  std::function<void()> GetRemainingLootsOnFloor;
  std::function<void(bool)> GetRemainingHealthPack;

  // --- screens ---
  // Pauses the run, fades to black and calls back once black; unset: at once.
  std::function<void(std::function<void()>)> DoAfterFadeIn;
  // Fades out after that many real seconds; its end resumes the run.
  std::function<void(float seconds)> DelayedFadeOut;
  std::function<void(platform::Vector3 gatewayPosition)> ShowUpgradeArrow;
  // A floating text over a world object.
  std::function<void(const std::string& text, platform::Color color, platform::Transform* at)>
      ShowWorldText;

  // --- effects ---
  std::function<void(const std::string& preset)> Vibrate;
  // Plays an effect (camera shake, haptic and particles of its id) at a point.
  std::function<void(int effectId, platform::Vector3 at)> PlayEffect;
  // A pooled particle object of a kind, and its return; unset: none.
  std::function<platform::GameObject*(int particleId)> TakeParticle;
  std::function<void(platform::GameObject*)> ReturnParticle;
  // A screen-space health bar following the wall; returns its handle.
  std::function<int(platform::Transform* follow, float offsetX, float offsetY)> TakeHealthBar;
  std::function<void(int bar, int health, int maxHealth)> HealthBarChanged;
  std::function<void(int bar)> ReturnHealthBar;

  // Convenience: each answers the neutral value when unset.
  std::optional<platform::Vector3> Hero() const {
    return HeroPosition ? HeroPosition() : std::nullopt;
  }
  bool HeroAlive() const { return HeroIsAlive && HeroIsAlive(); }
  bool AllEnemiesCleared() const { return !EnemiesCleared || EnemiesCleared(); }
};

}  // namespace qv
