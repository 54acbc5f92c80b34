#pragma once
// One authored feedback effect (camera shake, haptic pulse, particles), chosen
// per physics layer of what was touched.
#include <string>
#include <vector>

#include "platform/assets/RefJson.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/serial/Fields.h"
#include "toolkit/AutoEnum.h"

namespace qv {

enum class EmissionSource : int { Self = 0, Transform = 1, CollisionPoint = 2 };

struct PizzazzOnLayer {
  bool showLayers = true;
  std::string description = "New Pizzazz";
  std::vector<LayerSelector> targetLayers;
  bool shake = false;
  int shakeID = 0;
  bool emitParticles = false;
  bool hapticFeedback = false;
  int hapticID = 0;
  int particleID = 0;
  EmissionSource emitFrom = EmissionSource::Self;
  platform::Ref<platform::Transform> transform;
  bool overrideTransform = false;
  platform::Vector3 positionOffset{0, 0, 0};
  platform::Vector3 rotationOffset{0, 0, 0};
  float scaleMultiplier = 1;
  bool ignoreRotation = false;

  bool AnswersLayer(int layer) const {
    for (const LayerSelector& s : targetLayers)
      if (s.layer == layer) return true;
    return false;
  }

  template <class V>
  void Fields(V& v) {
    v("showLayers", showLayers);
    v("description", description);
    v("targetLayers", targetLayers);
    v("shake", shake);
    v("shakeID", shakeID);
    v("emitParticles", emitParticles);
    v("hapticFeedback", hapticFeedback);
    v("hapticID", hapticID);
    v("particleID", particleID);
    v("emitFrom", emitFrom);
    v("transform", transform);
    v("overrideTransform", overrideTransform);
    v("positionOffset", positionOffset);
    v("rotationOffset", rotationOffset);
    v("scaleMultiplier", scaleMultiplier);
    v("ignoreRotation", ignoreRotation);
  }
};

class PizzazzOnEvent {
 public:
  bool enabled = false;
  bool allLayers = true;
  std::vector<PizzazzOnLayer> effects;
  PizzazzOnLayer allLayerEffects = [] {
    PizzazzOnLayer e;
    e.showLayers = false;
    return e;
  }();

  // layer: the other object's physics layer, -1 for none (only an all-layers
  // effect answers it). position and rotation matter only for CollisionPoint.
  void DoPizzazz(platform::Transform* at, int layer, bool condition,
                 platform::Vector3 position = {0, 0, 0},
                 platform::Vector3 rotation = {0, 0, 0}) const;

  // Shakes the game camera with the art settings' shake of that id (-1: none).
  static void ShakeCamera(int shakeId);

  static int GetShake(const PizzazzOnLayer& entry, bool condition) {
    return condition && entry.shake ? entry.shakeID : -1;
  }
  static int Gethaptic(const PizzazzOnLayer& entry, bool condition) {
    return condition && entry.hapticFeedback ? entry.hapticID : -1;
  }
  static int GetParticles(const PizzazzOnLayer& entry, bool condition) {
    return condition && entry.emitParticles ? entry.particleID : -1;
  }
  // The entry that plays for a layer, or none.
  const PizzazzOnLayer* EntryFor(int layer) const;

  template <class V>
  void Fields(V& v) {
    v("enabled", enabled);
    v("allLayers", allLayers);
    v("effects", effects);
    v("allLayerEffects", allLayerEffects);
  }
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::EmissionSource, {Self, "Self"}, {Transform, "Transform"},
                   {CollisionPoint, "CollisionPoint"});
