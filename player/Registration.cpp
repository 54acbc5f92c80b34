/*
 * Ties the player layer's C++ types to the engine in two ways: it instantiates the settings
 * sections whose template bodies come from SettingsSectionImpl.h, and it gives the component
 * registry a name for each component class. Both steps name concrete types, which is why this one
 * place includes so many of the layer's headers. The registry is owned by the caller and is only
 * filled here.
 */
#include "player/Registration.h"

#include "core/SettingsSectionImpl.h"
#include "player/BulletBase.h"
#include "player/DirectionController.h"
#include "player/EffectPool.h"
#include "player/EnemyTrigger.h"
#include "player/HealthBar.h"
#include "player/HeroUpgrades.h"
#include "player/Indicator.h"
#include "player/JoyStick.h"
#include "player/JoystickSettingsPopup.h"
#include "player/LifeDrain.h"
#include "player/ParticleAttractor.h"
#include "player/ParticleController.h"
#include "player/PlayerBullet.h"
#include "player/PlayerController.h"
#include "player/PlayerDotWorldUI.h"
#include "player/PlayerInstance.h"
#include "player/PlayerInstanceSettings.h"
#include "player/PlayerTargeting.h"
#include "player/Projectile.h"
#include "player/ProjectileController.h"
#include "player/RagDollController.h"
#include "player/ReviveSequence.h"
#include "player/ThrownProjectiles.h"
#include "player/UpgradeController.h"
#include "player/UpgradeLook.h"
#include "player/UpgradeSettings.h"
#include "player/WorldPosFromClick.h"

namespace qv {

// This subsystem's parts of the settings roots (core/GameSettings.h, core/ArtSettings.h).
template class SettingsSection<PlayerInstanceSettings>;
// An explicit instantiation emits the section's member definitions in this translation unit, so
// other code can use the section without including the Impl header. A new section type needs its
// own line here, or its users may fail to link.
template class SettingsSection<StopToShootSettings>;
template class SettingsSection<JoystickSettings>;
template class SettingsSection<UpgradeGameSettings>;
template class SettingsSection<ProjectileSettings>;

// Each call pairs a type with a separately written string. Renaming a class therefore leaves its
// registered name as it was until the string is edited too, and data that refers to the name has
// to follow such an edit.
void RegisterPlayerComponents(platform::ComponentRegistry& registry) {
  registry.Add<AddExplosionForceOnEnable>("AddExplosionForceOnEnable");
  registry.Add<AimIndicator>("AimIndicator");
  registry.Add<BulletPool>("BulletPool");
  registry.Add<DirectionController>("DirectionController");
  registry.Add<EffectPool>("EffectPool");
  registry.Add<EffectPoolArray>("EffectPoolArray");
  registry.Add<EffectPoolTimedObject>("EffectPoolTimedObject");
  registry.Add<EnemyTrigger>("EnemyTrigger");
  registry.Add<ExplodingPlayerBullet>("ExplodingPlayerBullet");
  registry.Add<Grenade>("Grenade");
  registry.Add<HealthBar>("HealthBar");
  registry.Add<HeroUpgrades>("HeroUpgrades");
  registry.Add<HomingMissile>("HomingMissile");
  registry.Add<Indicator>("Indicator");
  registry.Add<JoyStick>("JoyStick");
  registry.Add<JoystickSettingsPopup>("JoystickSettingsPopup");
  registry.Add<LifeDrain>("LifeDrain");
  registry.Add<Mine>("Mine");
  registry.Add<ParticleAttractorLinear>("ParticleAttractorLinear");
  registry.Add<ParticleAttractorMove>("ParticleAttractorMove");
  registry.Add<ParticleController>("ParticleController");
  registry.Add<ParticlePool>("ParticlePool");
  registry.Add<PlayerBullet>("PlayerBullet");
  registry.Add<PlayerCollider>("PlayerCollider");
  registry.Add<PlayerController>("PlayerController");
  registry.Add<PlayerDotWorldUI>("PlayerDotWorldUI");
  registry.Add<PlayerHealthBar>("PlayerHealthBar");
  registry.Add<PlayerInstance>("PlayerInstance");
  registry.Add<PlayerTargeting>("PlayerTargeting");
  registry.Add<Popsicle>("Popsicle");
  // Its Fields list covers the prefab, base shot, fire rate, pools and repeatingTime. Modifiers,
  // reload time and Overdrive state are left out, being run state.
  registry.Add<ProjectileController>("ProjectileController");
  registry.Add<PuddleGrenade>("PuddleGrenade");
  // Bones and colliders are in its Fields list, while settings and the saved poses are not; Awake
  // fills those on the live object.
  registry.Add<RagDollController>("RagDollController");
  registry.Add<RainOfBullets>("RainOfBullets");
  // The player reference is not in its Fields list, since OnInitialize looks the hero up.
  registry.Add<ReviveSequence>("ReviveSequence");
  registry.Add<ParticleSystemFixer>("ParticleSystemFixer");
  registry.Add<RunSoundTrigger>("RunSoundTrigger");
  registry.Add<ScatterPlayerBullet>("ScatterPlayerBullet");
  registry.Add<Spin>("Spin");
  registry.Add<UpgradeController>("UpgradeController");
  registry.Add<UpgradeLook>("UpgradeLook");
  registry.Add<WorldPosFromClick>("WorldPosFromClick");
}

}  // namespace qv
