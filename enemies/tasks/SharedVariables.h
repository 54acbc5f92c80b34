#pragma once
// The game's tree variable types: thin variables over one game value each.
// Scene objects are held by weak handles, so a destroyed one reads as null
// (and its text as "null"). The weapon types (SharedWeapon, SharedWeaponList,
// SharedEnemyGrenade, SharedEnemyGrenadeList, SharedEnemyMissile) are
// declared beside the weapons they hold and registered with them.
#include <optional>
#include <string>
#include <vector>

#include "core/BigValue.h"
#include "core/HapticSettings.h"
#include "enemies/DroppableProps.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyHealthBarController.h"
#include "enemies/tasks/TreeEnums.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/bt/Variable.h"
#include "platform/nav/NavMeshAgent.h"
#include "player/HealthBar.h"
#include "player/IDamageable.h"
#include "player/Indicator.h"
#include "player/ParticleAttractor.h"
#include "player/ParticleID.h"
#include "player/PlayerInstance.h"
#include "player/Projectile.h"
#include "player/ProjectileBase.h"
#include "toolkit/MinMaxFloat.h"

namespace platform::bt {
class VariableTypes;
}

namespace qv {

// A weak handle to something damageable (the hero, a tree enemy): the
// component that implements the interface.
struct DamageableRef {
  platform::Ref<platform::Component> component;
  DamageableRef() = default;
  explicit DamageableRef(IDamageable* d) : component(dynamic_cast<platform::Component*>(d)) {}
  IDamageable* Get() const {
    platform::Component* c = component.get();
    return c ? dynamic_cast<IDamageable*>(c) : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
};

}  // namespace qv

template <>
struct platform::bt::Authorable<qv::DamageableRef> : std::false_type {};

namespace qv {

PLATFORM_BT_VARIABLE(SharedAimIndicator, platform::Ref<AimIndicator>);
PLATFORM_BT_VARIABLE(SharedAnimator, platform::Ref<platform::Animator>);
PLATFORM_BT_VARIABLE_OPEN(SharedAudioObject, platform::AudioHandle)
  std::string ToString() const override { return value_ ? value_.id() : "null"; }
  bool ReadValue(const platform::serial::Json&, platform::serial::ReadContext& ctx) override {
    ctx.Error("SharedAudioObject holds a playing sound and takes no authored value");
    return false;
  }
};
PLATFORM_BT_VARIABLE_OPEN(SharedBigValue, BigValue)
  std::string ToString() const override { return value_.ValueString(); }
};
PLATFORM_BT_VARIABLE_OPEN(SharedDamageable, DamageableRef)
  static std::shared_ptr<SharedDamageable> FromIDamageable(IDamageable* d) { return From(DamageableRef(d)); }
  std::string ToString() const override {
    platform::Component* c = value_.Get() ? value_.component.get() : nullptr;
    return c ? c->objectName() : "null";
  }
  bool ReadValue(const platform::serial::Json&, platform::serial::ReadContext& ctx) override {
    ctx.Error("SharedDamageable holds a scene object and takes no authored value");
    return false;
  }
};
PLATFORM_BT_VARIABLE(SharedDroppableProps, std::vector<platform::Ref<DroppableProps>>);
PLATFORM_BT_VARIABLE(SharedEnemy, platform::Ref<EnemyBase>);
PLATFORM_BT_VARIABLE(SharedHapticID, Haptic);
PLATFORM_BT_VARIABLE(SharedHealthbar, platform::Ref<HealthBar>);
PLATFORM_BT_VARIABLE(SharedHealthbarType, HealthbarType);
PLATFORM_BT_VARIABLE(SharedImpactIndicator, platform::Ref<Indicator>);
PLATFORM_BT_VARIABLE(SharedImpactIndicatorList, std::vector<platform::Ref<Indicator>>);
PLATFORM_BT_VARIABLE(SharedKnockbackType, KnockbackType);
// One bit per physics layer.
PLATFORM_BT_VARIABLE(SharedLayerMask, int);
PLATFORM_BT_VARIABLE(SharedMinMaxFloat, MinMaxFloat);
PLATFORM_BT_VARIABLE(SharedNavMeshAgent, platform::Ref<platform::NavMeshAgent>);
PLATFORM_BT_VARIABLE(SharedParticleAttractorLinear, platform::Ref<ParticleAttractorLinear>);
PLATFORM_BT_VARIABLE(SharedParticleID, ParticleID);
PLATFORM_BT_VARIABLE(SharedPlayer, platform::Ref<PlayerInstance>);
PLATFORM_BT_VARIABLE(SharedPositionOriginType, PositionOriginType);
// The shot record of a hit; empty for hits without a shot.
PLATFORM_BT_VARIABLE(SharedProjectile, std::optional<Projectile>);
PLATFORM_BT_VARIABLE(SharedProjectileBase, platform::Ref<ProjectileBase>);
PLATFORM_BT_VARIABLE_OPEN(SharedSFXID, SFXID)
  std::string ToString() const override { return EnumText(value_); }
};
PLATFORM_BT_VARIABLE(SharedShakeID, Shake);
PLATFORM_BT_VARIABLE(SharedSpawnMethod, SpawnMethod);
PLATFORM_BT_VARIABLE_OPEN(SharedVector3List, std::vector<platform::Vector3>)
  std::string ToString() const override {
    return value_.empty() ? "null" : platform::bt::SharedVariable<std::vector<platform::Vector3>>::ToString();
  }
};

void RegisterSharedVariables(platform::bt::VariableTypes& types);

}  // namespace qv
