#pragma once
// What enemies and their registry ask of subsystems reached through the hub:
// the first-run tutorial, the world's multipliers, the floor, the hero and the
// particle pools. The registry owns one; the scene assembly fills it. An unset
// question answers its neutral value (tutorial not completed, multipliers 1,
// floor 1, no hero, not a tutorial floor).
#include <functional>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/routine/Routine.h"

#include "run/MilestoneConfiguration.h"

namespace platform {
class GameObject;
class RectTransform;
class Transform;
}  // namespace platform

namespace qv {

struct BigValue;
class EnemyHealthBarController;
class PlayerInstance;

struct EnemyLinks {
  std::function<bool()> FirstRunCompleted;
  std::function<int()> CurrentFloor;
  std::function<float()> WorldHealthMultiplier;
  std::function<float()> WorldDamageMultiplier;
  std::function<float()> CoinMultiplier;
  // The loaded world's curve at a level (1 when it has none).
  std::function<float(InternalUpgradeID, int level)> Difficulty;
  std::function<platform::GameObject*(int particleId)> TakeParticle;
  std::function<void(platform::GameObject*)> ReturnParticle;
  std::function<PlayerInstance*()> Hero;
  // The level controller plays its tutorial floors.
  std::function<bool()> TutorialMode;
  // Where a floor's objects live (replacement copies go there).
  std::function<platform::Transform*()> LevelParent;
  // --- the boss-death cinematic ---
  // The camera is in its boss-death mode.
  std::function<bool()> CameraInBossDeath;
  // The camera's boss-death animation at a copied focus point; unset: a
  // short hold of `kBossDeathHold` seconds.
  std::function<platform::Routine(platform::Vector3 focus, platform::Vector3 offset)> BossDeathCamera;
  std::function<void(bool block)> BlockLevelCompletion;
  std::function<void(bool block)> BlockPauseMenu;
  static constexpr float kBossDeathHold = 1.5f;
  // --- health bars and damage numbers (the in-game screen's) ---
  std::function<EnemyHealthBarController*()> HealthBars;
  // Adds to the shared boss bar (the in-game screen's).
  std::function<void(int amount)> AddBossHealth;
  // A floating damage number anchored to the bar's rectangle (or the node
  // without one).
  std::function<void(const std::string& text, bool critical, platform::RectTransform* bar,
                     platform::Transform* at)>
      ShowDamageText;
  // A tree's damage number in the colour it chose, over the bar's rectangle;
  // false when none could be shown.
  std::function<bool(const std::string& text, bool critical, platform::RectTransform* bar, platform::Color colour)>
      ShowColouredDamageText;
  // --- the floor's drops (the drop controller's); false without one ---
  std::function<bool(const BigValue& amount, platform::Vector3 at)> DropExtraCurrency;
  std::function<bool(platform::Vector3 at)> DropHealthPack;

  bool Completed() const { return FirstRunCompleted && FirstRunCompleted(); }
  int Floor() const { return CurrentFloor ? CurrentFloor() : 1; }
  float HealthMultiplier() const { return WorldHealthMultiplier ? WorldHealthMultiplier() : 1.0f; }
  float DamageMultiplier() const { return WorldDamageMultiplier ? WorldDamageMultiplier() : 1.0f; }
  float Coins() const { return CoinMultiplier ? CoinMultiplier() : 1.0f; }
  float Curve(InternalUpgradeID id, int level) const {
    return Difficulty ? Difficulty(id, level) : 1.0f;
  }
  PlayerInstance* Player() const { return Hero ? Hero() : nullptr; }
  bool InTutorial() const { return TutorialMode && TutorialMode(); }
  platform::Transform* Parent() const { return LevelParent ? LevelParent() : nullptr; }
};

}  // namespace qv
