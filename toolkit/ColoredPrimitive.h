#pragma once
// Draws its object as one of the engine's primitives in a flat colour, so a
// template authors a look as {"shape": "Cube", "color": {...}}. Objects of
// one colour share one material.
#include "platform/math/Color.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/serial/Fields.h"

namespace qv {

class ColoredPrimitive : public platform::Component {
  PLATFORM_COMPONENT(ColoredPrimitive)

 public:
  platform::PrimitiveType shape = platform::PrimitiveType::Cube;
  platform::Color color{1, 1, 1, 1};

  void Awake() override;
  // Recolours a primitive already drawn (a worn item takes its look's colours).
  void SetColor(platform::Color c);

  template <class V>
  void Fields(V& v) {
    v("shape", shape);
    v("color", color);
  }
};

}  // namespace qv

GATERUN_ENUM_NAMES(platform::PrimitiveType, {Sphere, "Sphere"}, {Capsule, "Capsule"},
                   {Cylinder, "Cylinder"}, {Cube, "Cube"}, {Plane, "Plane"}, {Quad, "Quad"});
