/*
 * Places, scales and hides a dot on the canvas for a point in the world. SetDotPosition projects
 * the point through the run's camera and maps it onto the UI root's rectangle, which OnInitialize
 * looks up beforehand. AdjustDotSize sets the scale separately and does not show the dot.
 */
#include "screens/BelowJoystickHUDUI.h"

#include "core/ArtSettings.h"
#include "core/GameController.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "run/CameraController.h"
#include "screens/UIController.h"

namespace qv {

void BelowJoystickHUDUI::OnInitialize() {
  if (UIController* ui = gameController ? gameController->uiController.Get() : nullptr)
    uiControllerRect.Reset(ui->gameObject()->GetComponent<platform::RectTransform>());
  oneScale = {1, 1, 1};
  TurnOffDotIndicator();
}

platform::Camera* BelowJoystickHUDUI::MainCamera() const {
  if (gameController)
    if (CameraController* cameras = gameController->cameraController.Get())
      if (platform::Camera* camera = cameras->MainCamera()) return camera;
  // Reached when the controller, its camera controller or that one's camera is missing.
  return platform::Camera::main();
}

void BelowJoystickHUDUI::TurnOffDotIndicator() {
  if (dotHolder && dotHolder->gameObject()->activeSelf()) dotHolder->gameObject()->SetActive(false);
}

void BelowJoystickHUDUI::SetDotPosition(platform::Vector3 worldPosition) {
  platform::Camera* camera = MainCamera();
  if (!dotHolder || !camera) return;
  if (!dotHolder->gameObject()->activeSelf()) dotHolder->gameObject()->SetActive(true);
  // The viewport point, laid on the UI root's rectangle around its centre.
  const platform::Vector3 v = camera->WorldToViewportPoint(worldPosition);
  // Without the UI root the size is zero, so the dot lands at (0, 0).
  const platform::Vector2 size = uiControllerRect ? uiControllerRect->rect().size() : platform::Vector2{0, 0};
  // On a 1080 x 1920 root, viewport (0.75, 0.5) gives (270, 0). The subtraction moves the origin
  // from the corner to the centre, so the dot's anchor has to be there too.
  dotHolder->SetAnchoredPosition({v.x * size.x - size.x / 2, v.y * size.y - size.y / 2});
}

void BelowJoystickHUDUI::AdjustDotSize(float value) {
  if (!dotHolder) return;
  const qv::ArtSettings* art = gameController && gameController->artSettings ? gameController->artSettings.get() : nullptr;
  const float k = art ? art->PlayerSettings.playerDotScaleCurve.Evaluate(value) : 1.0f;
  // Multiplies the fixed base scale, not the current one, so repeated calls do not compound.
  dotHolder->transform()->SetLocalScale(oneScale * k);
}

}  // namespace qv
