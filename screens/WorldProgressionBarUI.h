#pragma once
// A world's key count against its key goal: locked, completed, or held keys
// over the goal, and at a run's end an animated change of the count with a
// label of the gain or loss. A goal of 0 is logged and never divides.
#include <string>

#include "core/GameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace qv {

class KeyController;

class WorldProgressionBarUI : public GameBehaviour {
  PLATFORM_COMPONENT(WorldProgressionBarUI)

 public:
  bool enableSliderParticles = true;
  platform::Ref<platform::Slider> keySlider;
  platform::Ref<platform::Slider> loseSlider;
  platform::Ref<platform::Text> keysAmountHandle;
  platform::Ref<platform::Text> keysAmountGoal;
  platform::Ref<platform::GameObject> lockedTxt;
  platform::Ref<platform::GameObject> completedTxt;
  platform::Ref<platform::Text> keysWinTxt;
  platform::Ref<platform::Text> keysLoseTxt;
  platform::Ref<platform::GameObject> handle;
  platform::Ref<platform::GameObject> progressKeyImage;
  platform::Ref<platform::GameObject> progressParticles;
  platform::Ref<platform::GameObject> checkmarkImage;
  platform::Ref<platform::GameObject> lockImage;
  float showAnimationDuration = 0.3f;
  float tickerDuration = 0.3f;
  int currentProgress = 0;
  int currentGoal = 0;
  int currentWorld = 0;
  bool canPop = false;
  bool finishedAnimating = false;
  int countSteps = 0;  // steps of the last count animation

  template <class V>
  void Fields(V& v) {
    v("enableSliderParticles", enableSliderParticles);
    v("keySlider", keySlider);
    v("loseSlider", loseSlider);
    v("keysAmountHandle", keysAmountHandle);
    v("keysAmountGoal", keysAmountGoal);
    v("lockedTxt", lockedTxt);
    v("completedTxt", completedTxt);
    v("keysWinTxt", keysWinTxt);
    v("keysLoseTxt", keysLoseTxt);
    v("handle", handle);
    v("progressKeyImage", progressKeyImage);
    v("progressParticles", progressParticles);
    v("checkmarkImage", checkmarkImage);
    v("lockImage", lockImage);
    v("showAnimationDuration", showAnimationDuration);
    v("tickerDuration", tickerDuration);
  }

  void ScrolledToWorld(int world);
  void OnRunEndScreen(bool worldCompleted);
  // The game-over screen's form: the run's result decides the completion.
  enum class RunResult { Lost = 0, Completed = 1, WorldComplete = 2, WorldFirstComplete = 3 };
  void OnRunEndScreen(RunResult result) {
    OnRunEndScreen(result == RunResult::WorldComplete || result == RunResult::WorldFirstComplete);
  }
  void DisableTexts();
  void UpdateSlider(float amount);
  void ToggleLocked(bool on);
  void ToggleCompleted(bool on, bool animated);

 protected:
  void OnInitialize() override;

 private:
  platform::Routine RunEnd();
  platform::Routine CountAnimation(int from, int to);
  platform::Routine PopWhenAllowed();
  bool popWaiting = false;  // one pop waits for the bar at a time, however many runs paid keys
  KeyController* keys() const;
  int HeldKeys() const;
  int GoalOf(int world) const;
  void ShowParticles(bool on);
  platform::Component* Host();
};

}  // namespace qv
