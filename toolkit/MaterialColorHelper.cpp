#include "toolkit/MaterialColorHelper.h"

#include "toolkit/DevLog.h"

namespace qv {

void MaterialColorHelper::Prepare() {
  if (working_) return;
  if (!material) return;
  working_ = isShared ? material : std::make_shared<platform::Material>(*material);
}

void MaterialColorHelper::SetSharedMaterial(std::shared_ptr<platform::Material> instance) {
  Prepare();
  isShared = false;
  working_ = std::move(instance);
}

void MaterialColorHelper::SetColor(std::string_view name, platform::Color color) {
  SetColor(platform::Shader::PropertyToID(name), color);
}

void MaterialColorHelper::SetColor(const std::vector<std::string>& names, platform::Color color) {
  for (const auto& name : names) SetColor(name, color);
}

void MaterialColorHelper::SetColor(int colorID, platform::Color color) {
  Prepare();
  if (!working_) {
    DevLog::LogWarning(nullptr, "Colour " + platform::Shader::PropertyName(colorID) +
                                    " not set: no material to set it on");
    return;
  }
  working_->SetColor(colorID, color);
}

}  // namespace qv
