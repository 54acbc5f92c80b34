#pragma once
// The spine of a run: chooses and builds the floor list (the first-run
// list, a normal run or a hard run), raises the run events in a fixed
// order, counts the runs started, pauses and resumes a run, plays the
// world-complete sequence after a key room's key is taken, and opens the
// pause menu when the application goes to the background during play.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PersistedGameBehaviour.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Ref.h"
#include "run/KeyLinks.h"
#include "run/RandomRunGenerator.h"
#include "run/ShortRun.h"
#include "toolkit/TypedEvents.h"

namespace qv {

class LevelController;

struct RunState {
  static constexpr std::string_view kXmlName = "RunState";
  int currentRunCount = -1;  // runs started outside the tutorial

  template <class V>
  void Fields(V& v) {
    v("currentRunCount", currentRunCount);
  }
};

class RunController : public PersistedGameBehaviour<RunState> {
  PLATFORM_COMPONENT(RunController)

 public:
  enum class RunType { Normal = 0, Hard = 1 };

  // Stored data relies on this key.
  static constexpr const char* PersistedKey = "RunStateFieldName";
  static constexpr int existingBuildRunCount = 10;
  static constexpr int startingRunCount = 1;

  // What a run asks of the hero, the drop controller, the screens, the
  // sounds and analytics, whose subsystems are not all built. The scene
  // assembly fills them; an unset question answers false and an unset call
  // does nothing.
  struct Links {
    std::function<void()> UnfreezeCurrency;
    std::function<void(bool)> SetPlayerMove;
    std::function<float()> PlayerCelebrate;  // plays the cheer; its length in seconds
    std::function<bool()> PlayerIsAlive;
    std::function<void()> LogRunStart;
    std::function<bool()> InGameScreenActive;
    std::function<bool()> RevivePopupActive;
    std::function<bool()> GameOverScreenActive;
    std::function<bool()> FadeScreenActive;
    std::function<bool()> UpgradeChoiceActive;
    std::function<void()> OpenPauseMenu;
    std::function<std::vector<std::string>()> MuteCategoriesOnPause;
    std::function<std::string()> WorldKeyGrabbedSound;
  } links;
  KeyLinks keys;

  platform::Ref<RandomRunGenerator> randomRunGenerator;
  std::optional<ShortRun> currentRun;
  bool canPause = false;
  ActionEvent OnRunStart;
  ActionEvent OnRunStarted;
  BoolEvent OnRunEnd;  // true: the run was cancelled
  ActionEvent OnRunCancelled;
  ActionEvent OnRunCompleted;
  ActionEvent OnAppQuit;
  ActionEvent OnKeyGrabbed;
  bool paused = false;
  RunType currentRunType = RunType::Normal;

  std::string PersistedFieldName() const override { return PersistedKey; }
  void TestSaveLoad() override {}

  void StartRun();
  void AfterRunStart();
  void EndRun();
  void CancelRun();
  void RunCompleted();
  void KeyRoomCompleted();
  // The current run has been completed (its last floor left, or its world
  // cleared by the key); false again at the next run start.
  bool RunWasCompleted() const { return completedThisRun_; }
  void Pause();
  void Unpause();

  // The hub's level controller; none when the scene has none.
  qv::LevelController* LevelController() const;

  // None before the first run.
  const ShortRun* CurrentRun() const { return currentRun ? &*currentRun : nullptr; }
  int CurrentRunCount() { return State().currentRunCount; }
  void CurrentRunCount(int count);

  // The hard-run chance in percent for a key surplus; -1 when no hard run
  // may be drawn. Public for the tuning tools and tests.
  struct HardRunOdds {
    int bosses = 0;
    int perBoss = 0;
    int done = 0;
    int surplus = 0;
    float chance = -1;
  };
  static HardRunOdds ComputeHardRunOdds(int keyGoal, int keys, int bosses, int hardRunIndex,
                                        bool worldCompleted, const ShortRunSettings& settings);

  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;

 protected:
  void OnInitialize() override;
  void InitializeData() override;

 private:
  void GenerateNewRun();
  void HandleWorldCleared(bool firstClear);
  platform::Routine WorldCompleteAnimation();
  static bool Ask(const std::function<bool()>& question) { return question && question(); }

  bool completedThisRun_ = false;
};

}  // namespace qv
