#include "platform/fx/ParticleSystemRenderer.h"

#include "platform/fx/ParticleSystem.h"

namespace platform {

ParticleSystemRenderer::ParticleSystemRenderer() {
  auto m = std::make_shared<Material>(Shader::kUnlit, "Default-Particle");
  m->renderQueue = Material::kTransparentQueue;
  SetSharedMaterial(std::move(m));
}

const Texture2D* ParticleSystemRenderer::texture() const {
  if (sprite && sprite->texture()) return sprite->texture().get();
  if (auto m = sharedMaterial())
    if (auto t = m->mainTexture()) return t.get();
  return Texture2D::SoftCircle().get();
}

void ParticleSystemRenderer::BuildQuads(const ParticleSystem& system, Vector3 right, Vector3 up,
                                        float scale, std::vector<ParticleQuad>& out) {
  const auto& particles = system.particles();
  out.reserve(out.size() + particles.size());
  for (const Particle& p : particles) {
    if (p.remainingLifetime <= 0) continue;
    float half = p.GetCurrentSize(system) * scale * 0.5f;
    if (!(half > 0)) continue;
    Vector3 c = system.ToWorld(p.position);
    Vector3 r = right * half, u = up * half;
    out.push_back({{c - r - u, c - r + u, c + r + u, c + r - u}, p.GetCurrentColor(system)});
  }
}

}  // namespace platform
