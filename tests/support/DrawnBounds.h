#pragma once
// Where a copy is drawn: the lowest point of the meshes it shows, in world space.
#include <algorithm>
#include <limits>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace testsupport {

// Infinity when the copy draws nothing.
inline float LowestDrawnPoint(const platform::GameObject& copy) {
  float lowest = std::numeric_limits<float>::infinity();
  for (platform::MeshRenderer* renderer : copy.GetComponentsInChildren<platform::MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    auto* filter = renderer->gameObject()->GetComponent<platform::MeshFilter>();
    if (!filter || !filter->sharedMesh) continue;
    const platform::Transform& t = renderer->gameObject()->transform();
    for (const platform::Vector3& v : filter->sharedMesh->vertices()) lowest = std::min(lowest, t.TransformPoint(v).y);
  }
  return lowest;
}

}  // namespace testsupport
