#pragma once
// The autoplay pilot on the main menu between runs: it follows a running
// menu tutorial as a player does (reads the explanation, taps the control in
// focus, or the popup that asks for a tap), and once per session it visits
// each tab that is open to it: it buys a permanent upgrade, unequips and
// equips an item, buys and opens a lootbox and recycles an item. Each screen
// is read for a moment before the first tap on it.
#include <string>

namespace qv {
class GameController;
}

namespace qv::app {

class ScreenGlance;
enum class PilotAnswer;

class MenuPilot {
 public:
  // Called every few frames while no run is on; None when the menu has
  // nothing for it (then the map's play button is next).
  PilotAnswer Step(ScreenGlance& glance);

  // What the session has done so far, in order of the tabs.
  bool upgradeBought = false;
  bool itemUnequipped = false;
  bool itemEquipped = false;
  bool lootboxBought = false;
  bool itemRecycled = false;

 private:
  PilotAnswer FollowTutorial(GameController& hub, ScreenGlance& glance);
  PilotAnswer VisitTabs(GameController& hub, ScreenGlance& glance);
  PilotAnswer VisitUpgrades(GameController& hub, ScreenGlance& glance);
  PilotAnswer VisitShop(GameController& hub, ScreenGlance& glance);
  PilotAnswer VisitRecycle(GameController& hub, ScreenGlance& glance);
  PilotAnswer AnswerItemPopup(ScreenGlance& glance);
  // Taps a tab of the bottom bar unless it is the current one.
  bool OpenTab(GameController& hub, int tab);

  int wait_ = 0;
  // The tutorial followed last; compared only, never dereferenced.
  const void* lastTutorial_ = nullptr;
  bool shopTried_ = false;
  bool recycleTried_ = false;
  int recyclePresses_ = 0;
  bool slotsGaveUp_ = false;
  bool popupPicked_ = false;
  int stuckCalls_ = 0;
  int upgradeVisits_ = 0;
  int shopVisits_ = 0;
  int recycleVisits_ = 0;
  // The item taken off, to be put on again.
  std::string unequippedSlot_;
};

}  // namespace qv::app
