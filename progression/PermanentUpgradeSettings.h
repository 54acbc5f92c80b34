/*
 * Turns a stat's level into its value and a purchase count into a coin price, and lets a remote
 * payload replace the authored numbers. PermanentUpgradeSettings holds one PermanentUpgradeSetting
 * per authored stat. HandlePermanentUpgradeRemoteConfig reads the payload through its holder and
 * writes each entry over the matching setting in place, so later GetCurrentValue and GetIncrease
 * calls use the new numbers. The payload reaches only base and increase values; costs, delays and
 * the curve stay as authored.
 */
#pragma once
// Tuning of the four permanent hero stats and their payload
// "permanent_upgrade_config".
#include <string>
#include <vector>

#include "core/BaseRemoteConfig.h"
#include "core/BigValue.h"
#include "core/PermanentUpgrades.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/serial/Xml.h"

namespace qv {

enum class PermanentUpgradeCalculationType : int { Increase = 0, Percentage = 1 };

// Carries both number pairs, but calculationType decides which one counts: the percentage pair for
// Percentage, the value pair otherwise.
struct PermanentUpgradeSetting {
  PermanentUpgradeType upgradeType = PermanentUpgradeType::Health;
  PermanentUpgradeCalculationType calculationType = PermanentUpgradeCalculationType::Increase;
  int baseValue = 1;
  int increaseValue = 1;
  int basePercentage = 100;
  int increasePercentage = 5;

  // Levels count from 1, so level 1 gives the bare base. With the defaults, level 3 gives 1 + 1 *
  // 2 = 3, or 100 + 5 * 2 = 110 as a percentage. Level 0 would land one increase below the base.
  int GetCurrentValue(int atLevel) const {
    return calculationType == PermanentUpgradeCalculationType::Percentage
               ? basePercentage + increasePercentage * (atLevel - 1)
               : baseValue + increaseValue * (atLevel - 1);
  }
  int GetIncrease() const {
    return calculationType == PermanentUpgradeCalculationType::Percentage ? increasePercentage
                                                                          : increaseValue;
  }
  template <class V>
  void Fields(V& v) {
    v("upgradeType", upgradeType);
    v("calculationType", calculationType);
    v("baseValue", baseValue);
    v("increaseValue", increaseValue);
    v("basePercentage", basePercentage);
    v("increasePercentage", increasePercentage);
  }
};

struct PermanentUpgradeRemoteConfigValue {
  // A plain int rather than the enum, so SanityCheck can range-check the number and log it before
  // it is used as a type.
  int upgradeType = 0;
  int baseValue = 0;
  int increaseValue = 0;
  template <class V>
  void Fields(V& v) {
    v("upgradeType", upgradeType);
    v("baseValue", baseValue);
    v("increaseValue", increaseValue);
  }
};

// A stat's value must stay meaningful after many levels: bigger remote
// numbers than this are refused.
inline constexpr int kMaxRemoteUpgradeValue = 100000;

struct PermanentUpgradeRemoteConfig {
  static constexpr const char* kFieldName = "permanent_upgrade_config";
  std::vector<PermanentUpgradeRemoteConfigValue> permanentUpgrades;

  std::string FieldName() const { return kFieldName; }
  bool HasNegativeValues() const {
    for (const auto& e : permanentUpgrades)
      if (e.baseValue < 0 || e.increaseValue < 0) return true;
    return false;
  }
  const PermanentUpgradeRemoteConfigValue* GetUpgrade(PermanentUpgradeType type) const {
    for (const auto& e : permanentUpgrades)
      if (e.upgradeType == static_cast<int>(type)) return &e;
    return nullptr;
  }
  // Refuses the whole payload on the first bad entry. An empty list passes and changes nothing;
  // zeros and repeated types pass too.
  bool SanityCheck() const {
    if (permanentUpgrades.size() > static_cast<size_t>(kPermanentUpgradeTypeCount)) {
      DevLog::Log(nullptr,
                  "[Remote Config] There are more permanent upgrade remote entries than that there are types.");
      return false;
    }
    if (HasNegativeValues()) {
      DevLog::Log(nullptr, "[Remote Config] Permanent upgrades remote settings contains negative numbers.");
      return false;
    }
    for (const auto& e : permanentUpgrades) {
      if (e.upgradeType < 0 || e.upgradeType >= kPermanentUpgradeTypeCount) {
        DevLog::LogError(nullptr, "[Remote Config] Permanent upgrade of unknown type " +
                                      std::to_string(e.upgradeType) + ".");
        return false;
      }
      // With both numbers at the limit, GetCurrentValue yields 100000 * level, which fits a 32-bit
      // int up to level 21474.
      if (e.baseValue > kMaxRemoteUpgradeValue || e.increaseValue > kMaxRemoteUpgradeValue) {
        DevLog::LogError(nullptr, "[Remote Config] Permanent upgrade values above the largest amount.");
        return false;
      }
    }
    return true;
  }
  template <class V>
  void Fields(V& v) {
    v("permanentUpgrades", permanentUpgrades);
  }
};

class PermanentUpgradeRemoteConfigSettings : public BaseRemoteConfig<PermanentUpgradeRemoteConfig> {};

struct PermanentUpgradeSettings {
  BigValue baseUpgradeCost = BigValue(100);
  BigValue upgradeCostIncrement = BigValue(50);
  std::vector<PermanentUpgradeSetting> upgradeSettings;
  float minDelay = 0;
  float maxDelay = 0;
  int cyclesBeforeSlowdown = 0;
  int slowDownCycles = 0;
  platform::AnimationCurve slowdownCurve;
  int largestDifference = 5;
  float counterAnimationTime = 0.5f;

  // The first setting of a type wins; null means the stat has none authored, so callers must
  // check. The pointer goes into upgradeSettings and is invalid once that vector reallocates.
  const PermanentUpgradeSetting* GetSettings(PermanentUpgradeType type) const {
    for (const auto& s : upgradeSettings)
      if (s.upgradeType == type) return &s;
    return nullptr;
  }
  PermanentUpgradeSetting* GetSettings(PermanentUpgradeType type) {
    for (auto& s : upgradeSettings)
      if (s.upgradeType == type) return &s;
    return nullptr;
  }
  // The price grows linearly with the count passed in: by default 0 bought costs 100, and 3 bought
  // costs 100 + 50 * 3 = 250.
  BigValue GetCurrentUpgradeCost(int amountUpgraded) const {
    return baseUpgradeCost + upgradeCostIncrement * BigValue(amountUpgraded);
  }

  template <class Holder, class Remote>
  void HandlePermanentUpgradeRemoteConfig(Holder* config, Remote* remote) {
    if (!config || config->IgnoreRemoteData()) return;
    // The data is touched only after a successful read; otherwise the current settings stay
    // untouched.
    if (!config->ReadRemoteSettings(remote)) {
      DevLog::Log(nullptr, std::string("[Remote Config] Using default settings for ") +
                               PermanentUpgradeRemoteConfig::kFieldName + ".");
      return;
    }
    for (const auto& entry : config->data.permanentUpgrades) {
      PermanentUpgradeSetting* setting = GetSettings(static_cast<PermanentUpgradeType>(entry.upgradeType));
      if (!setting) continue;
      // The local setting, not the payload, picks the pair to overwrite. For a Percentage stat, an
      // entry of 120 and 10 means 120 at level 1 and 130 at level 2. If a type appears twice, the
      // later entry stands.
      if (setting->calculationType == PermanentUpgradeCalculationType::Percentage) {
        setting->basePercentage = entry.baseValue;
        setting->increasePercentage = entry.increaseValue;
      } else {
        setting->baseValue = entry.baseValue;
        setting->increaseValue = entry.increaseValue;
      }
    }
  }

  template <class V>
  void Fields(V& v) {
    v("baseUpgradeCost", baseUpgradeCost);
    v("upgradeCostIncrement", upgradeCostIncrement);
    v("upgradeSettings", upgradeSettings);
    v("minDelay", minDelay);
    v("maxDelay", maxDelay);
    v("cyclesBeforeSlowdown", cyclesBeforeSlowdown);
    v("slowDownCycles", slowDownCycles);
    v("slowdownCurve", slowdownCurve);
    v("largestDifference", largestDifference);
    v("counterAnimationTime", counterAnimationTime);
  }
};

}  // namespace qv

GATERUN_XML_NAME(qv::PermanentUpgradeType, "PermanentUpgradeType");
