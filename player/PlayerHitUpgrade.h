#pragma once
// Upgrades that act when an enemy's body strikes the hero; the hero keeps
// one per class and raises its level on a repeat grant.
#include <functional>
#include <string>

namespace qv {

class EnemyTarget;
class PlayerInstance;

// An upgrade that acts when an enemy's body strikes the hero.
class PlayerHitUpgrade {
 public:
  virtual ~PlayerHitUpgrade() = default;
  int currentLevel = 1;
  int Level() const { return currentLevel; }
  void Level(int value) { currentLevel = value; }
  void LevelUp() { ++currentLevel; }
  virtual std::string id() const = 0;
  virtual void OnHit(EnemyTarget* /*enemy*/, PlayerInstance& /*player*/) {}
};

// Strikes back at the attacker with a share of the hero's current shot damage.
class ThornUpgrade : public PlayerHitUpgrade {
 public:
  float damageMultiplier = 0.5f;
  float damageIncrease = 0.05f;
  // The hero's current shot damage; set by the hero's upgrades.
  std::function<int()> currentShotDamage;

  std::string id() const override { return "ThornUpgrade"; }
  float currentDamageMultiplier() const { return damageMultiplier + damageIncrease * (Level() - 1); }
  int ThornDamage() const;
  void OnHit(EnemyTarget* enemy, PlayerInstance& player) override;

  template <class V>
  void Fields(V& v) {
    v("damageMultiplier", damageMultiplier);
    v("damageIncrease", damageIncrease);
  }
};

}  // namespace qv
