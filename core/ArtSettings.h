#pragma once
// The presentation root, authored in content/settings/ArtSettings.json.
// Feature art settings whose subsystems are not built yet are not held yet;
// a user of a subsystem's section includes that section's own header.
#include <string>

#include "platform/anim/AnimationCurve.h"
#include "core/HapticSettings.h"
#include "core/OnHitSettings.h"
#include "core/SettingsSection.h"
#include "core/WinStreakChestSettings.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/scene/Component.h"
#include "toolkit/CameraShake.h"
#include "toolkit/MinMaxFloat.h"

namespace qv {

// Sections completed by their subsystems' registration files.
struct EnemyArtSettings;             // enemies/EnemyArtSettings.h
struct LevelUpArtSettings;           // screens/LevelUpArtSettings.h
struct LootboxArtSettings;           // items/LootboxArtSettings.h
struct LootNotificationArtSettings;  // items/screens/LootNotificationUI.h
struct ProjectileSettings;           // player/Projectile.h
struct RewardArtSettings;            // items/pickups/RewardArtSettings.h

// Completed only where their subsystems say so.
extern template class SettingsSection<EnemyArtSettings>;
extern template class SettingsSection<LevelUpArtSettings>;
extern template class SettingsSection<LootboxArtSettings>;
extern template class SettingsSection<LootNotificationArtSettings>;
extern template class SettingsSection<ProjectileSettings>;
extern template class SettingsSection<RewardArtSettings>;

// Colours of the floating texts.
struct TextPopupArtSettings {
  platform::Color playerBlockedColor{0, 1, 1, 1};
  std::string playerBlockedText = "Blocked!";
  platform::Color criticalDamage{1, 0.92f, 0.016f, 1};
  platform::Color playerHeal{0, 1, 0, 1};
  platform::Color playerDamage{1, 0, 0, 1};
  platform::Color enemyDamage{1, 0, 0, 1};
  platform::Color shieldDamage{1, 0, 0, 1};
  platform::Color armorDamage{1, 0, 0, 1};
  platform::Color destructibleWall{1, 0, 0, 1};

  template <class V>
  void Fields(V& v) {
    v("playerBlockedColor", playerBlockedColor);
    v("playerBlockedText", playerBlockedText);
    v("criticalDamage", criticalDamage);
    v("playerHeal", playerHeal);
    v("playerDamage", playerDamage);
    v("enemyDamage", enemyDamage);
    v("shieldDamage", shieldDamage);
    v("armorDamage", armorDamage);
    v("destructibleWall", destructibleWall);
  }
};

struct ColorArtSettings {
  TextPopupArtSettings textPopupColors;
  template <class V>
  void Fields(V& v) {
    v("textPopupColors", textPopupColors);
  }
};

// The hero's presentation: its template, its health bar's place and the
// camera's death and revive sequences.
struct PlayerOptions {
  std::string prefab = "Player/Hero";  // template path under the resources
  platform::Vector2 healthbarOffset{0, 60};
  // The hero's hit flash: only its duration is read (the look is the hero's own).
  OnHitSettings onHitSettings;
  float zoomInDuration = 1.2f;
  platform::AnimationCurve zoomInCurve = platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float zoomInFov = 10;
  platform::AnimationCurve zoomOutCurve = platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float zoomOutDuration = 0.6f;
  float slomoDuration = 1.2f;
  platform::AnimationCurve slomoCurve = platform::AnimationCurve::Linear(0, 0.2f, 1, 1);
  float deathUIDelay = 0.5f;
  // Size of the stick dot over the stick's squared offset / 10000.
  platform::AnimationCurve playerDotScaleCurve = platform::AnimationCurve::Linear(0, 0.6f, 1, 1.2f);

  template <class V>
  void Fields(V& v) {
    v("prefab", prefab);
    v("healthbarOffset", healthbarOffset);
    v("onHitSettings", onHitSettings);
    v("zoomInDuration", zoomInDuration);
    v("zoomInCurve", zoomInCurve);
    v("zoomInFov", zoomInFov);
    v("zoomOutCurve", zoomOutCurve);
    v("zoomOutDuration", zoomOutDuration);
    v("slomoDuration", slomoDuration);
    v("slomoCurve", slomoCurve);
    v("deathUIDelay", deathUIDelay);
    v("playerDotScaleCurve", playerDotScaleCurve);
  }
};

// The throw of a ragdoll for one way of dying.
struct RagdollForceSettings {
  MinMaxFloat directionalForce{4, 6};
  MinMaxFloat yForce{2, 4};
  // A push along the direction with a drawn length and a drawn upward part.
  platform::Vector3 GetForce(platform::Vector3 fromDirection) const {
    const float r = directionalForce.GetRandom();
    return {r * fromDirection.x, yForce.GetRandom(), r * fromDirection.z};
  }
  template <class V>
  void Fields(V& v) {
    v("directionalForce", directionalForce);
    v("yForce", yForce);
  }
};

struct RagdollSettings {
  bool disableOnStart = true;
  platform::PhysicMaterialRef ragdollPhysics;
  float fauxGravity = -23;
  float destroyAfterSeconds = 5;
  RagdollForceSettings collisionForce;
  RagdollForceSettings projectileForce;
  RagdollForceSettings explosionForce;
  template <class V>
  void Fields(V& v) {
    v("disableOnStart", disableOnStart);
    v("ragdollPhysics", ragdollPhysics);
    v("fauxGravity", fauxGravity);
    v("destroyAfterSeconds", destroyAfterSeconds);
    v("collisionForce", collisionForce);
    v("projectileForce", projectileForce);
    v("explosionForce", explosionForce);
  }
};

class ArtSettings : public platform::Component {
  PLATFORM_COMPONENT(ArtSettings)

 public:
  CameraShakeArray cameraShakeSettings;
  int currencyTruncateLimit = 6;
  ColorArtSettings colorSettings;
  SettingsSection<EnemyArtSettings> enemySettings;
  qv::PlayerOptions PlayerSettings;
  HapticSettings hapticSettings;
  SettingsSection<ProjectileSettings> projectileSettings;
  RagdollSettings ragdollSettings;
  WinStreakChestSettings winStreakChestSettings;
  SettingsSection<LootboxArtSettings> lootboxSettings;
  SettingsSection<RewardArtSettings> rewards;
  SettingsSection<LootNotificationArtSettings> lootNotificationArtSettings;
  SettingsSection<LevelUpArtSettings> levelUpArtSettings;

  template <class V>
  void Fields(V& v) {
    v("cameraShakeSettings", cameraShakeSettings);
    v("currencyTruncateLimit", currencyTruncateLimit);
    v("colorSettings", colorSettings);
    v("enemySettings", enemySettings);
    v("PlayerSettings", PlayerSettings);
    v("hapticSettings", hapticSettings);
    v("projectileSettings", projectileSettings);
    v("ragdollSettings", ragdollSettings);
    v("winStreakChestSettings", winStreakChestSettings);
    v("lootboxSettings", lootboxSettings);
    v("rewards", rewards);
    v("lootNotificationArtSettings", lootNotificationArtSettings);
    v("levelUpArtSettings", levelUpArtSettings);
  }
};

}  // namespace qv
