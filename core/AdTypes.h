#pragma once
// The ad kinds, banner positions and placements that the ad controller, its
// adapter and analytics share.
#include <cstdint>
#include <string>

#include "platform/serial/Fields.h"

namespace qv {

// Flags: `uses` masks combine them (written as a number in content).
enum class AdType : std::int32_t {
  None = 0,
  Video = 2,
  Incentivized = 4,
  Interstitial = 8,
  OfferWall = 16,
  Banners = 32,
};
inline constexpr AdType kAllAdTypes = static_cast<AdType>(62);

constexpr AdType operator|(AdType a, AdType b) {
  return static_cast<AdType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool Uses(AdType mask, AdType kind) {
  return (static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(kind)) != 0;
}

enum class BannerSetting : std::int32_t { none = 0, Top = 1, Bottom = 2 };

enum class AdPlacement : std::int32_t {
  INVALID = -1,
  Debug = 0,
  FreeEnergy = 1,
  ReRollUpgrades = 2,
  RevivePlayer = 3,
};

// The analytics prefix of a kind ("RV" for rewarded videos); none for any
// other value.
// The member name of one kind ("Incentivized"); the number for a mask.
inline std::string AdTypeName(AdType type) {
  switch (type) {
    case AdType::Video: return "Video";
    case AdType::Incentivized: return "Incentivized";
    case AdType::Interstitial: return "Interstitial";
    case AdType::OfferWall: return "OfferWall";
    case AdType::Banners: return "Banners";
    default: return std::to_string(static_cast<std::int32_t>(type));
  }
}

inline const char* AdTypeToShortString(AdType type) {
  switch (type) {
    case AdType::Video: return "VD";
    case AdType::Incentivized: return "RV";
    case AdType::Interstitial: return "FS";
    case AdType::OfferWall: return "OF";
    case AdType::Banners: return "BN";
    default: return nullptr;
  }
}

}  // namespace qv

GATERUN_ENUM_NAMES(qv::BannerSetting, {none, "none"}, {Top, "Top"}, {Bottom, "Bottom"});
GATERUN_ENUM_NAMES(qv::AdPlacement, {INVALID, "INVALID"}, {Debug, "Debug"},
                   {FreeEnergy, "FreeEnergy"}, {ReRollUpgrades, "ReRollUpgrades"},
                   {RevivePlayer, "RevivePlayer"});
