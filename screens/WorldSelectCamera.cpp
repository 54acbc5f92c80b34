/*
 * Moves the map camera along z and tracks which stop it is near. Setup copies the stops, and one
 * frame later LateSetup turns their positions into the camera's range, minZ to maxZ, and into the
 * offset that StopZ needs. Each frame Update passes the pointer to HandlePointer, which moves the
 * camera directly during a drag and starts a Fling or Glide routine on release, and then runs
 * UpdateStops for the buttons and the info panel. StartMove stops the previous routine before it
 * starts another, and the movers keep moveTarget equal to the camera position.
 */
#include "screens/WorldSelectCamera.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "run/RunController.h"
#include "run/WorldController.h"
#include "screens/WorldInfoUI.h"
#include "screens/WorldStopComponent.h"
#include "toolkit/DevLog.h"

namespace qv {

namespace {

// The screen's height is 800 map units on every device.
constexpr float kMapUnitsPerScreen = 800;

}  // namespace

void WorldSelectCamera::OnInitialize() {
  if (!gameController) return;
  if (RunController* run = gameController->runController.Get())
    EventExtensions::AddLazyListener(run->OnRunEnd, this, "MoveToCurrentWorld", [this](bool) {
      // The controllers are looked up when the run ends, not when the listener is added, so a
      // controller that is gone by then is skipped.
      if (WorldController* w = gameController ? gameController->worldController.Get() : nullptr)
        MoveToStopInstant(w->CurrentWorld());
    });
}

platform::Transform* WorldSelectCamera::CameraTransform() const { return transform(); }

WorldStopComponent* WorldSelectCamera::Stop(int index) const {
  if (index < 0 || index >= StopCount()) return nullptr;
  return worldStops[static_cast<size_t>(index)].component.get();
}

// At minAspect or wider, and for an aspect of zero or less, the start value is returned unchanged.
// Narrower screens scale it: with startFOV 60, minAspect 0.7, a multiplier of 1 and an aspect of
// 0.5, 0.7 / 0.5 - 1 is 0.4, so the result is 60 * 1.4 = 84.
float WorldSelectCamera::FieldOfViewFor(float aspect) const {
  if (aspect >= minAspect || aspect <= 0) return startFOV;
  return startFOV * (tallDeviceFOVMutliplier * (minAspect / aspect - 1) + 1);
}

void WorldSelectCamera::Setup() {
  if (WorldLine* line = worldLine.get()) {
    line->Setup();
    worldStops = line->stops;
  }
  currentStop = 0;
  if (camera) {
    // Must be read before FieldOfViewFor runs, because that method scales startFOV.
    startFOV = camera->fieldOfView;
    const platform::Camera* main = platform::Camera::main();
    camera->fieldOfView = FieldOfViewFor(main ? main->aspect() : camera->aspect());
  }
  // The routine runs on the game controller when there is one, so its life is not tied to this
  // component.
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  host->StartCoroutine(LateSetupRoutine());
}

platform::Routine WorldSelectCamera::LateSetupRoutine() {
  // The host can outlive this camera, so the reference is tested after the wait and before the
  // member call.
  const platform::Ref<WorldSelectCamera> self(this);
  co_await platform::NextFrame();
  if (self) self->LateSetup();
}

void WorldSelectCamera::LateSetup() {
  platform::Transform* t = CameraTransform();
  // With no stops, front() and back() would be invalid and the clamp below would get an upper
  // bound of -1.
  if (!t || worldStops.empty()) return;
  startPosition = t->position();
  moveTarget = startPosition;
  // The first stop's distance ahead of the camera becomes the offset for all stops. With the
  // camera at z -10, the first stop at 0 and the last at 90, the offset is 10 and the camera
  // travels from -10 to 80.
  cameraZOffset = worldStops.front().position.z - startPosition.z;
  minZ = startPosition.z;
  maxZ = worldStops.back().position.z - cameraZOffset;
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  const int current = std::clamp(world ? world->CurrentWorld() : 0, 0, StopCount() - 1);
  activeWorldId = current;
  // MoveToStopInstant does not set currentStop, and Cull below reads it to choose which stops to
  // hide.
  currentStop = current;
  MoveToStopInstant(current);
  if (WorldInfoUI* info = worldInfo.get()) {
    if (current < worldCount) info->SetupWorldInfo(current);
    info->ShowWorldInfo();
  }
  Cull();
}

void WorldSelectCamera::SetStartValues() {
  if (WorldInfoUI* info = worldInfo.get()) {
    if (worldCount > 0) info->SetupWorldInfo(0);
    info->ShowWorldInfo();
  }
  worldNameActive = true;
  activeWorldId = 0;
}

// There is no range check here, so the index must already lie inside worldStops. The result is
// valid only once LateSetup has set cameraZOffset.
float WorldSelectCamera::StopZ(int stop) const {
  return worldStops[static_cast<size_t>(stop)].position.z - cameraZOffset;
}

// Returns 0 when there are no stops, so callers that go on to use StopZ check for an empty list
// first.
int WorldSelectCamera::NearestStop(float z) const {
  int best = 0;
  for (int i = 1; i < StopCount(); ++i)
    if (std::fabs(StopZ(i) - z) < std::fabs(StopZ(best) - z)) best = i;
  return best;
}

// A stop exactly at z qualifies in both directions. When none qualifies, as past either end of the
// line, the end stop on that side is returned.
int WorldSelectCamera::NearestStopInDirection(float z, bool towardLater) const {
  int best = -1;
  for (int i = 0; i < StopCount(); ++i) {
    const bool qualifies = towardLater ? StopZ(i) >= z : StopZ(i) <= z;
    if (!qualifies) continue;
    if (best < 0 || std::fabs(StopZ(i) - z) < std::fabs(StopZ(best) - z)) best = i;
  }
  if (best >= 0) return best;
  return towardLater ? StopCount() - 1 : 0;
}

// Takes the smaller of the factors for the two ends. Without a curve the factor falls linearly:
// with elasticityDistance 5, a camera 2 past maxZ gives 1 - 0.4 = 0.6, and at 5 or more past it
// gives 0. Inside the range both distances are zero or negative, which the clamp turns into 1.
float WorldSelectCamera::ElasticFactor(float z) const {
  auto at = [this](float t) {
    if (elasticityCurve.length() == 0) return std::clamp(1 - std::max(0.0f, t), 0.0f, 1.0f);
    return elasticityCurve.Evaluate(t);
  };
  const float d = elasticityDistance > 0 ? elasticityDistance : 1;
  const float e1 = at(std::min(1.0f, (minZ - z) / d));
  const float e2 = at(std::min(1.0f, (z - maxZ) / d));
  return std::min(e1, e2);
}

// Both axes are divided by the height, so a length is the same in either direction. On a screen
// 1600 pixels high, 100 pixels are 50 map units.
platform::Vector2 WorldSelectCamera::ToMapUnits(platform::Vector2 pixels) const {
  const float h = static_cast<float>(std::max(1, platform::Screen::height()));
  return {pixels.x / h * kMapUnitsPerScreen, pixels.y / h * kMapUnitsPerScreen};
}

// Stopping the old routine first keeps two routines from writing the camera position in the same
// frame.
void WorldSelectCamera::StartMove(platform::Routine routine) {
  StopMove();
  platform::Component* host = gameController ? static_cast<platform::Component*>(gameController)
                                             : static_cast<platform::Component*>(this);
  moveRoutine_ = host->StartCoroutine(std::move(routine));
}

void WorldSelectCamera::StopMove() {
  if (moveRoutine_) moveRoutine_.Stop();
  moveRoutine_ = {};
}

void WorldSelectCamera::ShowAllStops() {
  for (int i = 0; i < StopCount(); ++i)
    if (WorldStopComponent* s = Stop(i)) s->SetRenderersState(true);
}

// Keeps one stop behind and two ahead: at currentStop 3, stops 2 to 5 are left as they are. It
// only hides; ShowAllStops turns the stops back on at the next press.
void WorldSelectCamera::Cull() {
  for (int i = 0; i < StopCount(); ++i) {
    if (i >= currentStop - 1 && i <= currentStop + 2) continue;
    if (WorldStopComponent* s = Stop(i)) s->SetRenderersState(false);
  }
}

void WorldSelectCamera::HandlePointer(bool pressed, bool held, bool released, platform::Vector2 pointer,
                                      int touchCount, bool overUI) {
  platform::Transform* t = CameraTransform();
  if (!t || worldStops.empty()) return;
  if (pressed) {
    // Dragging adds to moveTarget, so it has to start from where the camera is now.
    moveTarget = t->position();
    if (!overUI) {
      lastMousePosition = pointer;
      draggingActive = true;
    }
    // A press halts a running glide or fling, even one that lands on UI and starts no drag.
    StopMove();
    scrollStartPosition = ToMapUnits(pointer);
    ShowAllStops();
  } else if (held && draggingActive && touchCount < 2) {
    const platform::Vector2 delta = ToMapUnits(pointer - lastMousePosition);
    // The factor comes from the position before this step, so the drag gets heavier the further
    // the camera is past an end. At factor 1, a y change of 50 map units moves the camera by -3 in
    // z.
    const float factor = ElasticFactor(moveTarget.z);
    moveTarget.z -= 0.06f * factor * delta.y;
    moveTarget.z = std::clamp(moveTarget.z, minZ - elasticityDistance, maxZ + elasticityDistance);
    // The speed is this frame's travel alone. A finger that rests before it lifts brings it back
    // to 0, and then the release does not fling.
    currentScrollSpeed = std::clamp(-delta.y, -maxAutoScrollSpeed, maxAutoScrollSpeed);
    t->SetPosition(moveTarget);
    lastMousePosition = pointer;
  } else if (released && draggingActive && touchCount < 2) {
    draggingActive = false;
    if (std::fabs(currentScrollSpeed) > minStartAutoScrollSpeed) {
      StartMove(Fling());
      return;
    }
    const platform::Vector2 end = ToMapUnits(pointer);
    const platform::Vector2 d = end - scrollStartPosition;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    const float z = t->position().z;
    // A travel above minScrollDistance picks a stop in the drag direction; a shorter one counts as
    // a tap and settles on the closest stop.
    const int target = distance > minScrollDistance ? NearestStopInDirection(z, currentScrollSpeed > 0)
                                                     : NearestStop(z);
    StartMove(Glide(target));
  } else {
    // Also reached when a second finger touches, which ends the drag without a fling or glide.
    draggingActive = false;
  }
}

platform::Routine WorldSelectCamera::Glide(int stop) {
  const platform::Ref<WorldSelectCamera> self(this);
  platform::Transform* t = CameraTransform();
  if (!t || stop < 0 || stop >= StopCount()) co_return;
  // Set at the start, so a ScrollToNextStop call during the glide counts from the target and not
  // from the stop being left.
  currentStop = stop;
  const platform::Vector3 start = t->position();
  const platform::Vector3 end{start.x, start.y, StopZ(stop)};
  float timer = 0;
  // A duration of zero or less becomes a tiny one, which avoids dividing by zero and finishes
  // within a frame or so.
  const float duration = moveDuration > 0 ? moveDuration : 0.0001f;
  while (timer < duration) {
    timer += platform::Time::unscaledDeltaTime();
    const float u = timer / duration;
    // An empty curve means linear motion. The clamp cuts off overshoot, so the camera stays
    // between start and end.
    const float k = std::clamp(moveCurve.length() == 0 ? u : moveCurve.Evaluate(u), 0.0f, 1.0f);
    t->SetPosition(start + (end - start) * k);
    moveTarget = t->position();
    co_await platform::NextFrame();
    // The camera may have been destroyed during the wait, and then neither t nor the members can
    // be touched.
    if (!self) co_return;
  }
  // Sets the exact end position, since the curve need not finish at 1.
  t->SetPosition(end);
  moveTarget = end;
  // At rest: a play tap is no longer a tap during a scroll.
  currentScrollSpeed = 0;
  Cull();
}

platform::Routine WorldSelectCamera::Fling() {
  const platform::Ref<WorldSelectCamera> self(this);
  platform::Transform* t = CameraTransform();
  if (!t) co_return;
  while (true) {
    // Once friction or the elastic ends have slowed the fling enough, a glide takes over and
    // resets the speed.
    if (std::fabs(currentScrollSpeed) <= minAutoScrollSpeed) {
      const float z = t->position().z;
      const int target = continueToNextStop ? NearestStopInDirection(z, currentScrollSpeed > 0) : NearestStop(z);
      co_await Glide(target);
      co_return;
    }
    const float dt = platform::Time::deltaTime();
    const float b = ElasticFactor(t->position().z);
    // The factor is applied to the speed and again to the step below. Past an end with factor 0.6,
    // a speed of 50 drops to 30 and the step is 18 * dt, so the fling dies out quickly there.
    currentScrollSpeed = b * currentScrollSpeed;
    platform::Vector3 p = t->position();
    p.z += b * currentScrollSpeed * dt;
    t->SetPosition(p);
    moveTarget = p;
    // Friction takes a fixed amount per second: at 100, a fling inside the range slows from 50 to
    // 10 in about 0.4 seconds.
    const float friction = autoScrollFriction * dt;
    currentScrollSpeed = currentScrollSpeed > 0 ? currentScrollSpeed - friction : currentScrollSpeed + friction;
    co_await platform::NextFrame();
    if (!self) co_return;
  }
}

void WorldSelectCamera::MoveToWorld(int world) {
  // Ends a drag in progress, so a finger still held down does not pull against the glide.
  draggingActive = false;
  StartMove(Glide(world));
}

void WorldSelectCamera::ScrollToNearestStop() {
  platform::Transform* t = CameraTransform();
  // A running move already ends at a stop, so it is left to finish.
  if (!t || worldStops.empty() || IsMoving()) return;
  StartMove(Glide(NearestStop(t->position().z)));
}

void WorldSelectCamera::ScrollToNextStop() {
  if (gameObject()) gameObject()->SetActive(true);
  if (currentStop + 1 < StopCount()) StartMove(Glide(currentStop + 1));
}

void WorldSelectCamera::SetWorldStop(int world) {
  currentStop = world;
  MoveToStopInstant(world);
}

void WorldSelectCamera::MoveToStopInstant(int stop) {
  platform::Transform* t = CameraTransform();
  if (!t || stop < 0 || stop >= StopCount()) return;
  const platform::Vector3 p = t->position();
  t->SetPosition({p.x, p.y, StopZ(stop)});
  moveTarget = t->position();
}

void WorldSelectCamera::UnlockWorld(int world) {
  // Updates the camera's own copy of the stop entry; the component keeps a separate flag, which is
  // set next.
  if (world >= 0 && world < StopCount()) worldStops[static_cast<size_t>(world)].unlocked = true;
  if (WorldStopComponent* s = Stop(world)) {
    s->WorldUnlocked(true);
    if (s->doorParticles) s->doorParticles->gameObject()->SetActive(true);
  }
}

void WorldSelectCamera::DisableKey(int world) {
  if (WorldStopComponent* s = Stop(world)) s->DisableKey();
}

void WorldSelectCamera::WorldComplete(int world) {
  if (WorldStopComponent* s = Stop(world)) s->WorldComplete();
}

// Searches from the last stop down and takes the first unlocked one. Stop 0 is the fallback and is
// not tested.
void WorldSelectCamera::FocusToLastPlayableWorld() {
  for (int i = StopCount() - 1; i >= 1; --i) {
    WorldStopComponent* s = Stop(i);
    const bool unlocked = s && s->WorldUnlocked();
    DevLog::Log(this, std::string("[Tutorial] -> Is Unlocked: ") + (unlocked ? "True" : "False"));
    if (unlocked) {
      DevLog::Log(this, "[Tutorial] -> Chosen World: " + s->gameObject()->name());
      MoveToStopInstant(i);
      return;
    }
  }
  MoveToStopInstant(0);
}

void WorldSelectCamera::UpdateStops() {
  platform::Transform* t = CameraTransform();
  if (!t) return;
  const float z = t->position().z;
  for (int i = 0; i < StopCount(); ++i) {
    WorldStopComponent* s = Stop(i);
    if (!s) continue;
    const float d = std::fabs(StopZ(i) - z);
    if (d < showPlayButtonDistance) {
      if (!s->playButtonShowing && s->WorldUnlocked()) {
        s->ShowButton();
        // One stop at a time owns activeWorldId. When two are in range, the second shows its
        // button but does not take over the id until the owner has left.
        if (!worldNameActive) {
          s->playButtonShowing = true;
          activeWorldId = i;
          worldNameActive = true;
        }
      }
      if (WorldInfoUI* info = worldInfo.get()) {
        if (i < worldCount)
          info->SetupWorldInfo(i);
        else
          info->ToggleComingSoon(true);
      }
    } else if (s->playButtonShowing) {
      s->HideButton();
      // Only the owner frees the slot; another stop leaving the range does not affect it.
      if (worldNameActive && i == activeWorldId) worldNameActive = false;
    }
  }
}

void WorldSelectCamera::Update() {
  if (!inputLocked && !scrollLocked) {
    platform::EventSystem* events = platform::EventSystem::current();
    const bool overUI = events && events->IsPointerOverGameObject();
    const platform::Vector3 m = platform::Input::mousePosition();
    HandlePointer(platform::Input::GetMouseButtonDown(0), platform::Input::GetMouseButton(0),
                  platform::Input::GetMouseButtonUp(0), {m.x, m.y}, platform::Input::touchCount(), overUI);
  }
  // Runs even while input is locked, so buttons and the info panel follow moves started from code.
  UpdateStops();
}

}  // namespace qv
