#pragma once
// The particle service: one growing pool of copies per particle id, or, for
// light effects, one shared emitter that emits single particles.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Ref.h"
#include "player/ParticleID.h"
#include "toolkit/AutoEnum.h"
#include "toolkit/EasyEmitParticles.h"

namespace qv {

struct ParticleType {
  platform::Ref<platform::ParticleSystem> particleSystem;  // the template
  int particleID = 0;
  bool isEasyEmit = false;

  // Authoring helpers.
  void CheckEasyEmit();
  std::string name() const;

  template <class V>
  void Fields(V& v) {
    v("particleSystem", particleSystem);
    v("particleID", particleID);
    v("isEasyEmit", isEasyEmit);
  }
};

// Copies of one particle template; a copy is free again once its object is
// inactive (the templates switch their object off when they finish).
class ParticlePool : public platform::Component {
  PLATFORM_COMPONENT(ParticlePool)

 public:
  platform::Ref<platform::ParticleSystem> particleSystem;
  std::vector<platform::Ref<platform::ParticleSystem>> pooledParticles;

  platform::ParticleSystem* GetParticle();
  platform::ParticleSystem* CreateParticles();

  template <class V>
  void Fields(V& v) {
    v("particleSystem", particleSystem);
  }
};

class ParticleController : public GameBehaviour {
  PLATFORM_COMPONENT(ParticleController)

 public:
  static constexpr const char* kOutOfRange =
      "Tried to fire an out-of-range indexed particle. Check your particle setup!";
  static constexpr const char* kNoPool =
      "Particle had no pool, something went wrong managing particles!";

  std::vector<ParticleType> particleSystems;  // an id is its entry's index
  platform::Ref<platform::Transform> particleHolder;
  platform::Ref<platform::Transform> easyEmitParticleHolder;
  std::map<int, platform::Ref<ParticlePool>> pools;
  std::map<int, platform::Ref<EasyEmitParticles>> easyEmitLink;
  AutoEnum partEnum;

  // rotation: world Euler degrees; no scale keeps an emitter's scale (a
  // pooled copy gets 1). Id -1 plays nothing.
  void FireParticles(int index, platform::Vector3 position, platform::Vector3 rotation,
                     std::optional<float> scale = std::nullopt);
  void FireParticles(ParticleID id, platform::Vector3 position, platform::Vector3 rotation = {0, 0, 0},
                     std::optional<float> scale = std::nullopt) {
    FireParticles(static_cast<int>(id), position, rotation, scale);
  }
  platform::ParticleSystem* GetParticleFromPool(int index);
  // Authoring helper: an entry whose id is the largest so far plus 1.
  void AddParticle();

  template <class V>
  void Fields(V& v) {
    v("particleSystems", particleSystems);
    v("particleHolder", particleHolder);
    v("easyEmitParticleHolder", easyEmitParticleHolder);
    v("partEnum", partEnum);
  }

 protected:
  void OnInitialize() override;
};

}  // namespace qv
