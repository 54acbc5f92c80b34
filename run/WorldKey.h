#pragma once
// The key lying in a hard run's key room. The hero's touch takes it once:
// its receive tween plays and OnKeyPickup is raised (the level controller
// wires that to the run controller's key grab).
#include <string>

#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class WorldKey : public platform::Component {
  PLATFORM_COMPONENT(WorldKey)

 public:
  std::string keyReceiveID = "Key_Receive";
  // The key's visible part: the receive tween runs on it, and a world that
  // is already cleared hides it.
  platform::Ref<platform::GameObject> keyObject;
  // Layers whose colliders take the key (the hero's, 11).
  int playerLayer = platform::LayerMask::GetMask({11});
  ActionEvent OnKeyPickup;

  template <class V>
  void Fields(V& v) {
    v("keyReceiveID", keyReceiveID);
    v("keyObject", keyObject);
    v("playerLayer", playerLayer);
  }

  bool PickedUp() const { return pickedUp; }
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  bool pickedUp = false;
};

}  // namespace qv
