#pragma once
// Timed effects driven by scene events: a pool hands out an effect, the
// effect goes back after its time; an array of pools is addressed by index.
// Also the footstep trigger of the hero's run animation and the fix-up of
// particle trails.
#include <any>
#include <memory>
#include <string_view>
#include <vector>

#include "core/PrefabPool.h"
#include "platform/anim/AnimationEventRecord.h"
#include "platform/render/Material.h"
#include "platform/routine/Routine.h"

namespace qv {

class EffectPool;

class EffectPoolTimedObject : public platform::Component {
  PLATFORM_COMPONENT(EffectPoolTimedObject)

 public:
  float time = 3;
  platform::Ref<EffectPool> parent;
  platform::RoutineHandle isAnimating;

  virtual void Animate() { Animate(time); }
  // A running release is replaced by a new one.
  virtual void Animate(float seconds);
  virtual void Release();

  template <class V>
  void Fields(V& v) {
    v("time", time);
  }

 protected:
  virtual platform::Routine _ReleaseAfter(float seconds);
};

class EffectPool : public PrefabPool<EffectPoolTimedObject> {
  PLATFORM_COMPONENT(EffectPool)

 public:
  bool overrideTime = false;
  float time = 3;
  bool hideEffectWhenDone = true;

  virtual void Handle(platform::Vector3 position);
  virtual void Handle(platform::Vector3 position, platform::Vector3 localRotation);

  template <class V>
  void Fields(V& v) {
    v("prefab", prefab);
    v("overrideTime", overrideTime);
    v("time", time);
    v("hideEffectWhenDone", hideEffectWhenDone);
  }

 protected:
  void OnInitialize() override;

 private:
  EffectPoolTimedObject* Take(platform::Vector3 position);
};

struct EffectPoolArrayInfo {
  int index = 0;
  platform::Vector3 position{0, 0, 0};
};

class EffectPoolArray : public platform::Component {
  PLATFORM_COMPONENT(EffectPoolArray)

 public:
  std::vector<platform::Ref<EffectPool>> array;
  int offset = 1;

  // Index minus offset, clamped into the array.
  void Handle(const EffectPoolArrayInfo& info);

  template <class V>
  void Fields(V& v) {
    v("array", array);
    v("offset", offset);
  }
};

// Footsteps of the run animation: only the dominant clip of a blend steps.
class RunSoundTrigger : public GameBehaviour {
  PLATFORM_COMPONENT(RunSoundTrigger)

 public:
  void RunSound(const platform::AnimationEventRecord& evt);
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override { return name == "RunSound"; }
  template <class V>
  void Fields(V&) {}

 protected:
  void OnInitialize() override {}
};

// Trails lose their material when the application loses the focus at a bad
// moment; once the application is in front and settled, the trail on this
// object gets a fresh copy of the material it started with.
class ParticleSystemFixer : public platform::Component {
  PLATFORM_COMPONENT(ParticleSystemFixer)

 public:
  std::shared_ptr<platform::Material> particleMat;  // authored; the fix-up does not read it

  void Start() override;
  template <class V>
  void Fields(V& v) {
    v("particleMat", particleMat);
  }

 private:
  platform::Routine FixTrail();
};

}  // namespace qv
