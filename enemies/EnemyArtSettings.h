#pragma once
// The enemy part of the art settings: death looks, the hit flash, prop
// settings and the boss-death cinematic.
#include <memory>
#include <string>
#include <vector>

#include "core/OnHitSettings.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/render/Material.h"
#include "player/PizzazzOnEvent.h"
#include "run/BossDeathCamera.h"

namespace qv {

struct EnemyPropDeathMaterial {
  std::string name;
  std::shared_ptr<platform::Material> propDeathMaterial;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("propDeathMaterial", propDeathMaterial);
  }
};

struct EnemyDeathPropMaterialList {
  std::vector<EnemyPropDeathMaterial> propDeathMaterials;
  std::vector<std::string> deathPropMat;  // the authored ids, by position

  // None for -1 or an id past the list.
  const EnemyPropDeathMaterial* GetPropDeathMaterial(int id) const {
    if (id < 0 || id >= static_cast<int>(propDeathMaterials.size())) return nullptr;
    return &propDeathMaterials[static_cast<size_t>(id)];
  }

  template <class V>
  void Fields(V& v) {
    v("propDeathMaterials", propDeathMaterials);
    v("deathPropMat", deathPropMat);
  }
};

struct EnemyPropSettings {
  float randomForceMultiplier = 100;

  template <class V>
  void Fields(V& v) {
    v("randomForceMultiplier", randomForceMultiplier);
  }
};

// The camera's moves plus the effect played where the boss fell.
struct BossDeathAnimation : BossDeathCamera {
  PizzazzOnEvent onDeathPizzaz;

  template <class V>
  void Fields(V& v) {
    BossDeathCamera::Fields(v);
    v("onDeathPizzaz", onDeathPizzaz);
  }
};

struct EnemyArtSettings {
  EnemyDeathPropMaterialList propDeathMaterialList;
  EnemyPropSettings propSettings;
  std::shared_ptr<platform::Material> deathMaterial;
  OnHitSettings onHitSettings;
  bool showDebugGizmos = false;
  BossDeathAnimation bossDeathAnimation;

  template <class V>
  void Fields(V& v) {
    v("propDeathMaterialList", propDeathMaterialList);
    v("propSettings", propSettings);
    v("deathMaterial", deathMaterial);
    v("onHitSettings", onHitSettings);
    v("showDebugGizmos", showDebugGizmos);
    v("bossDeathAnimation", bossDeathAnimation);
  }
};

}  // namespace qv
