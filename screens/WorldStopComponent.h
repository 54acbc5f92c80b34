/*
 * Holds the scene references, tween and animator names and progress flags for a single map stop.
 * Fields lists the members set up in advance, while the flags start as false and are filled
 * through the setters at run time. WorldSelectCamera drives the visible side: it calls ShowButton
 * and HideButton by distance and SetRenderersState to hide distant stops. The references may be
 * empty, and the methods test them before use.
 */
#pragma once
// One stop of the world map: the world's fortress, key, flag, win-streak
// pedestal, number and energy labels and its play button.
#include <string>

#include "platform/fx/ParticleSystem.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextMesh.h"
#include "screens/WorldSpaceButton.h"

namespace qv {

struct WorldSettings;
class WinStreakPedestal;

class WorldStopComponent : public platform::Component {
  PLATFORM_COMPONENT(WorldStopComponent)

 public:
  platform::Ref<platform::Transform> fortressTransform;
  // Switched off in Awake, so it is not seen while the map runs.
  platform::Ref<platform::GameObject> fortressTransformRenderer;
  platform::Ref<WorldSpaceButton> fortressButton;
  platform::Ref<WorldSpaceButton> pedestalButton;
  platform::Ref<WorldSpaceButton> playButtonComponent;
  float buttonMinHeigth = -30;
  // Assign it through CurrentFortress, which also places the flag and applies the door state.
  platform::Ref<platform::GameObject> currentFortress;
  platform::Ref<platform::GameObject> keyContainer;
  platform::Ref<platform::GameObject> flag;
  std::string showFlagId = "Flag_Show";
  // The two parameters let the fortress animator tell a played opening from an immediate one;
  // OpenDoor sets this one and OpenDoorInstant the next.
  std::string openDoorParam = "OpenDoor";
  std::string openDoorInstantParam = "OpenDoorInstant";
  // Not listed in Fields. The camera's UnlockWorld switches its object on when it is present.
  platform::Ref<platform::ParticleSystem> doorParticles;
  platform::Ref<platform::TextMesh> worldNumber;
  // Cleared as soon as hiding begins, while the button object itself stays active for another half
  // second. The camera reads it to avoid restarting the show tween each frame.
  bool playButtonShowing = false;
  platform::Ref<platform::GameObject> playButtonObject;
  std::string showPlayButtonId = "PlayButton_Show";
  std::string hidePlayButtonId = "PlayButton_Hide";
  platform::Ref<platform::TextMesh> EnergyText;
  platform::Ref<platform::GameObject> indicator;
  platform::Ref<platform::GameObject> levelCompleted;
  platform::Ref<platform::GameObject> levelGradient;
  std::string showFloorIndicatorID = "ShowFloorIndicator";
  std::string hideFloorIndicatorID = "HideFloorIndicator";
  platform::Ref<platform::Transform> rewardPedestalPosition;
  platform::Ref<platform::GameObject> rewardPedestalPositionRenderer;
  platform::Ref<platform::GameObject> activePedestalObject;
  // ShowButton needs both this and worldAvailable; unlocking alone does not bring up the play
  // button.
  bool worldUnlocked = false;
  // Keeps a later unlock from showing the key again.
  bool worldCompleted = false;
  bool worldAvailable = false;
  // Which door the fortress shows; its animator comes with the fortress art.
  bool doorOpen = false;

  template <class V>
  void Fields(V& v) {
    v("fortressTransform", fortressTransform);
    v("fortressTransformRenderer", fortressTransformRenderer);
    v("fortressButton", fortressButton);
    v("pedestalButton", pedestalButton);
    v("playButtonComponent", playButtonComponent);
    v("buttonMinHeigth", buttonMinHeigth);
    v("keyContainer", keyContainer);
    v("flag", flag);
    v("showFlagId", showFlagId);
    v("openDoorParam", openDoorParam);
    v("openDoorInstantParam", openDoorInstantParam);
    v("worldNumber", worldNumber);
    v("playButtonObject", playButtonObject);
    v("showPlayButtonId", showPlayButtonId);
    v("hidePlayButtonId", hidePlayButtonId);
    v("EnergyText", EnergyText);
    v("indicator", indicator);
    v("levelCompleted", levelCompleted);
    v("levelGradient", levelGradient);
    v("showFloorIndicatorID", showFloorIndicatorID);
    v("hideFloorIndicatorID", hideFloorIndicatorID);
    v("rewardPedestalPosition", rewardPedestalPosition);
    v("rewardPedestalPositionRenderer", rewardPedestalPositionRenderer);
    // Placed at run time; listed so copies point at their own.
    v("currentFortress", currentFortress);
    v("activePedestalObject", activePedestalObject);
  }

  void Awake() override;

  // The overloads with no argument read the state; those with one also update the objects that
  // depend on it.
  bool WorldUnlocked() const { return worldUnlocked; }
  void WorldUnlocked(bool unlocked);
  void WorldCompleted(bool completed);
  platform::GameObject* CurrentFortress() const { return currentFortress.get(); }
  void CurrentFortress(platform::GameObject* fortress);
  // Works one way: no method of this class sets the flag back to false.
  void SetAvailable() { worldAvailable = true; }
  void SetupEnergyText(int energy);
  // Equal counts mean completed, so 10 of 10 turns both markers on and 9 of 10 turns them off.
  void SetWorldText(int floorsCleared, int totalFloors);
  void SetupPedestals(const WorldSettings& worldSettings);
  void ShowPedestalChest(int streak);
  void HidePedestalChest();
  void OpenDoor();
  void OpenDoorInstant();
  void CreateKey(platform::GameObject* keyPrefab);
  void DisableKey() { SetActiveOf(keyContainer, false); }
  void WorldComplete() { WorldCompleted(true); }
  void ShowButton();
  void HideButton();
  // Switches whole objects, not just their renderers, so scripts on the fortress are affected too.
  void SetRenderersState(bool state);

 private:
  // Lets callers skip the null test, since an empty reference is ignored.
  static void SetActiveOf(const platform::Ref<platform::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
  }
  platform::Routine HideLater();
  // The pending delayed hide, kept so that a new show or hide can cancel it.
  platform::RoutineHandle hideRoutine_;
  // The label text with its placeholder, kept apart because the label itself is overwritten with
  // each new number.
  std::string energyFormat_;
  // Makes a repeated Awake harmless; a second run would hide a button already showing and save a
  // finished number as the format.
  bool awoken_ = false;
};

}  // namespace qv
