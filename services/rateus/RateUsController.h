#pragma once
// Asks the player, now and then, to rate the game: a request is held until
// the main menu releases it, the dialog is shown while asking is still
// enabled, and its answer decides: yes opens the store page and stops all
// asking, no stops it, later skips the rest of the current world.
#include <functional>
#include <string>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "core/UIBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"

namespace qv {

struct RateUsSaveData {
  static constexpr std::string_view kXmlName = "RateUsSaveData";
  bool requestEnabled = true;

  template <class V>
  void Fields(V& v) {
    v("requestEnabled", requestEnabled);
  }
};

// The dialog: 1 yes, 0 no, -1 later.
class UIRateUs : public UIBehaviour {
  PLATFORM_COMPONENT(UIRateUs)

 public:
  std::string showAnimation;
  std::string hideAnimation;
  std::function<void(int)> callback;

  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
  }

  void SelfAssign(UIController* controller) override;
  void Show(std::function<void(int)> answer);
  void Yes() { Answer(1); }
  void No() { Answer(0); }
  void Later() { Answer(-1); }
  void Hide();

  bool AnswersMessage(std::string_view name) const override;
  bool ReceiveMessage(std::string_view name, const std::any& arg) override;

 protected:
  void OnInitialize() override;

 private:
  void Answer(int answer);
};

class RateUsController : public PersistedGameBehaviour<RateUsSaveData> {
  PLATFORM_COMPONENT(RateUsController)

 public:
  static constexpr const char* kPersistedFieldName = "RateUsSave";

  platform::Ref<UIRateUs> rateUsUI;
  // The store's details page; the application identifier follows it.
  std::string storeDetailsPage = "https://play.google.com/store/apps/details?id=";
  bool answeredRateUs = false;

  template <class V>
  void Fields(V& v) {
    v("storeDetailsPage", storeDetailsPage);
  }

  std::string PersistedFieldName() const override { return kPersistedFieldName; }
  void TestSaveLoad() override {}

  // `callback` runs once the request has been dealt with, shown or not.
  void TryShowRateUs(std::function<void()> callback);
  void ShowRateUs();
  // The main menu opened: a pending request is released `delay` seconds of
  // real time later, by a routine on the hub that outlives the menu.
  void OnMainMenuOpened(float delay = 0.5f);
  bool HaveAppendState() const { return pending_; }
  bool RequestEnabled() { return State().requestEnabled; }
  void RequestEnabled(bool value);
  void OnRequestAnswer(int answer);

  void OnDestroy() override;

 protected:
  void OnInitialize() override;

 private:
  platform::Routine RequestRoutine();
  platform::Routine DelayedRelease(float delay);
  void RunCallbacks();

  bool pending_ = false;
  bool asking_ = false;
  std::vector<std::function<void()>> callbacks_;
  platform::RoutineHandle routine_;
};

// The world-select screen's check at a run end: when the player may still
// be asked and the current world's first hard run is just completed, the
// hub pauses and a request waits for the main menu; the pause is lifted
// once the request is dealt with.
bool RequestRateUsAfterRun(GameController& hub);

}  // namespace qv
