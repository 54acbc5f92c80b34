#pragma once
// Switches on its effect objects and blows its bodies apart from where it stands.
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace qv {

class Explode : public platform::Component {
  PLATFORM_COMPONENT(Explode)
 public:
  float explosionForce = 1;
  float explosionRadius = 1;
  std::vector<platform::Ref<platform::Rigidbody>> rigidBodies;
  std::vector<platform::Ref<platform::GameObject>> particles;
  platform::Vector3 explodeOrigin;
  bool autoStart = false;

  void Explosion();
  void Start() override;

  template <class V>
  void Fields(V& v) {
    v("explosionForce", explosionForce);
    v("explosionRadius", explosionRadius);
    v("rigidBodies", rigidBodies);
    v("particles", particles);
    v("autoStart", autoStart);
  }
};

}  // namespace qv
