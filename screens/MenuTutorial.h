#pragma once
// What the four main-menu tutorials share: whether the player is at the main
// menu, the current step, and the guarded ways to point at a control and to
// explain it. A focus target or an explanation the content does not hold, or
// a control that is gone, is logged and ends the tutorial, so a player is
// never left behind a highlight that leads nowhere.
#include <functional>
#include <string>

#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "screens/BottomBarUI.h"
#include "screens/TutorialController.h"

namespace qv {

class MainMenuUI;
class TutorialUI;
class BottomBarUI;
class CurrencyController;
class ItemController;
class WorldController;
class PermanentUpgradeController;

class MenuTutorial : public Tutorial {
 public:
  bool atMain = true;
  int step = 0;
  platform::Ref<TutorialUI> tutorial;

  // The step's own per-frame checks run while it is current.
  void HandleUpdate() override;
  bool CanComplete() override;
  void ChangeToActive() override;
  void ChangeToDone() override;

  void IncreaseTutorialProgress();
  virtual void ProgressTutorial() = 0;
  void OnOpenMainMenu() { atMain = true; }
  // A run started from the map while the tutorial waited for a tap: it is
  // put aside (not saved as done) and starts again at the next menu visit,
  // so the run does not play with the clock stopped.
  void OnRunStart();

 protected:
  void OnInitialize() override;
  virtual std::string StartLine() const = 0;
  virtual std::string EndLine() const = 0;
  virtual TutorialState SavedState() = 0;
  // The tutorial's own preparations at its start; then the first step runs.
  virtual void Prepare() {}
  // Drops every listener the tutorial may have added.
  virtual void RemoveListeners();

  MainMenuUI* Menu() const;
  BottomBarUI* Bar() const;
  CurrencyController* Wallets() const;
  ItemController* Items() const;
  WorldController* World() const;
  PermanentUpgradeController* Upgrades() const;
  bool FirstRunCompleted() const;

  // Step 0 of every tutorial: the next tap on `tab` advances (the extra
  // condition, when set, must hold too).
  void ListenForTab(BottomBarType tab, std::function<bool()> also = {});
  void StopListeningForTab();
  // The focus on the menu's target number `index`; false (logged, the
  // tutorial ended) when there is no such target or its control is gone.
  bool FocusOn(int index, bool withHand);
  // The explanation number `index`; none (logged) when the content has none.
  TutorialExplanationPopup* Explain(int index, std::function<void()> hideAction);
  // Focus, hand and blocker go; the layer stays.
  void HideFocus();
  void HideExplanation();
  // Ends the tutorial because something it needs is missing.
  void GiveUp(const std::string& why);

  // One listener on a button at a time: a second Listen replaces the first.
  struct ButtonListener {
    platform::Ref<platform::Button> button;
    int token = 0;
    void Listen(platform::Button* b, std::function<void()> fn);
    void Stop();
  };

 private:
  bool listeningForTab_ = false;
  BottomBarType tab_ = BottomBarType::WorldSelect;
  std::function<bool()> tabCondition_;
  // The control the focus is on; when it goes, the tutorial ends.
  platform::Ref<platform::Transform> focused_;
  bool watchingFocus_ = false;
  void OnTabClicked(BottomBarType type);
};

}  // namespace qv
