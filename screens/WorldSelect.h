#pragma once
// The world-select map: a line of stops, one per world, looked at through the
// map camera. It sets the stops up from the saved world progress, runs the
// play flow from a tap to the run's start, hands over between map and run,
// and plays the animation that unlocks the next world.
#include <functional>

#include "core/GameBehaviour.h"
#include "platform/math/Vector3.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "screens/BottomBarUI.h"
#include "toolkit/TypedEvents.h"
#include "screens/WorldSelectCamera.h"

namespace qv {

class WorldSelectCamera;
class WorldInfoUI;
class WinStreakRunStartScreen;

class WorldSelect : public GameBehaviour {
  PLATFORM_COMPONENT(WorldSelect)

 public:
  platform::Ref<platform::GameObject> worldSelectObject;
  platform::Ref<platform::GameObject> splineObject;
  platform::Ref<WorldSelectCamera> worldSelectCamera;
  ActionEvent OnUnlockCompleted;
  float startDelay = 0.5f;
  float keypickupDuration = 0.5f;
  float openDoorDelay = 1.5f;
  float showPlaybuttonDelay = 0.5f;
  float allowControlDelay = 0.5f;
  platform::Vector3 splineStartPosition;
  int selectedWorld = -1;
  // The blueprint of the win-streak run-start popup, shown on the UI root.
  platform::Ref<platform::GameObject> runStartPopupPrefab;

  // Set by the assembly: the main menu's world panel.
  platform::Ref<WorldInfoUI> worldInfo;

  template <class V>
  void Fields(V& v) {
    v("worldSelectObject", worldSelectObject);
    v("splineObject", splineObject);
    v("worldSelectCamera", worldSelectCamera);
    v("startDelay", startDelay);
    v("keypickupDuration", keypickupDuration);
    v("openDoorDelay", openDoorDelay);
    v("showPlaybuttonDelay", showPlaybuttonDelay);
    v("allowControlDelay", allowControlDelay);
    v("runStartPopupPrefab", runStartPopupPrefab);
  }

  void OnPlayButton(int world);
  void FortressPressed(int world);
  void TryStartGame();
  void StartNewGameNoEnergy();
  void ProgressDiscarded(int world);
  void Open();
  void OpenWithMove(MoveDirection direction);
  void Close(MoveDirection direction);
  void WorldCleared();
  void UpdatePedestals();
  void UpdateFortress(int world);
  void UpdateFloorNumbers();
  void SetupPedestals();
  bool IsRunStartPopupOpen() const;
  bool IsShown() const;
  // A play tap went through and its run has not started yet.
  bool IsStartPending() const { return startPending_; }

 protected:
  void OnInitialize() override;

 private:
  void StartNewGameAfterFade();
  void StartNewGame();
  void StartGame(bool spendEnergy);
  void BindPlay(int world);
  void OnRunEnd(bool cancelled);
  void OpenRunStartPopup();
  platform::Routine WorldClearedAnimation();
  platform::Routine CloseLater();
  int WorldCount() const;
  int StopCount() const;
  platform::RoutineHandle closeRoutine_;
  platform::Ref<WinStreakRunStartScreen> runStartPopup_;
  bool startPending_ = false;
};

}  // namespace qv
