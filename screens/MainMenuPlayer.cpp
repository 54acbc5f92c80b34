/*
 * Runs the hero shown in the main menu: a drag turns it, and it keeps spinning down after release.
 * Update decides whether the hero is shown, tests a press against its body and passes the pointer
 * to Turn, which holds the speed between frames. Starting a run restores the initial rotation, and
 * equipping an item plays a sparkle once the inventory popup has closed. Upgrade effects are
 * looked up in a table that Start builds, so they need Start to have run first.
 */
#include "screens/MainMenuPlayer.h"

#include <algorithm>

#include "core/GameController.h"
#include "core/ScreenTweens.h"
#include "items/EquipmentController.h"
#include "items/ItemController.h"
#include "items/ItemSocketController.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"
#include "run/RunController.h"
#include "screens/UIController.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// The type's name as the code spells it (the enum has no name table: its
// stored form is the number).
std::string_view UpgradeTypeName(PermanentUpgradeType type) {
  switch (type) {
    case PermanentUpgradeType::Health: return "Health";
    case PermanentUpgradeType::Damage: return "Damage";
    case PermanentUpgradeType::FireRate: return "FireRate";
    case PermanentUpgradeType::Coins: return "Coins";
  }
  // Reached only by a value outside the enum, so the error text still has something to print.
  return "?";
}

}  // namespace

void MainMenuPlayer::OnInitialize() {
  // Listeners are added once, however often this is called, but not before there is a game
  // controller to find the events through.
  if (gameController && !*listening_) {
    *listening_ = true;
    if (RunController* run = gameController->runController.Get())
      run->OnRunStart.AddListener(this, "ResetRotation", [this] { ResetRotation(); });
    if (ItemController* items = gameController->itemController.Get())
      if (EquipmentController* equipment = items->equipment.get())
        EventExtensions::AddLazyListener(equipment->OnEquip, this, &MainMenuPlayer::OnEquip);
  }
  // This is the rotation that ResetRotation goes back to.
  if (platform::Transform* t = playerTransform.get()) startRotation = t->localRotation();
  if (ItemSocketController* worn = sockets.get()) worn->Initialize(gameController);
}

void MainMenuPlayer::Start() {
  body_.Reset(playerTransform ? playerTransform->gameObject()->GetComponentInChildren<platform::Collider>(true)
                              : nullptr);
  if (!body_) DevLog::LogWarning(this, "[MainMenuPlayer] The hero has no collider; a drag cannot turn it");
  // Rebuilt from the list, so a repeated Start leaves no old entries; when a type is listed twice,
  // emplace keeps the first.
  particleCollection.clear();
  for (const UpgradeParticles& entry : upgradeParticles) particleCollection.emplace(entry.upgradeType, entry.particles);
}

void MainMenuPlayer::OnEquip(ItemPtr) {
  if (!gameController) return;
  UIController* ui = gameController->uiController.Get();
  // Both references are handed to the coroutine as parameters, which are copied into its frame.
  // Captures would live in the temporary lambda and be gone after the first wait. With no popup
  // the sparkle plays without waiting.
  const platform::Ref<platform::GameObject> popup(ui && ui->inventoryPopup ? ui->inventoryPopup->gameObject() : nullptr);
  const platform::Ref<platform::ParticleSystem> sparkle = equipItemParticles;
  // On the hub: the sparkle waits for the popup to close, whatever the menu does meanwhile.
  gameController->StartCoroutine([](platform::Ref<platform::GameObject> popup,
                                    platform::Ref<platform::ParticleSystem> sparkle) -> platform::Routine {
    while (popup && popup->activeInHierarchy()) co_await platform::NextFrame();
    if (sparkle) sparkle->Play();
  }(popup, sparkle));
}

void MainMenuPlayer::PlayCelebrationAnimation() {
  if (playerAnimator && playerAnimator->gameObject()->activeInHierarchy()) playerAnimator->Play("Celebration");
}

void MainMenuPlayer::ResetAnim() {
  if (!playerAnimator) return;
  playerAnimator->Play("Celebration", 0, 1);
  playerAnimator->SetTrigger("Idle");
}

void MainMenuPlayer::EmitUpgradeParticles(PermanentUpgradeType upgradeType) {
  auto it = particleCollection.find(upgradeType);
  // A type without an entry and an entry without particles are both reported and skipped.
  if (it == particleCollection.end() || !it->second) {
    DevLog::LogError(this, "[MainMenuPlayer] Trying to play particles that don't exists, type:{0}",
                     std::string(UpgradeTypeName(upgradeType)));
    return;
  }
  it->second->Play();
}

void MainMenuPlayer::ResetRotation() {
  if (platform::Transform* t = playerTransform.get()) t->SetLocalRotation(startRotation);
  // The speed is cleared as well; otherwise a spin still running down would turn the hero away
  // from the restored rotation.
  rotSpeed = 0;
}

void MainMenuPlayer::Turn(bool held, platform::Vector2 pointer, float dt) {
  const float step = dt * dampening;
  // While held, the speed is the pointer's sideways movement since the last call, limited to
  // maxSpeed; moving left turns positively. With dt 0.02, dampening 50 and a threshold of 2, step
  // is 1: a move from 300 to 290 gives 10, damped to 9 and applied. After release it falls by 1
  // per call down to 2, which is not above the limit of 2, so the next call sets it to 0.
  if (held) rotSpeed = std::clamp(prevInputPosition.x - pointer.x, -maxSpeed, maxSpeed);
  if (rotSpeed > step * dampeningTreshold) {
    rotSpeed -= step;
  } else if (rotSpeed < -(step * dampeningTreshold)) {
    rotSpeed += step;
  } else {
    rotSpeed = 0;
  }
  if (rotSpeed != 0)
    if (platform::Transform* t = playerTransform.get())
      t->SetLocalRotation(t->localRotation() * platform::Quaternion::Euler(0, rotSpeed, 0));
  // Stored even when nothing is held, so the next difference covers one call only.
  prevInputPosition = pointer;
}

bool MainMenuPlayer::PointerOnHero(platform::Vector2 pointer) const {
  if (!previewCamera) return false;
  // Outside its camera's rectangle the hero is not drawn, whatever the ray
  // beyond the view would meet.
  const platform::Rect& r = previewCamera->rect;
  // The lower bound of 1 keeps the divisions below valid when the screen reports no size.
  const float w = static_cast<float>(std::max(1, platform::Screen::width()));
  const float h = static_cast<float>(std::max(1, platform::Screen::height()));
  // The pointer becomes a fraction of the screen, the unit the camera's rectangle is compared in:
  // 250 on a width of 1000 is 0.25, which misses a view starting at 0.5.
  const float x = pointer.x / w, y = pointer.y / h;
  if (x < r.x || x > r.x + r.width || y < r.y || y > r.y + r.height) return false;
  // Only a press on the body itself takes hold of the hero.
  const platform::Collider* body = body_.get();
  if (!body) return false;
  const platform::Ray ray = previewCamera->ScreenPointToRay(platform::Vector3(pointer.x, pointer.y, 0));
  platform::RaycastHit hit;
  // The ray is tested against this one collider, so other objects in front of the hero do not
  // block the press.
  return body->Raycast(ray, hit, previewCamera->farClipPlane);
}

void MainMenuPlayer::Update() {
  // Without a shownWith object the hero counts as shown all the time.
  const bool shown = !shownWith || shownWith->activeInHierarchy();
  if (previewCamera && previewCamera->enabled() != shown) previewCamera->SetEnabled(shown);
  if (!shown) {
    // Hiding lets go of the hero, so a drag does not carry on when it is shown again; a new press
    // is needed.
    rotatingActive = false;
    return;
  }
  const platform::Vector3 mouse = platform::Input::mousePosition();
  const platform::Vector2 pointer{mouse.x, mouse.y};
  if (platform::Input::GetMouseButtonDown(0) && PointerOnHero(pointer)) {
    rotatingActive = true;
    // The drag starts from the press itself. Without this, a finger landing far from the last
    // pointer position would count as one large move.
    prevInputPosition = pointer;
  }
  // Only the button is checked here, so a drag that began on the hero continues when the pointer
  // leaves it.
  if (!platform::Input::GetMouseButton(0)) rotatingActive = false;
  // Called without a hold too, since that is when the spin runs down. Unscaled time keeps the
  // damping independent of the game's time scale.
  Turn(rotatingActive, pointer, platform::Time::unscaledDeltaTime());
}

}  // namespace qv
