#pragma once
// Sets colour properties on a material: the authored one itself (shared), or
// the helper's own copy of it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace qv {

class MaterialColorHelper {
 public:
  bool isShared = true;
  std::shared_ptr<platform::Material> material;  // authored

  const std::shared_ptr<platform::Material>& Material() const { return working_; }

  // Picks the working material once: `material`, or a copy of it when not shared.
  void Prepare();
  void SetSharedMaterial(std::shared_ptr<platform::Material> instance);
  // Without any material these log a warning and change nothing.
  void SetColor(std::string_view name, platform::Color color);
  void SetColor(const std::vector<std::string>& names, platform::Color color);
  void SetColor(int colorID, platform::Color color);

  template <class V>
  void Fields(V& v) {
    v("isShared", isShared);
    v("material", material);
  }

 private:
  std::shared_ptr<platform::Material> working_;
};

class SetMaterialColors : public platform::Component {
  PLATFORM_COMPONENT(SetMaterialColors)
 public:
  MaterialColorHelper setColors;

  template <class V>
  void Fields(V& v) {
    v("setColors", setColors);
  }

  void SetColor(std::string_view name, platform::Color color) { setColors.SetColor(name, color); }
  void SetColor(const std::vector<std::string>& names, platform::Color color) {
    setColors.SetColor(names, color);
  }
  void SetColor(int colorID, platform::Color color) { setColors.SetColor(colorID, color); }
};

}  // namespace qv
