#pragma once
// Surface properties of a collider: how much it bounces and how it grips.
// Shared by reference, so one authored material can serve many colliders.
#include <memory>
#include <string>

#include "platform/serial/Fields.h"

namespace platform {

// How the values of the two touching materials are combined.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
  std::string name;
  float bounciness = 0.0f;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("bounciness", bounciness);
    v("dynamicFriction", dynamicFriction);
    v("staticFriction", staticFriction);
    v("bounceCombine", bounceCombine);
    v("frictionCombine", frictionCombine);
  }

  // The stronger mode wins (Maximum over Multiply over Minimum over Average).
  static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
};

using PhysicMaterialRef = std::shared_ptr<PhysicMaterial>;

}  // namespace platform

GATERUN_ENUM_NAMES(platform::PhysicMaterialCombine, {Average, "Average"}, {Minimum, "Minimum"},
                   {Multiply, "Multiply"}, {Maximum, "Maximum"});
