#include "toolkit/Explode.h"

#include "platform/scene/GameObject.h"

namespace qv {

void Explode::Start() {
  explodeOrigin = transform()->position();
  if (autoStart) Explosion();
}

void Explode::Explosion() {
  for (auto& go : particles)
    if (go) go->SetActive(true);
  for (auto& body : rigidBodies) {
    if (!body) continue;
    body->SetIsKinematic(false);
    body->AddExplosionForce(explosionForce, explodeOrigin, explosionRadius);
  }
}

}  // namespace qv
