#include "toolkit/MaterialSwapper.h"

#include "toolkit/DevLog.h"

namespace qv {

void MaterialSwapper::SwapMaterials(const std::vector<MaterialSwapData>& entries) {
  for (const auto& entry : entries) {
    platform::Renderer* r = entry.targetRenderer.get();
    if (!r) {
      DevLog::LogWarning(nullptr, "Material swap skipped: its renderer is missing");
      continue;
    }
    r->SetSharedMaterials(entry.materials);
  }
}

}  // namespace qv
