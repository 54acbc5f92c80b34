#include "player/WorldPosFromClick.h"

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace qv {

using platform::Input;

namespace {
void ShowMarker(const platform::Ref<platform::Transform>& marker, bool show) {
  if (marker) marker->gameObject()->SetActive(show);
}
}  // namespace

void WorldPosFromClick::OnInitialize() {
  dragDirection_ = {0, 0, 0};
  pressHit_ = false;
  ShowMarker(mousePointUp, false);
}

void WorldPosFromClick::ReleaseTarget() { ShowMarker(mousePointDown, false); }

void WorldPosFromClick::SetUseJoystick(bool) { ShowMarker(mousePointUp, false); }

void WorldPosFromClick::Update() {
  if (IsNotRunning()) return;
  if (Input::GetMouseButton(0)) {
    if (Input::GetMouseButtonDown(0)) pressHit_ = false;
    if (!rayCaster || !hitMe) return;
    platform::RaycastHit hit;
    if (!hitMe->Raycast(rayCaster->ScreenPointToRay(Input::mousePosition()), hit, distance))
      return;
    pressHit_ = true;
    lastPoint_ = hit.point;
    ShowMarker(mousePointUp, false);
    if (mousePointDown) {
      mousePointDown->SetPosition(hit.point);
      ShowMarker(mousePointDown, true);
    }
    if (Input::GetMouseButtonDown(0)) onDown.Invoke(hit.point);
    onHit.Invoke(hit.point);
    return;
  }
  if (Input::GetMouseButtonUp(0)) {
    // A press that never touched the collider has no point to report.
    if (!pressHit_) return;
    pressHit_ = false;
    if (mousePointUp) {
      if (mousePointDown) mousePointUp->SetPosition(mousePointDown->position());
      ShowMarker(mousePointUp, true);
      ShowMarker(mousePointDown, false);
    }
    onUp.Invoke(mousePointDown ? mousePointDown->position() : lastPoint_);
  }
}

}  // namespace qv
