/*
 * Applies a world's progress to the objects of its stop by switching them on or off and playing
 * their tweens. The setters store their flags, so later calls can build on them: the key depends
 * on completion, the play button on unlocking and availability, and a newly assigned fortress on
 * the stored door state. Showing and hiding the button share one routine handle, because hiding
 * finishes only after a delay.
 */
#include "screens/WorldStopComponent.h"

#include "core/ScreenTweens.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/text/Format.h"
#include "run/WorldCollection.h"
#include "screens/WinStreakScreens.h"
#include "screens/WorldSelect.h"

namespace qv {

namespace {

// Without an animator the fortress shows its door by its "Door" object.
void ShowDoor(platform::GameObject* fortress, bool open) {
  if (!fortress) return;
  // The "Door" object is the closed door, so opening means switching it off.
  if (platform::Transform* door = fortress->transform().Find("Door")) door->gameObject()->SetActive(!open);
}

}  // namespace

void WorldStopComponent::Awake() {
  if (awoken_) return;
  awoken_ = true;
  SetActiveOf(playButtonObject, false);
  SetActiveOf(fortressTransformRenderer, false);
  // The label's first text is the format; it is saved before SetupEnergyText overwrites it with a
  // number.
  if (EnergyText) energyFormat_ = EnergyText->text;
}

void WorldStopComponent::WorldUnlocked(bool unlocked) {
  worldUnlocked = unlocked;
  // A completed world keeps its key hidden, so the key ends up hidden whichever of the two setters
  // runs first.
  if (unlocked && !worldCompleted) SetActiveOf(keyContainer, true);
}

void WorldStopComponent::WorldCompleted(bool completed) {
  SetActiveOf(flag, completed);
  if (completed) {
    SetActiveOf(keyContainer, false);
    // Jumps the flag's show tween to its end, so the flag appears in its final state.
    CompleteTweens(flag.get(), showFlagId);
  }
  worldCompleted = completed;
}

void WorldStopComponent::CurrentFortress(platform::GameObject* fortress) {
  currentFortress.Reset(fortress);
  if (!fortress) return;
  if (auto* castle = fortress->GetComponentInChildren<OverworldCastle>(true); castle && flag)
    flag->transform().SetPosition(castle->FlagSocketPosition());
  // A new fortress arrives with its own door state, so the stored one is applied again.
  ShowDoor(fortress, doorOpen);
}

void WorldStopComponent::SetupEnergyText(int energy) {
  if (!EnergyText) return;
  // Covers a call before Awake has saved the format. An empty label falls back to the bare number,
  // so 5 shows as "5".
  if (energyFormat_.empty()) energyFormat_ = EnergyText->text.empty() ? "{0}" : EnergyText->text;
  EnergyText->text = platform::Fmt(energyFormat_, energy);
}

void WorldStopComponent::SetWorldText(int floorsCleared, int totalFloors) {
  const bool done = floorsCleared == totalFloors;
  SetActiveOf(levelCompleted, done);
  SetActiveOf(levelGradient, done);
}

void WorldStopComponent::SetupPedestals(const WorldSettings& worldSettings) {
  SetActiveOf(rewardPedestalPositionRenderer, false);
  // The pedestal is created once; later calls keep the existing copy.
  if (activePedestalObject || !worldSettings.pedestalPrefab || !rewardPedestalPosition) return;
  platform::GameObject* copy =
      gameObject()->scene()->Instantiate(*worldSettings.pedestalPrefab, rewardPedestalPosition.get());
  copy->transform().SetLocalPosition({0, 0, 0});
  activePedestalObject.Reset(copy);
  rewardPedestalPosition->gameObject()->SetActive(true);
}

void WorldStopComponent::ShowPedestalChest(int streak) {
  if (!activePedestalObject) return;
  if (auto* pedestal = activePedestalObject->GetComponent<WinStreakPedestal>()) pedestal->ShowChest(streak);
}

void WorldStopComponent::HidePedestalChest() {
  if (!activePedestalObject) return;
  if (auto* pedestal = activePedestalObject->GetComponent<WinStreakPedestal>()) pedestal->HideChest();
}

void WorldStopComponent::OpenDoor() {
  doorOpen = true;
  if (platform::GameObject* f = currentFortress.get()) {
    if (auto* animator = f->GetComponentInChildren<platform::Animator>(true)) animator->SetBool(openDoorParam, true);
    ShowDoor(f, true);
  }
}

void WorldStopComponent::OpenDoorInstant() {
  doorOpen = true;
  if (platform::GameObject* f = currentFortress.get()) {
    if (auto* animator = f->GetComponentInChildren<platform::Animator>(true))
      animator->SetBool(openDoorInstantParam, true);
    ShowDoor(f, true);
  }
}

void WorldStopComponent::CreateKey(platform::GameObject* keyPrefab) {
  if (!keyPrefab || !keyContainer) return;
  // Walks a copy of the child list, so destroying children cannot disturb the loop.
  for (platform::Transform* child : std::vector<platform::Transform*>(keyContainer->transform().children()))
    gameObject()->scene()->Destroy(child->gameObject());
  platform::GameObject* key = gameObject()->scene()->Instantiate(*keyPrefab, &keyContainer->transform());
  key->transform().SetLocalPosition({0, 0, 0});
}

void WorldStopComponent::ShowButton() {
  if (!worldUnlocked || !worldAvailable) return;
  playButtonShowing = true;
  SetActiveOf(playButtonObject, true);
  if (playButtonObject) {
    // A hide tween may still be running; finishing it first keeps it from working against the show
    // tween.
    CompleteTweens(playButtonObject.get(), hidePlayButtonId);
    RestartTweens(playButtonObject.get(), showPlayButtonId);
  }
  SetActiveOf(indicator, true);
  RestartTweens(indicator.get(), showFloorIndicatorID);
  // Without this, a hide requested less than half a second ago would switch the button off again.
  if (hideRoutine_) StopCoroutine(hideRoutine_);
}

void WorldStopComponent::HideButton() {
  playButtonShowing = false;
  RestartTweens(indicator.get(), hideFloorIndicatorID);
  RestartTweens(playButtonObject.get(), hidePlayButtonId);
  if (hideRoutine_) StopCoroutine(hideRoutine_);
  // The delay leaves the hide tweens time to play before HideLater switches the objects off.
  if (gameObject() && gameObject()->activeInHierarchy()) hideRoutine_ = StartCoroutine(HideLater());
}

platform::Routine WorldStopComponent::HideLater() {
  // Waits in real time, so a changed time scale does not stretch the delay.
  co_await platform::WaitRealtime(0.5f);
  SetActiveOf(playButtonObject, false);
  SetActiveOf(indicator, false);
}

void WorldStopComponent::SetRenderersState(bool state) {
  if (fortressTransform) fortressTransform->gameObject()->SetActive(state);
  // The pedestal's place is switched only once a pedestal has been put there.
  if (activePedestalObject && rewardPedestalPosition) rewardPedestalPosition->gameObject()->SetActive(state);
}

}  // namespace qv
