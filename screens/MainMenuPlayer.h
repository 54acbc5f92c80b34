#pragma once
// The hero standing in the main menu's upgrades tab: it wears the equipped
// items, turns when dragged and keeps spinning after release, slowing down,
// cheers when an upgrade lands and sparkles once the inventory popup has
// closed after an equip. Its own camera draws it into the equipment panel.
#include <map>
#include <vector>

#include "core/UIBehaviour.h"
#include "items/EquipableItemData.h"
#include "items/ItemSocketController.h"
#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Fresh.h"
#include "platform/scene/Ref.h"
#include "progression/PermanentUpgradeSettings.h"

namespace qv {

struct UpgradeParticles {
  PermanentUpgradeType upgradeType = PermanentUpgradeType::Health;
  platform::Ref<platform::ParticleSystem> particles;
  template <class V>
  void Fields(V& v) {
    v("upgradeType", upgradeType);
    v("particles", particles);
  }
};

class MainMenuPlayer : public UIBehaviour {
  PLATFORM_COMPONENT(MainMenuPlayer)

 public:
  platform::Ref<platform::Animator> playerAnimator;
  platform::Ref<platform::Transform> playerTransform;
  platform::Ref<ItemSocketController> sockets;
  float maxSpeed = 50;
  float dampening = 2;
  float dampeningTreshold = 0.1f;
  std::vector<UpgradeParticles> upgradeParticles;
  platform::Ref<platform::ParticleSystem> equipItemParticles;
  // The preview's camera, drawing only while `shownWith` (the equipment panel) is up.
  platform::Ref<platform::Camera> previewCamera;
  platform::Ref<platform::GameObject> shownWith;

  platform::Quaternion startRotation;
  bool rotatingActive = false;
  platform::Vector2 prevInputPosition;
  float rotSpeed = 0;
  std::map<PermanentUpgradeType, platform::Ref<platform::ParticleSystem>> particleCollection;

  template <class V>
  void Fields(V& v) {
    v("playerAnimator", playerAnimator);
    v("playerTransform", playerTransform);
    v("sockets", sockets);
    v("maxSpeed", maxSpeed);
    v("dampening", dampening);
    v("dampeningTreshold", dampeningTreshold);
    v("upgradeParticles", upgradeParticles);
    v("equipItemParticles", equipItemParticles);
    v("previewCamera", previewCamera);
  }

  void SelfAssign(UIController*) override {}
  void PlayCelebrationAnimation();
  void ResetAnim();
  void EmitUpgradeParticles(PermanentUpgradeType upgradeType);
  void ResetRotation();
  // One frame of turning with the pointer at `pointer` (held or not) and a
  // frame of `dt` real seconds.
  void Turn(bool held, platform::Vector2 pointer, float dt);

  void Start() override;
  void Update() override;

 protected:
  void OnInitialize() override;

 private:
  void OnEquip(ItemPtr item);
  bool PointerOnHero(platform::Vector2 pointer) const;
  platform::Fresh<bool> listening_;
  // The body a press must land on to take hold of the hero.
  platform::Ref<platform::Collider> body_;
};

}  // namespace qv
