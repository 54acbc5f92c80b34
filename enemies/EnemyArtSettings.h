#pragma once
// The enemy part of the art settings: death looks, the hit flash, prop
// settings and the boss-death cinematic.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/render/Material.h"
#include "player/PizzazzOnEvent.h"

namespace qv {

struct OnHitSettings {
  std::shared_ptr<platform::Material> hitMaterial;
  float duration = 0.1f;
  std::string healthbarAnimationID = "Healthbar_Shake";

  template <class V>
  void Fields(V& v) {
    v("hitMaterial", hitMaterial);
    v("duration", duration);
    v("healthbarAnimationID", healthbarAnimationID);
  }
};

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

struct BossDeathAnimation {
  float zoomInDuration = 0.5f;
  platform::AnimationCurve zoomInCurve;
  float zoomInFov = 10;
  platform::AnimationCurve zoomOutCurve;
  float zoomOutDuration = 0.5f;
  float slomoDuration = 1;
  platform::AnimationCurve slomoCurve;
  float moveToDuration = 0.3f;
  platform::AnimationCurve moveToCurve;
  float moveStayDuration = 0.5f;
  float moveFromDuration = 0.3f;
  platform::AnimationCurve moveFromCurve;
  PizzazzOnEvent onDeathPizzaz;

  template <class V>
  void Fields(V& v) {
    v("zoomInDuration", zoomInDuration);
    v("zoomInCurve", zoomInCurve);
    v("zoomInFov", zoomInFov);
    v("zoomOutCurve", zoomOutCurve);
    v("zoomOutDuration", zoomOutDuration);
    v("slomoDuration", slomoDuration);
    v("slomoCurve", slomoCurve);
    v("moveToDuration", moveToDuration);
    v("moveToCurve", moveToCurve);
    v("moveStayDuration", moveStayDuration);
    v("moveFromDuration", moveFromDuration);
    v("moveFromCurve", moveFromCurve);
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
