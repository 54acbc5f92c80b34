#include "app/AutoplaySession.h"

#include <algorithm>
#include <cmath>

#include "app/BootPilot.h"
#include "app/MenuErrands.h"
#include "app/PilotLook.h"
#include "core/GameController.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemyController.h"
#include "items/DropController.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "player/PlayerController.h"
#include "player/PlayerInstance.h"
#include "player/UpgradeController.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/UpgradeType.h"
#include "run/WorldController.h"
#include "screens/UpgradeUIController.h"

namespace qv::app {

namespace {

// The in-run dialogs a person answers: no revive (close, then confirm), the
// first card, claim, the win-streak popups on the way out, and the level-up
// popup's continue (it would hold the next run's first floor). Each is
// tapped by name once its screen is shown; the first shown in this order is
// answered.
constexpr const char* kRunScreenTaps[][2] = {
    {"UIRoot/InGameUI/RevivePopup/QuitPopup", "UIRoot/InGameUI/RevivePopup/QuitPopup/Panel/Confirm"},
    {"UIRoot/InGameUI/RevivePopup", "UIRoot/InGameUI/RevivePopup/Panel/Close"},
    {"UIRoot/InGameUI/UpgradeChoiceUI", "UIRoot/InGameUI/UpgradeChoiceUI/Cards/Card0"},
    {"UIRoot/InGameUI/GameOverUI/Screen/Panel/Claim", "UIRoot/InGameUI/GameOverUI/Screen/Panel/Claim"},
    {"UIRoot/InGameUI/GameOverUI/WinStreakLosePopup",
     "UIRoot/InGameUI/GameOverUI/WinStreakLosePopup/Panel/Continue"},
    {"UIRoot/InGameUI/GameOverUI/WinStreakWinPopup", "UIRoot/InGameUI/GameOverUI/WinStreakWinPopup/Panel/Continue"},
    {"UIRoot/LevelUpPopup", "UIRoot/LevelUpPopup/Panel/Continue"},
};

constexpr const char* kCardScreen = "UIRoot/InGameUI/UpgradeChoiceUI";
constexpr const char* kFirstCard = "UIRoot/InGameUI/UpgradeChoiceUI/Cards/Card0";

// Frames between two looks at the screens.
constexpr int kGlanceFrames = 6;
// Frames a screen is read before the first tap on it: about a second.
constexpr int kReadFrames = 60;

void AppendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string FormatRunLine(const RunRecord& r) {
  std::string line;
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "{\"run\":%d,\"seed\":%u,\"world\":%d,\"run_length\":%d,\"floors_cleared\":%d,"
                "\"outcome\":\"",
                r.run, r.seed, r.world, r.runLength, r.floorsCleared);
  line += buf;
  AppendEscaped(line, r.outcome);
  // Coins are whole in the wallet; a fraction would only be rounding noise.
  std::snprintf(buf, sizeof buf,
                "\",\"kills\":%d,\"coins\":%.0f,\"gems\":%d,\"items\":%d,\"enemy_shots\":%d,"
                "\"damage_taken\":%d,\"upgrades\":[",
                r.kills, std::floor(r.coins), r.gems, r.items, r.enemyShots, r.damageTaken);
  line += buf;
  for (size_t i = 0; i < r.upgrades.size(); ++i) {
    if (i) line += ',';
    line += '"';
    AppendEscaped(line, r.upgrades[i]);
    line += '"';
  }
  line += "],\"bosses\":[";
  for (size_t i = 0; i < r.bosses.size(); ++i) {
    if (i) line += ',';
    line += '"';
    AppendEscaped(line, r.bosses[i]);
    line += '"';
  }
  std::snprintf(buf, sizeof buf, "],\"game_time_s\":%.1f}", r.gameTimeS);
  line += buf;
  return line;
}

std::string FormatSessionLine(int runs, double gameSeconds, double wallSeconds) {
  const double factor = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  char buf[160];
  std::snprintf(buf, sizeof buf, "autoplay: %d runs, %.1f s of game time in %.1f s = %.1f times real time",
                runs, gameSeconds, wallSeconds, factor);
  return buf;
}

AutoplaySession::AutoplaySession(int runsWanted, std::uint32_t seed, std::FILE* out)
    : runsWanted_(std::max(runsWanted, 1)), seed_(seed), out_(out), glance_(kReadFrames) {}

AutoplaySession::~AutoplaySession() { Detach(); }

void AutoplaySession::Attach(GameController& hub) {
  Detach();
  hub_.Reset(&hub);
  if (RunController* run = hub.runController.Get()) {
    run->OnRunStart.AddListener(this, "AutoplayRunStart", [this] { OnRunStart(); });
    run->OnRunCompleted.AddListener(this, "AutoplayRunCompleted", [this] {
      if (inRun_ && current_.outcome.empty()) current_.outcome = "completed";
    });
    run->OnRunEnd.AddListener(this, "AutoplayRunEnd", [this](bool cancelled) { OnRunEnd(cancelled); });
  }
  if (WorldController* world = hub.worldController.Get())
    world->OnWorldClearedEvent.AddListener(this, "AutoplayWorldCleared", [this](bool first) {
      if (inRun_ && first) current_.outcome = "world_completed";
    });
  // The cards taken in the run; silent grants come from equipment.
  if (UpgradeController* upgrades = hub.upgradeController.Get())
    upgrades->OnUpgradeAdded.AddListener(this, "AutoplayUpgrade", [this](const UpgradeSetting& upgrade, bool silently) {
      if (!inRun_ || silently) return;
      current_.upgrades.push_back(upgrade.title);
      takenKinds_.emplace_back(platform::serial::EnumToName(upgrade.upgradeType));
    });
  if (LevelController* level = hub.levelController.Get()) {
    // The run ends because no floor left could be built, not by a death.
    level->OnLevelFailed.AddListener(this, "AutoplayFloorFailed", [this] {
      if (inRun_ && current_.outcome.empty()) current_.outcome = "floor_failed";
    });
    // The floor's enemies are registered by the time its start is raised.
    level->OnLevelStart.AddListener(this, "AutoplayFloorBosses", [this, level] {
      if (!inRun_ || level->IsTutorialMode()) return;
      if (EnemyController* enemies = level->enemyController.get())
        for (const auto& enemy : enemies->activeEnemies) NoteBoss(enemy.get(), true);
    });
    level->OnLevelClear.AddListener(this, "AutoplayFloorCleared", [this, level](bool) {
      // The first run's tutorial floors are not floors of the run.
      if (inRun_ && !level->IsTutorialMode()) ++current_.floorsCleared;
    });
    if (EnemyController* enemies = level->enemyController.get()) {
      enemies->OnEnemyDied.AddListener(this, "AutoplayKill", [this](EnemyBase* enemy) {
        if (!inRun_) return;
        ++current_.kills;
        // Bosses that join later (a split, a stage) are met when they die.
        NoteBoss(enemy, false);
      });
      enemies->OnEnemyShots.AddListener(this, "AutoplayEnemyShots", [this](int shots) {
        if (inRun_) current_.enemyShots += shots;
      });
    }
  }
  // Every drop of the hero's health in a run is health it lost; rises are heals and revives.
  if (PlayerController* heroes = hub.playerController.Get())
    heroes->OnPlayerHealthChanged.AddListener(this, "AutoplayHeroHealth", [this](int health, int) {
      if (inRun_ && lastHeroHealth_ > health) current_.damageTaken += lastHeroHealth_ - health;
      lastHeroHealth_ = health;
    });
  // A new player's first run starts during the hub's start, before the session hears of it.
  if (RunController* run = hub.runController.Get(); run && run->canPause && run->CurrentRun() && !inRun_)
    OnRunStart();
}

void AutoplaySession::Detach() {
  GameController* hub = hub_.get();
  hub_.Reset();
  if (!hub) return;
  if (RunController* run = hub->runController.Get()) {
    run->OnRunStart.RemoveListenersOf(this);
    run->OnRunCompleted.RemoveListenersOf(this);
    run->OnRunEnd.RemoveListenersOf(this);
  }
  if (WorldController* world = hub->worldController.Get())
    world->OnWorldClearedEvent.RemoveListenersOf(this);
  if (UpgradeController* upgrades = hub->upgradeController.Get()) upgrades->OnUpgradeAdded.RemoveListenersOf(this);
  if (LevelController* level = hub->levelController.Get()) {
    level->OnLevelClear.RemoveListenersOf(this);
    level->OnLevelStart.RemoveListenersOf(this);
    level->OnLevelFailed.RemoveListenersOf(this);
    if (EnemyController* enemies = level->enemyController.get()) {
      enemies->OnEnemyDied.RemoveListenersOf(this);
      enemies->OnEnemyShots.RemoveListenersOf(this);
    }
  }
  if (PlayerController* heroes = hub->playerController.Get()) heroes->OnPlayerHealthChanged.RemoveListenersOf(this);
}

void AutoplaySession::OnRunStart() {
  GameController* hub = hub_.get();
  inRun_ = true;
  endPending_ = false;
  current_ = RunRecord{};
  takenKinds_.clear();
  current_.run = ++started_;
  current_.seed = seed_;
  if (WorldController* world = hub ? hub->worldController.Get() : nullptr)
    current_.world = world->CurrentWorld() + 1;
  if (RunController* run = hub ? hub->runController.Get() : nullptr)
    if (const ShortRun* generated = run->CurrentRun()) current_.runLength = generated->runLength();
  itemsSeen_.clear();
  PlayerController* heroes = hub ? hub->playerController.Get() : nullptr;
  const PlayerInstance* hero = heroes ? heroes->Player() : nullptr;
  lastHeroHealth_ = hero ? hero->health : -1;
}

std::string BossRunName(std::string_view kind, std::string_view templateName, bool floorsOwn) {
  std::string_view base = templateName;
  if (const size_t clone = base.find("(Clone)"); clone != std::string_view::npos) base = base.substr(0, clone);
  if (kind.empty() || kind == "Boss" || kind == "None") return std::string(base);
  std::string name(kind);
  if (!floorsOwn) return name;
  // "_2", "_3": the digits after the template's last underscore.
  const size_t cut = base.rfind('_');
  if (cut == std::string_view::npos || cut + 1 == base.size()) return name;
  const std::string_view number = base.substr(cut + 1);
  if (std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    name.append(base.substr(cut));
  return name;
}

void AutoplaySession::NoteBoss(const EnemyBase* enemy, bool floorsOwn) {
  if (!enemy || !enemy->IsBoss()) return;
  const EnemyType kind = enemy->type;
  const std::string name =
      BossRunName(kind == EnemyType::None ? std::string_view("None") : platform::serial::EnumToName(kind),
                  enemy->gameObject()->name(), floorsOwn);
  if (std::find(current_.bosses.begin(), current_.bosses.end(), name) == current_.bosses.end())
    current_.bosses.push_back(name);
}

void AutoplaySession::OnRunEnd(bool cancelled) {
  if (!inRun_) return;
  if (cancelled)
    current_.outcome = "cancelled";
  else if (current_.outcome.empty())
    current_.outcome = "died";
  inRun_ = false;
  // What the run itself earned, as the drop controller paid it out (a
  // cancelled run's is lost); the wallets also take the rewards of a level
  // reached at the run's end, which are not the run's.
  GameController* hub = hub_.get();
  LevelController* level = hub ? hub->levelController.Get() : nullptr;
  if (DropController* drops = level ? level->dropController.get() : nullptr; drops && !cancelled) {
    BigValue earned = drops->RunCurrencyEarned();
    earned.Value();  // normalised: mantissa times ten to the exponent
    current_.coins = std::max(0.0, earned.CoreValue() * std::pow(10.0, static_cast<double>(earned.CoreExponent())));
    current_.gems = std::max(0, drops->RunHardCurrencyEarned());
  }
  // Printed after the frame, once the other listeners of the same end have run.
  endPending_ = true;
}

void AutoplaySession::Finish() {
  endPending_ = false;
  current_.items = static_cast<int>(itemsSeen_.size());
  ++finished_;
  if (out_) {
    std::fprintf(out_, "%s\n", FormatRunLine(current_).c_str());
    std::fflush(out_);
  }
}

int AutoplaySession::ChooseCard(const std::vector<std::string>& offered) const {
  const auto taken = [this](const std::string& kind) {
    return std::find(takenKinds_.begin(), takenKinds_.end(), kind) != takenKinds_.end();
  };
  for (bool untakenOnly : {true, false})
    for (const std::string& kind : preferredCards_) {
      if (untakenOnly && taken(kind)) continue;
      const auto it = std::find(offered.begin(), offered.end(), kind);
      if (it != offered.end()) return static_cast<int>(it - offered.begin());
    }
  return 0;
}

AutoplaySession::Look AutoplaySession::AnswerRunScreens() {
  for (const auto& tap : kRunScreenTaps) {
    if (!Shown(tap[0])) continue;
    if (!glance_.Read(tap[0], platform::Time::frameCount())) return Look::Reading;
    std::string target = tap[1];
    if (!preferredCards_.empty() && target == kFirstCard) {
      std::vector<std::string> offered;
      if (platform::GameObject* screen = FindOnScreen(kCardScreen))
        if (auto* cards = screen->GetComponent<UpgradeUIController>())
          for (const UpgradePtr& card : cards->ShownUpgrades())
            offered.emplace_back(card ? platform::serial::EnumToName(card->upgradeType) : "");
      target = std::string(kCardScreen) + "/Cards/Card" + std::to_string(ChooseCard(offered));
    }
    if (platform::EventSystem::ClickByName(target)) return Look::Tapped;
  }
  return Look::Nothing;
}

void AutoplaySession::BeforeFrame() {
  GameController* hub = GameController::gameController;
  if (hub && hub->IsStarted() && hub != hub_.get()) Attach(*hub);
  // A person glances at the screen a few times a second, not every frame;
  // looking up screens by name is what costs.
  if (tapWait_ > 0) {
    --tapWait_;
  } else if (ScreenCovered()) {
    tapWait_ = kGlanceFrames;
  } else {
    // A lootbox opening covers the rest until its loot is claimed.
    const PilotAnswer opening = AnswerLootboxOpening(glance_);
    const Look look = opening == PilotAnswer::Tapped    ? Look::Tapped
                      : opening == PilotAnswer::Reading ? Look::Reading
                                                        : AnswerRunScreens();
    tapWait_ = look == Look::Tapped ? 30 : kGlanceFrames;
    // No run is started beyond the wanted number, and nothing is tapped
    // under a dialog still being read.
    if (opening == PilotAnswer::None && !inRun_ && !Done() && look != Look::Reading &&
        menuPilot_.Step(glance_) == PilotAnswer::None) {
      // Between runs the menu comes first (a tutorial to follow, a tab to
      // visit), then, once a run has been played (a player back in the game
      // plays first, then looks around), the menu's errands, then the next run.
      const PilotAnswer errand =
          look == Look::Nothing && finished_ > 0 ? errands_.Step(glance_) : PilotAnswer::None;
      if (errand == PilotAnswer::Tapped) tapWait_ = 30;
      if (errand == PilotAnswer::None) StepBootPilot(glance_, bootWait_);
    }
  }
  pilot_.Step(inRun_ ? hub_.get() : nullptr);
}

void AutoplaySession::AfterFrame(double deltaTime) {
  gameSeconds_ += deltaTime;
  if (inRun_) {
    current_.gameTimeS += deltaTime;
    // The run's own books: each item credited to the run counts once.
    GameController* hub = hub_.get();
    LevelController* level = hub ? hub->levelController.Get() : nullptr;
    if (DropController* drops = level ? level->dropController.get() : nullptr)
      for (const ItemPtr& item : drops->CurrentRunLoot())
        if (item && std::find(itemsSeen_.begin(), itemsSeen_.end(), item.get()) == itemsSeen_.end())
          itemsSeen_.push_back(item.get());
  }
  if (endPending_) Finish();
}

void AutoplaySession::PrintSessionLine(double wallSeconds) const {
  if (!out_) return;
  std::fprintf(out_, "%s\n", FormatSessionLine(finished_, gameSeconds_, wallSeconds).c_str());
  std::fflush(out_);
}

}  // namespace qv::app
