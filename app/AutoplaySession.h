#pragma once
// An autoplay session: the pilots at each frame, and one summary line on
// standard output for every run that ends, taken from the run's events and
// the books the game keeps; the last line sums up the session.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/MenuErrands.h"
#include "app/MenuPilot.h"
#include "app/PilotLook.h"
#include "app/RunPilot.h"
#include "core/BigValue.h"
#include "platform/scene/Ref.h"

namespace qv {
class GameController;
struct EquipableItemData;
class EnemyBase;
}  // namespace qv

namespace qv::app {

struct RunRecord {
  int run = 0;  // from 1 in the session
  std::uint32_t seed = 0;
  int world = 0;  // from 1, as the map numbers them
  int runLength = 0;
  int floorsCleared = 0;
  std::string outcome;  // "died", "completed", "world_completed", "cancelled"
  int kills = 0;
  double coins = 0;
  int gems = 0;
  int items = 0;
  int enemyShots = 0;   // projectiles the enemies fired
  int damageTaken = 0;  // health the hero lost
  std::vector<std::string> upgrades;
  // The kinds of the bosses the run met, in the order met, each once.
  std::vector<std::string> bosses;
  double gameTimeS = 0;
};

// {"run":1,"seed":7,...} with game time to a tenth of a second.
std::string FormatRunLine(const RunRecord& record);
// autoplay: R runs, G s of game time in W s = X times real time
std::string FormatSessionLine(int runs, double gameSeconds, double wallSeconds);
// How a run line names a boss: by its kind, or by its template when it is
// built from a tree alone ("Boss" or "None"). A floor's own boss whose
// template is a numbered variant of its kind (the titans of later floors)
// keeps the number, so the floors' bosses are told apart; bosses that join
// later (a split) are the same boss met again and go by kind.
std::string BossRunName(std::string_view kind, std::string_view templateName, bool floorsOwn);

class AutoplaySession {
 public:
  AutoplaySession(int runsWanted, std::uint32_t seed, std::FILE* out);
  ~AutoplaySession();
  AutoplaySession(const AutoplaySession&) = delete;
  AutoplaySession& operator=(const AutoplaySession&) = delete;

  // Before each frame: the taps and the stick.
  void BeforeFrame();
  // After each frame, with the frame's game time.
  void AfterFrame(double deltaTime);
  // The wanted number of runs has ended.
  bool Done() const { return finished_ >= runsWanted_; }
  int RunsFinished() const { return finished_; }
  double GameSeconds() const { return gameSeconds_; }
  void PrintSessionLine(double wallSeconds) const;
  // Upgrade kinds (their names) taken before the first card, a kind not yet
  // taken in the run first; none: the first card, always.
  void PreferCards(std::vector<std::string> kinds) { preferredCards_ = std::move(kinds); }
  // The card the pilot taps among `offered` (upgrade kind names, in card order).
  int ChooseCard(const std::vector<std::string>& offered) const;
  const MenuErrands& errands() const { return errands_; }

 private:
  void Attach(GameController& hub);
  void Detach();
  void OnRunStart();
  void OnRunEnd(bool cancelled);
  void NoteBoss(const EnemyBase* enemy, bool floorsOwn);
  void Finish();
  enum class Look { Nothing, Reading, Tapped };
  Look AnswerRunScreens();

  int runsWanted_;
  std::uint32_t seed_;
  std::FILE* out_;
  platform::Ref<GameController> hub_;
  RunPilot pilot_;
  MenuPilot menuPilot_;
  bool inRun_ = false;
  // The hero's health at its last change, so a drop can be told from a heal.
  int lastHeroHealth_ = -1;
  bool endPending_ = false;
  RunRecord current_;
  std::vector<std::string> preferredCards_;
  std::vector<std::string> takenKinds_;  // in the run, by name
  std::vector<const EquipableItemData*> itemsSeen_;
  int started_ = 0;
  int finished_ = 0;
  double gameSeconds_ = 0;
  int tapWait_ = 0;
  ScreenGlance glance_;
  MenuErrands errands_;
  int bootWait_ = 0;
};

}  // namespace qv::app
