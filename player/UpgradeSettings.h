#pragma once
// The in-run upgrade content: one definition per upgrade (card texts, icon,
// rarity and the tuning of its effect), the collection of every definition,
// the list a world offers, and the roll tuning with its remote payload.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "platform/math/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "player/EnemyType.h"
#include "player/PlayerHitUpgrade.h"
#include "player/ProjectileController.h"
#include "player/ShotModifiers.h"
#include "player/SpawningModifiers.h"
#include "player/UpgradeRarity.h"
#include "run/UpgradeType.h"
#include "run/WorldUpgrades.h"

namespace qv {

class Modifier;

// A card's icon, drawn as a coloured shape.
struct UpgradeIcon {
  std::string shape = "circle";  // drawn by the picture Textures/UI/UpgradeIcon_<shape>
  platform::Color color{1, 1, 1, 1};

  template <class V>
  void Fields(V& v) {
    v("shape", shape);
    v("color", color);
  }
};

class UpgradeSetting {
 public:
  float brokenGlassInterval = 5;
  float brokenGlassDamageMultiplier = 1;
  platform::Ref<platform::GameObject> brokenGlassPrefab;
  float bubbleShieldDuration = 3;
  float bubbleShieldActivationTime = 30;
  float projectileBlockChance = 0.1f;
  float collateralDamageMultiplier = 1.3f;
  float collateralDamageMultiplierIncrement = 0.2f;
  float collateralDamageRadius = 5;
  float dieHardThreshold = 0.25f;
  float dieHardDamageBoost = 0.25f;
  float furyHealthThreshold = 0.25f;
  float furyFireRateBoost = 0.5f;
  float damageReduction = 0.1f;
  float healthBoostPercentage = 0.2f;
  float healthBoostDecrease = 0.05f;
  platform::Ref<platform::GameObject> shellShieldPrefab;
  int maxShells = 3;
  float shellRotationSpeed = 30;
  float slowAmount = 0.25f;
  float slowIncrease = 0.05f;
  float droppedCurrencyPercentage = 0.5f;
  float dropChance = 0.25f;
  std::vector<EnemyType> excludeEnemies;
  float zappyTentaclesInterval = 5;
  float zappyTentaclesRadius = 3;
  float zappyTentacleDamageMultiplier = 2;
  OverdriveSettings overdriveSettings;
  std::string title;
  std::string description;
  bool oneTime = false;
  UpgradeIcon upgradeIcon;
  UpgradeType upgradeType = UpgradeType::None;
  UpgradeRarity upgradeRarity = UpgradeRarity::Common;
  float lifeStealIncreasePerLevel = 0;
  float coinBonusIncrement = 0;

  // One list per modifier class; a shot upgrade carries one modifier, and
  // the fire pipeline shares that object while the upgrade is owned.
  std::vector<std::shared_ptr<RearShotModifier>> backwardModifiers;
  std::vector<std::shared_ptr<BounceModifier>> bounceModifiers;
  std::vector<std::shared_ptr<DiagonalShotModifier>> diagonalModifiers;
  std::vector<std::shared_ptr<ForwardShotModifier>> forwardModifiers;
  std::vector<std::shared_ptr<MultiShotModifier>> multipleShotsModifiers;
  std::vector<std::shared_ptr<PiercingModifier>> piercingModifiers;
  std::vector<std::shared_ptr<FirerateModifier>> reloadModifiers;
  std::vector<std::shared_ptr<RicochetModifier>> ricochetModifiers;
  std::vector<std::shared_ptr<SideShotModifier>> sidewaysModifiers;
  std::vector<std::shared_ptr<DamageModifier>> damageModifiers;
  std::vector<std::shared_ptr<KnockbackModifier>> kockbackModifier;
  std::vector<std::shared_ptr<InstaKillModifier>> instaKillModifier;
  std::vector<std::shared_ptr<CriticalChanceModifier>> criticalChanceModifier;
  std::vector<std::shared_ptr<CriticalDamageModifier>> criticalMultiplierModifier;
  std::vector<std::shared_ptr<ShotgunModifier>> shotgunModifiers;
  std::vector<std::shared_ptr<IceShotModifier>> iceShotModifiers;
  std::vector<std::shared_ptr<GrenadeModifier>> grenadeLobModifier;
  std::vector<std::shared_ptr<HomingMissileModifier>> homingMissileModifier;
  std::vector<std::shared_ptr<DeathBombModifier>> deathBombModifiers;
  std::vector<std::shared_ptr<MineModifier>> mineModifiers;
  std::vector<std::shared_ptr<RainOfBulletsModifier>> rainOfBulletsModifiers;
  std::vector<std::shared_ptr<PopsicleShotModifier>> popsicleShotModifiers;
  std::vector<std::shared_ptr<BouncingCapModifier>> bouncingCapModifiers;
  std::vector<std::shared_ptr<SodaRocketModifier>> sodaRocketModifiers;
  std::vector<std::shared_ptr<ShatterModifier>> icicleModifiers;
  std::vector<std::shared_ptr<ThornUpgrade>> thornUpgrades;

  bool IsProjectile() const {
    const int t = static_cast<int>(upgradeType);
    return t >= 1001 && t <= 1999;
  }
  bool IsPlayerHit() const { return static_cast<int>(upgradeType) > 2000; }
  // Every modifier of the lists, in their join order.
  std::vector<std::shared_ptr<Modifier>> GetModifiers() const;
  std::shared_ptr<Modifier> ModifierOf() const;

  template <class V>
  void Fields(V& v) {
    v("brokenGlassInterval", brokenGlassInterval);
    v("brokenGlassDamageMultiplier", brokenGlassDamageMultiplier);
    v("brokenGlassPrefab", brokenGlassPrefab);
    v("bubbleShieldDuration", bubbleShieldDuration);
    v("bubbleShieldActivationTime", bubbleShieldActivationTime);
    v("projectileBlockChance", projectileBlockChance);
    v("collateralDamageMultiplier", collateralDamageMultiplier);
    v("collateralDamageMultiplierIncrement", collateralDamageMultiplierIncrement);
    v("collateralDamageRadius", collateralDamageRadius);
    v("dieHardThreshold", dieHardThreshold);
    v("dieHardDamageBoost", dieHardDamageBoost);
    v("furyHealthThreshold", furyHealthThreshold);
    v("furyFireRateBoost", furyFireRateBoost);
    v("damageReduction", damageReduction);
    v("healthBoostPercentage", healthBoostPercentage);
    v("healthBoostDecrease", healthBoostDecrease);
    v("shellShieldPrefab", shellShieldPrefab);
    v("maxShells", maxShells);
    v("shellRotationSpeed", shellRotationSpeed);
    v("slowAmount", slowAmount);
    v("slowIncrease", slowIncrease);
    v("droppedCurrencyPercentage", droppedCurrencyPercentage);
    v("dropChance", dropChance);
    v("excludeEnemies", excludeEnemies);
    v("zappyTentaclesInterval", zappyTentaclesInterval);
    v("zappyTentaclesRadius", zappyTentaclesRadius);
    v("zappyTentacleDamageMultiplier", zappyTentacleDamageMultiplier);
    v("overdriveSettings", overdriveSettings);
    v("title", title);
    v("description", description);
    v("oneTime", oneTime);
    v("upgradeIcon", upgradeIcon);
    v("upgradeType", upgradeType);
    v("upgradeRarity", upgradeRarity);
    v("lifeStealIncreasePerLevel", lifeStealIncreasePerLevel);
    v("coinBonusIncrement", coinBonusIncrement);
    v("backwardModifiers", backwardModifiers);
    v("bounceModifiers", bounceModifiers);
    v("diagonalModifiers", diagonalModifiers);
    v("forwardModifiers", forwardModifiers);
    v("multipleShotsModifiers", multipleShotsModifiers);
    v("piercingModifiers", piercingModifiers);
    v("reloadModifiers", reloadModifiers);
    v("ricochetModifiers", ricochetModifiers);
    v("sidewaysModifiers", sidewaysModifiers);
    v("damageModifiers", damageModifiers);
    v("kockbackModifier", kockbackModifier);
    v("instaKillModifier", instaKillModifier);
    v("criticalChanceModifier", criticalChanceModifier);
    v("criticalMultiplierModifier", criticalMultiplierModifier);
    v("shotgunModifiers", shotgunModifiers);
    v("iceShotModifiers", iceShotModifiers);
    v("grenadeLobModifier", grenadeLobModifier);
    v("homingMissileModifier", homingMissileModifier);
    v("deathBombModifiers", deathBombModifiers);
    v("mineModifiers", mineModifiers);
    v("rainOfBulletsModifiers", rainOfBulletsModifiers);
    v("popsicleShotModifiers", popsicleShotModifiers);
    v("bouncingCapModifiers", bouncingCapModifiers);
    v("sodaRocketModifiers", sodaRocketModifiers);
    v("icicleModifiers", icicleModifiers);
    v("thornUpgrades", thornUpgrades);
  }
};

// Every upgrade definition of the game.
class UpgradeCollection : public platform::Object {
 public:
  std::vector<std::shared_ptr<UpgradeSetting>> upgrades;

  template <class V>
  void Fields(V& v) {
    v("upgrades", upgrades);
  }
};

struct UpgradeRarityChance {
  UpgradeRarity rarity = UpgradeRarity::Common;
  int weight = 0;
  int weightIncPerFail = 0;

  template <class V>
  void Fields(V& v) {
    v("rarity", rarity);
    v("weight", weight);
    v("weightIncPerFail", weightIncPerFail);
  }
};

// A payload row has the same fields as an authored row.
using UpgradeDropRemoteConfigValue = UpgradeRarityChance;

struct UpgradeDropRemoteConfig {
  static constexpr const char* kFieldName = "upgrade_drop_config";
  int rerollScoreIncrease = 2;
  std::vector<UpgradeDropRemoteConfigValue> upgradeDrops;  // missing in a payload: empty

  std::string FieldName() const { return kFieldName; }
  const UpgradeDropRemoteConfigValue* GetUpgradeDrop(UpgradeRarity rarity) const;
  bool HasNegativeValues() const;
  bool SanityCheck() const;

  template <class V>
  void Fields(V& v) {
    v("rerollScoreIncrease", rerollScoreIncrease);
    v("upgradeDrops", upgradeDrops);
  }
};

struct UpgradeGameSettings {
  int rerollScoreIncrease = 2;
  std::vector<UpgradeRarityChance> upgradeRarityChance;
  platform::Ref<UpgradeCollection> upgradeCollection;

  // The row of that rarity, or none (logged). A second row of one rarity is
  // a content error (CheckRows logs it); the later row wins.
  const UpgradeRarityChance* GetWeightData(UpgradeRarity rarity) const;
  UpgradeRarityChance* GetWeightData(UpgradeRarity rarity);
  static const UpgradeSetting* GetUpgradeOfWorld(const std::string& title,
                                                 const std::vector<const UpgradeSetting*>* worldUpgrades);

  template <class Holder, class Remote>
  void HandleUpgradeDropRemoteConfig(Holder* config, Remote* remote) {
    if (!config || config->IgnoreRemoteData()) return;
    if (!config->ReadRemoteSettings(remote)) {
      LogUsingDefaults();
      return;
    }
    Apply(config->data);
  }
  // The payload's values over the authored rows (a negative reroll score: nothing).
  void Apply(const UpgradeDropRemoteConfig& payload);

  template <class V>
  void Fields(V& v) {
    v("rerollScoreIncrease", rerollScoreIncrease);
    v("upgradeRarityChance", upgradeRarityChance);
    v("upgradeCollection", upgradeCollection);
  }
  // Logs each rarity with more than one row; true when every rarity has one.
  bool CheckRows() const;

 private:
  static void LogUsingDefaults();
};

class UpgradeRemoteConfigSettings : public BaseRemoteConfig<UpgradeDropRemoteConfig> {};

enum class ShowTrigger : int { LevelStart = 0, LevelComplete = 1 };

struct UpgradeTriggerSetting {
  int level = 0;
  ShowTrigger showTrigger = ShowTrigger::LevelComplete;
  template <class V>
  void Fields(V& v) {
    v("level", level);
    v("showTrigger", showTrigger);
  }
};

struct UpgradeTriggerSettings {
  std::vector<UpgradeTriggerSetting> upgradeTriggerSettings;
  bool ShouldTriggerOnLevelStart(int level) const;
  bool ShouldTriggerOnLevelClear(int level) const;
  template <class V>
  void Fields(V& v) {
    v("upgradeTriggerSettings", upgradeTriggerSettings);
  }
};

// The sum of (rarity + 1) over the cards.
int GetTotalValue(const std::vector<const UpgradeSetting*>& definitions);

}  // namespace qv

GATERUN_ENUM_NAMES(qv::ShowTrigger, {LevelStart, "LevelStart"}, {LevelComplete, "LevelComplete"});
