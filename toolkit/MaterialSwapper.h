#pragma once
// Replaces renderers' material lists, e.g. an enemy's look when it dies.
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"

namespace qv {

struct MaterialSwapData {
  platform::Ref<platform::Renderer> targetRenderer;
  std::vector<std::shared_ptr<platform::Material>> materials;
  template <class V>
  void Fields(V& v) {
    v("targetRenderer", targetRenderer);
    v("materials", materials);
  }
};

struct MaterialSwapper {
  std::vector<MaterialSwapData> data;
  template <class V>
  void Fields(V& v) {
    v("data", data);
  }

  void Swap() { SwapMaterials(data); }
  // Entries whose renderer is gone are skipped with a warning.
  static void SwapMaterials(const std::vector<MaterialSwapData>& entries);
};

}  // namespace qv
