#pragma once
// Shakes the local rotation of one object for a while: a wobble whose amplitude
// decays, whose phase follows engine time and whose two axes are scaled by
// slowly drifting random factors. Shakes are authored records, addressed by id
// through a CameraShakeArray.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fresh.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/scene/Unshared.h"
#include "toolkit/AutoEnum.h"
#include "toolkit/MutatingFloat.h"

namespace qv {

// One authored shake. Its wobble factors keep drifting from one shake to the next.
struct CameraShakeData {
  std::string name;
  float shakeSpeed = 0;   // radians per second of engine time
  float shakeAmount = 0;  // starting amplitude, degrees
  float shakeDuration = 0;
  bool smooth = false;
  float smoothAngleDelta = 5;  // degrees per second
  MutatingFloat wobbleX = MakeWobble();
  MutatingFloat wobbleY = MakeWobble();

  static MutatingFloat MakeWobble() {
    MutatingFloat m(-1, 1, 1);
    m.speed = 1;
    m.value = 0;
    return m;
  }
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("shakeSpeed", shakeSpeed);
    v("shakeAmount", shakeAmount);
    v("shakeDuration", shakeDuration);
    v("smooth", smooth);
    v("smoothAngleDelta", smoothAngleDelta);
    v("wobbleX", wobbleX);
    v("wobbleY", wobbleY);
  }
};

// What a shake does while it runs; a copied component starts still.
struct CameraShakeRun {
  std::shared_ptr<CameraShakeData> data;  // the running, or last, shake
  float severity = 0;                     // current amplitude, degrees
  float runShakeDuration = 0;             // time left, seconds
  bool isRunning = false;
  platform::Quaternion orig;  // rest local rotation
  platform::RoutineHandle routine;
};

class CameraShake : public platform::Component, public platform::FreshBase<CameraShakeRun> {
  PLATFORM_COMPONENT(CameraShake)
 public:
  using ShakeData = CameraShakeData;
  using ShakeDataPtr = std::shared_ptr<ShakeData>;

  // Each copy edits its own default (its wobble drifts as it plays).
  platform::Unshared<ShakeData> defaultShake = std::make_shared<ShakeData>();
  // The object whose local rotation is shaken; its own object when unset.
  platform::Ref<platform::Transform> shakeTransform;
  bool allowShake = true;

  template <class V>
  void Fields(V& v) {
    v("defaultShake", defaultShake);
    v("allowShake", allowShake);
    v("shakeTransform", shakeTransform);
  }

  void Shake();
  void Shake(float amount, float duration);
  // A null description stops a running shake and starts nothing.
  void Shake(const ShakeDataPtr& shakeData);
  void StopShake();

  void Awake() override;

 private:
  platform::Routine ShakeRoutine();
  void StartShakeRoutine();
  platform::Transform* Target() const;
};

// The game's table of shakes; content stores a shake's position as its id.
struct CameraShakeArray {
  std::vector<CameraShake::ShakeDataPtr> shakes;
  AutoEnum shake;  // one entry per shake, named after it

  // -1 (and any id outside the table, logged) gives none.
  CameraShake::ShakeDataPtr GetShakeData(int id) const;
  // Rebuilds the id list from the shakes' names.
  void RebuildIds();

  template <class V>
  void Fields(V& v) {
    v("shakes", shakes);
    v("shake", shake);
  }
};

}  // namespace qv
