#pragma once
// Templates (the engine's prefabs) authored as JSON:
//   {
//     "name": "Enemy1", "layer": 12, "active": true, "tag": "Enemy",
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ {"type": "SphereCollider", "enabled": true, "fields": {"radius": 0.5}} ],
//     "children": [ { ... }, {"template": "Effects/Spark", "name": "Spark"} ]
//   }
// "rotation" is in Euler degrees. A child with "template" is a copy of that
// template (its own keys override name, layer, active and pose); a template
// that includes itself, directly or through others, is refused.
// Component fields may reference objects of the same template by path (see RefJson.h).
#include "platform/scene/Scene.h"
#include "platform/serial/Json.h"

namespace platform {

class TemplateLoader {
 public:
  // Deepest object nesting accepted, counting into included templates.
  static constexpr int kMaxNesting = 64;
  // Builds the tree in `scene` and answers its root, or null when the JSON is
  // not a template. Problems are reported to `ctx` (and the engine log).
  static GameObject* Build(const serial::Json& json, Scene& scene, serial::ReadContext& ctx);
};

}  // namespace platform
