#pragma once
// The world map's camera: it travels along +z past the line's stops. One
// finger drags it (elastic past either end), a quick release flings it, and
// it then glides to a stop. A stop close to the camera shows its play button
// and puts its world into the world info panel.
#include <vector>

#include "core/GameBehaviour.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/render/Camera.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "screens/WorldLine.h"

namespace qv {

class WorldInfoUI;

class WorldSelectCamera : public GameBehaviour {
  PLATFORM_COMPONENT(WorldSelectCamera)

 public:
  platform::Ref<WorldLine> worldLine;
  float moveDuration = 1;
  platform::AnimationCurve moveCurve;
  float elasticityDistance = 5;
  platform::AnimationCurve elasticityCurve;
  float minStartAutoScrollSpeed = 20;
  float maxAutoScrollSpeed = 150;
  float minAutoScrollSpeed = 10;
  float autoScrollFriction = 100;
  bool continueToNextStop = false;
  float minScrollDistance = 10;
  float scrollSpeedInteractionBlockThreshold = 0.1f;
  float currentScrollSpeed = 0;
  float minAspect = 0.7f;
  platform::Ref<platform::Camera> camera;
  float showPlayButtonDistance = 4;
  bool inputLocked = false;
  bool scrollLocked = false;
  bool worldNameActive = false;
  int activeWorldId = -1;
  float tallDeviceFOVMutliplier = 1;
  float startFOV = 60;
  platform::Vector3 startPosition;
  platform::Vector2 scrollStartPosition;
  std::vector<WorldStop> worldStops;
  int currentStop = 0;
  platform::Vector2 lastMousePosition;
  bool draggingActive = false;
  platform::Vector3 moveTarget;
  float minZ = 0;
  float maxZ = 0;
  float cameraZOffset = 0;
  // The world info panel the camera keeps on the stop in range.
  platform::Ref<WorldInfoUI> worldInfo;
  // Worlds that exist (stops beyond them are coming-soon stops).
  int worldCount = 0;

  template <class V>
  void Fields(V& v) {
    v("worldLine", worldLine);
    v("moveDuration", moveDuration);
    v("moveCurve", moveCurve);
    v("elasticityDistance", elasticityDistance);
    v("elasticityCurve", elasticityCurve);
    v("minStartAutoScrollSpeed", minStartAutoScrollSpeed);
    v("maxAutoScrollSpeed", maxAutoScrollSpeed);
    v("minAutoScrollSpeed", minAutoScrollSpeed);
    v("autoScrollFriction", autoScrollFriction);
    v("continueToNextStop", continueToNextStop);
    v("minScrollDistance", minScrollDistance);
    v("scrollSpeedInteractionBlockThreshold", scrollSpeedInteractionBlockThreshold);
    v("minAspect", minAspect);
    v("camera", camera);
    v("showPlayButtonDistance", showPlayButtonDistance);
    v("scrollLocked", scrollLocked);
    v("tallDeviceFOVMutliplier", tallDeviceFOVMutliplier);
  }

  void Setup();
  void LateSetup();
  void SetStartValues();
  int ActiveWorldId() const { return activeWorldId; }
  bool ShouldBlockInteraction() const { return currentScrollSpeed > scrollSpeedInteractionBlockThreshold; }
  void MoveToWorld(int world);
  void ScrollToNearestStop();
  void ScrollToNextStop();
  void SetWorldStop(int world);
  void MoveToStopInstant(int stop);
  void UnlockWorld(int world);
  void DisableKey(int world);
  void WorldComplete(int world);
  void FocusToLastPlayableWorld();
  WorldStopComponent* Stop(int index) const;
  int StopCount() const { return static_cast<int>(worldStops.size()); }

  // Field of view for an aspect (width / height), widened below minAspect.
  float FieldOfViewFor(float aspect) const;
  // The camera z of a stop, and the nearest stops (ties: the earlier one).
  float StopZ(int stop) const;
  int NearestStop(float z) const;
  int NearestStopInDirection(float z, bool towardLater) const;
  // The damping factor at a camera z (1 inside the range).
  float ElasticFactor(float z) const;

  // One frame of the pointer (the input pass of Update), for tests too.
  void HandlePointer(bool pressed, bool held, bool released, platform::Vector2 pointer,
                     int touchCount, bool overUI);
  // One frame of the play-button and info-panel pass.
  void UpdateStops();
  bool IsMoving() const { return moveRoutine_.IsRunning(); }

  void Update() override;

 protected:
  void OnInitialize() override;

 private:
  platform::Routine Glide(int stop);
  platform::Routine Fling();
  platform::Routine LateSetupRoutine();
  void StartMove(platform::Routine routine);
  void StopMove();
  void Cull();
  void ShowAllStops();
  platform::Vector2 ToMapUnits(platform::Vector2 pixels) const;
  platform::Transform* CameraTransform() const;
  platform::RoutineHandle moveRoutine_;
};

}  // namespace qv
