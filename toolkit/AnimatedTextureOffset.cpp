#include "toolkit/AnimatedTextureOffset.h"

#include <cmath>

#include "platform/time/Time.h"
#include "toolkit/DevLog.h"

namespace qv {

void AnimatedTextureOffset::Start() {
  if (!sourceMaterial) {
    DevLog::LogWarning(this, "Texture offset animation has no material to animate");
    return;
  }
  material_ = std::make_shared<platform::Material>(*sourceMaterial);
  textureNameID = platform::Shader::PropertyToID(textureName);
  value = material_->GetTextureOffset(textureNameID);
  setMaterial.Invoke(material_.get());
}

void AnimatedTextureOffset::Update() {
  if (!material_) return;
  value += speed * platform::Time::deltaTime();
  // Wrapped so the offset never grows into float imprecision.
  value.x = std::fmod(value.x, 10.0f);
  value.y = std::fmod(value.y, 10.0f);
  material_->SetTextureOffset(textureNameID, value);
}

}  // namespace qv
