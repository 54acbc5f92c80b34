#pragma once
// The toolkit's event types, one per argument type.
#include <cstdint>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "toolkit/Event.h"

namespace platform {
class Transform;
class GameObject;
class Component;
class Collider;
class Collision;
class Rigidbody;
class Material;
}  // namespace platform

namespace qv {

// A score shown at a place in the world.
struct ScorePosition {
  platform::Vector3 position;
  int amount = 0;
  template <class V> void Fields(V& v) {
    v("position", position);
    v("amount", amount);
  }
};

class ActionEvent : public Event<> {};
class BoolEvent : public Event<bool> {};
class ByteEvent : public Event<uint8_t> {};
class IntEvent : public Event<int> {};
class DoubleEvent : public Event<double> {};
class FloatEvent : public Event<float> {};
class StringEvent : public Event<const std::string&> {};
class Vector2Event : public Event<platform::Vector2> {};
class Vector3Event : public Event<platform::Vector3> {};
class ColorEvent : public Event<platform::Color> {};
class TransformEvent : public Event<platform::Transform*> {};
class SceneObjectEvent : public Event<platform::GameObject*> {};
class ComponentEvent : public Event<platform::Component*> {};
class ColliderEvent : public Event<platform::Collider*> {};
class CollisionEvent : public Event<const platform::Collision&> {};
class RigidbodyEvent : public Event<platform::Rigidbody*> {};
class MaterialEvent : public Event<platform::Material*> {};
class ScorePositionEvent : public Event<const ScorePosition&> {};

}  // namespace qv
