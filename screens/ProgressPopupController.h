#pragma once
// The main menu's two saved-run popups: one offers to continue a run left on
// some floor of a world or to start that world over, the other warns about
// such a run. Nothing in the game opens them yet; the main menu initialises
// both and they stay hidden.
#include <functional>
#include <string>

#include "core/GameBehaviour.h"
#include "platform/math/Color.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "run/ProgressController.h"

namespace qv {

// "World 2 - Floor 7" in that world's colour; a world outside the collection
// takes `fallback`.
struct ProgressLine {
  std::string text;
  platform::Color color;
};
ProgressLine DescribeProgress(GameController* hub, const PlayerProgress::WorldProgress& progress,
                              platform::Color fallback);

class ProgressPopupController : public GameBehaviour {
  PLATFORM_COMPONENT(ProgressPopupController)

 public:
  std::string showAnimation = "PopupShow";
  std::string hideAnimation = "PopupHide";
  platform::Ref<platform::Text> worldFloorText;
  int progressWorld = 0;
  int selectedWorld = 0;

  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("worldFloorText", worldFloorText);
  }

  void Show(int selectedWorld, const PlayerProgress::WorldProgress& progress);
  void Hide(bool instant);
  void OnContinue();
  void OnStartOver();

  bool ReceiveMessage(std::string_view name, const std::any& arg) override;
  bool AnswersMessage(std::string_view name) const override;

 protected:
  void OnInitialize() override;

 private:
  bool bound_ = false;
};

class ProgressWarningPopupController : public GameBehaviour {
  PLATFORM_COMPONENT(ProgressWarningPopupController)

 public:
  std::string showAnimation = "PopupShow";
  std::string hideAnimation = "PopupHide";
  platform::Ref<platform::Text> worldFloorText;
  platform::Ref<platform::Button> continueBtn;
  platform::Ref<platform::Button> cancelBtn;
  // Stored when shown; nothing calls it.
  std::function<void()> continueAction;

  template <class V>
  void Fields(V& v) {
    v("showAnimation", showAnimation);
    v("hideAnimation", hideAnimation);
    v("worldFloorText", worldFloorText);
    v("continueBtn", continueBtn);
    v("cancelBtn", cancelBtn);
  }

  void Show(const PlayerProgress::WorldProgress& progress, std::function<void()> continueAction);
  void Hide(bool instant);
  void OnCancel();

 protected:
  void OnInitialize() override;

 private:
  bool bound_ = false;
};

}  // namespace qv
