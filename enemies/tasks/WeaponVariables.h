#pragma once
// The tree variables over enemy weapons: one gun, a list of guns, a grenade
// or missile (a template to copy, or one already made and held), and the
// grenades a thrower keeps in hand. Grenade and missile templates are
// authored by asset ({"asset": "Enemies/EnemyGrenade"}); made ones are weak
// handles that read as null once their object is gone.
#include <optional>
#include <string>
#include <vector>

#include "enemies/EnemyGrenade.h"
#include "enemies/Weapon.h"
#include "platform/assets/RefJson.h"
#include "platform/bt/Variable.h"

namespace qv {

PLATFORM_BT_VARIABLE_OPEN(SharedWeapon, std::optional<Weapon>)
  std::string ToString() const override { return value_ ? "Weapon" : "null"; }
};

PLATFORM_BT_VARIABLE_OPEN(SharedWeaponList, std::vector<Weapon>)
  std::string ToString() const override {
    return value_.empty() ? "null" : "Weapon[" + std::to_string(value_.size()) + "]";
  }
};

// A handle that may name a template asset in a tree file.
template <class T>
bool ReadAuthoredRef(platform::Ref<T>& into, const platform::serial::Json& j, platform::serial::ReadContext& ctx) {
  platform::Ref<T> read;
  if (!platform::FromJson(j, read, ctx)) return false;
  into = read;
  return true;
}

PLATFORM_BT_VARIABLE_OPEN(SharedEnemyGrenade, platform::Ref<EnemyGrenade>)
  bool ReadValue(const platform::serial::Json& j, platform::serial::ReadContext& ctx) override {
    return ReadAuthoredRef(value_, j, ctx);
  }
};

PLATFORM_BT_VARIABLE(SharedEnemyGrenadeList, std::vector<platform::Ref<EnemyGrenade>>);

PLATFORM_BT_VARIABLE_OPEN(SharedEnemyMissile, platform::Ref<EnemyMissile>)
  bool ReadValue(const platform::serial::Json& j, platform::serial::ReadContext& ctx) override {
    return ReadAuthoredRef(value_, j, ctx);
  }
};

}  // namespace qv
