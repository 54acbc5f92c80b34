/*
 * Builds the card pool for a run, picks the cards to show and records the ones granted. At run
 * start the pool is refilled from the current world, and equipped items then add their upgrades
 * through the same grant path as chosen cards. A roll turns each candidate's rarity into a weight,
 * draws without replacement and then updates the saved miss counters, which feed the weights of
 * the next roll. The last roll stays in rolledUpgrades, so asking again can return the same cards
 * until a grant clears them.
 */
#include "player/UpgradeController.h"

#include <algorithm>
#include <cmath>

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/RewardedVideo.h"
#include "core/SoundSettings.h"
#include "platform/random/Random.h"
#include "platform/random/RandomGenerator.h"
#include "player/UpgradeSettings.h"
#include "run/FTUESettings.h"
#include "run/LevelController.h"
#include "run/RunController.h"
#include "run/WorldCollection.h"
#include "run/WorldController.h"
#include "toolkit/DevLog.h"
#include "toolkit/WeightedRandom.h"

namespace qv {

namespace {
constexpr UpgradeRarity kRarities[] = {UpgradeRarity::Common, UpgradeRarity::Rare, UpgradeRarity::Epic,
                                       UpgradeRarity::Legendary};

// Scores a hand so that two hands can be compared: each card adds its rarity's enum value plus
// one, so even the lowest rarity counts. Null entries add nothing.
int TotalValue(const std::vector<UpgradePtr>& cards) {
  int total = 0;
  for (const auto& c : cards)
    if (c) total += static_cast<int>(c->upgradeRarity) + 1;
  return total;
}
}  // namespace

void UpgradeController::OnInitialize() {
  LoadData();
  // Saved counters are kept and only missing rarities are seeded with 0. ProgressFailedRollRarity
  // increments the entries that exist, so a rarity without one would not gain weight from being
  // missed.
  for (UpgradeRarity r : kRarities) {
    if (State().typeRollFails.ContainsKey(r)) continue;
    State().typeRollFails.Add(r, 0);
    SetDirty();
  }
  ResetMultipliers();
  if (const UpgradeGameSettings* s = Settings()) s->CheckRows();
  // Keeps a repeated initialisation from registering the run listeners twice. The flag is set only
  // once a run controller was found, so a later call can still register.
  if (listening_) return;
  if (RunController* run = gameController ? gameController->runController.Get() : nullptr) {
    listening_ = true;
    run->OnRunStart.AddListener(this, "upgrades", [this] {
      ResetUpgrades();
      ResetAdCounter();
    });
    // The grants must come after the reset on OnRunStart: ResetUpgrades clears the owned list and
    // would drop them.
    run->OnRunStarted.AddListener(this, &UpgradeController::SetEquippedItemUpgrades);
  }
}

const UpgradeGameSettings* UpgradeController::Settings() const {
  const qv::GameSettings* settings = GameSettings();
  return settings ? settings->upgradeGameSettings.get() : nullptr;
}

// ---- pool --------------------------------------------------------------------

UpgradePtr UpgradeController::TypeToUpgrade(UpgradeType type) const {
  const UpgradeGameSettings* s = Settings();
  const UpgradeCollection* collection = s ? s->upgradeCollection.get() : nullptr;
  if (!collection) return nullptr;
  for (const auto& u : collection->upgrades)
    if (u && u->upgradeType == type) return u;
  return nullptr;
}

std::vector<UpgradePtr> UpgradeController::WorldPool() const {
  WorldController* world = gameController ? gameController->worldController.Get() : nullptr;
  if (!world) {
    DevLog::LogWarning(this, "[Upgrades] No world controller; the run has no cards.");
    return {};
  }
  return world->GetUpgradesInCurrentWorld();
}

// Copies the world's pool afresh, which brings back one-time upgrades that grants removed during
// the previous run.
void UpgradeController::ResetUpgrades() {
  availableUpgrades = WorldPool();
  currentlyOwnedUpgrades.clear();
}

void UpgradeController::ResetAdCounter() {
  State().upgradeAdsDoneThisRun = 0;
  SetDirty();
}

// Needs the link that lists the equipped upgrades and does nothing without it. A type with no
// definition is logged and skipped, and the rest are still granted.
void UpgradeController::SetEquippedItemUpgrades() {
  if (!links.GetEquipedItemUpgrades) return;
  for (UpgradeType type : links.GetEquipedItemUpgrades()) {
    UpgradePtr u = TypeToUpgrade(type);
    if (!u) {
      DevLog::LogError(this, "[Upgrades] An equipped item grants the upgrade {0}, which has no definition.",
                       static_cast<int>(type));
      continue;
    }
    AddUpgradeToRun(u, true, true);
    if (links.AddCurrentUpgrade) links.AddCurrentUpgrade(*u);
  }
}

// ---- weights and draws -----------------------------------------------------------

int UpgradeController::GetWeightOfUpgradeRarity(UpgradeRarity rarity) {
  const UpgradeGameSettings* s = Settings();
  const UpgradeRarityChance* row = s ? s->GetWeightData(rarity) : nullptr;
  if (!row) return 0;  // never drawn
  const int* fails = State().typeRollFails.Find(rarity);
  const auto m = rarityMultipliers.find(rarity);
  const float multiplier = m == rarityMultipliers.end() ? 1.0f : m->second;
  // The weight grows with each roll that missed this rarity. For example, weight 10, increase 5, 3
  // misses and multiplier 1.5 give 1.5 * 25 = 37.5, truncated to 37. A missing counter counts as 0
  // misses, a missing multiplier as 1, and a negative result is raised to 0.
  const float base = static_cast<float>(row->weight + (fails ? *fails : 0) * row->weightIncPerFail);
  return std::max(0, static_cast<int>(std::trunc(multiplier * base)));
}

int UpgradeController::DrawIndex(const std::vector<int>& weights) {
  // The mask clears the top bit, so the seed stays non-negative when cast to int.
  WeightedRandom draw(weights, std::make_shared<platform::RandomGenerator>(
                                   static_cast<int>(platform::Random::NextUInt() & 0x7fffffff)));
  return draw.Next();
}

// Moves up to amount cards out of candidates. Both vectors are matched by index, so every erase is
// done on both. The caller's vectors keep what is left, which RerollUpgrades goes on to draw from.
void UpgradeController::Draw(int amount, std::vector<UpgradePtr>& candidates, std::vector<int>& weights,
                             std::vector<UpgradePtr>& cards) {
  for (int i = 0; i < amount; ++i) {
    if (candidates.empty()) {
      DevLog::LogWarning(this, "[Upgrades] The pool holds {0} upgrades for {1} cards; fewer cards are offered.",
                         static_cast<int>(cards.size()), amount);
      return;
    }
    const int index = DrawIndex(weights);
    if (index < 0 || index >= static_cast<int>(candidates.size())) {
      DevLog::LogWarning(this, "[Upgrades] No upgrade left with a weight above 0; {0} of {1} cards are offered.",
                         static_cast<int>(cards.size()), amount);
      return;
    }
    cards.push_back(candidates[static_cast<size_t>(index)]);
    candidates.erase(candidates.begin() + index);
    weights.erase(weights.begin() + index);
  }
}

void UpgradeController::ProgressFailedRollRarity(const std::vector<UpgradePtr>& cards) {
  auto& fails = State().typeRollFails;
  // All counters go up first, then the rarities that were drawn go back to 0. With Common at 2 and
  // Epic at 4, a hand of Commons leaves Common at 0 and Epic at 5. Reversing the two steps would
  // leave drawn rarities at 1.
  for (auto& [rarity, count] : fails) ++count;
  for (const auto& c : cards)
    if (c) fails[c->upgradeRarity] = 0;
  SetDirty();
}

std::vector<UpgradePtr> UpgradeController::RollUpgrades(int amount) {
  rolledUpgrades.clear();
  // Works on a copy, so being shown does not take a card out of the pool. The weights are computed
  // before the counters move, so this roll's misses count from the next one on.
  std::vector<UpgradePtr> candidates = availableUpgrades;
  std::vector<int> weights;
  for (const auto& c : candidates) weights.push_back(GetWeightOfUpgradeRarity(c->upgradeRarity));
  Draw(amount, candidates, weights, rolledUpgrades);
  ProgressFailedRollRarity(rolledUpgrades);
  return rolledUpgrades;
}

std::vector<UpgradePtr> UpgradeController::RerollUpgrades(int amount, int minValue) {
  rolledUpgrades.clear();
  std::vector<UpgradePtr> candidates = availableUpgrades;
  std::vector<int> weights;
  for (const auto& c : candidates) weights.push_back(GetWeightOfUpgradeRarity(c->upgradeRarity));
  Draw(amount, candidates, weights, rolledUpgrades);
  const int slots = static_cast<int>(rolledUpgrades.size());
  if (slots > 0 && TotalValue(rolledUpgrades) < minValue) {
    // Each attempt picks a random slot and a weighted candidate, and swaps only for a strictly
    // higher rarity, so the total never falls. The loop ends at minValue or after the last
    // attempt; the hand is then returned even if it is still below the target.
    for (int attempt = 0; attempt < kRerollSwapAttempts; ++attempt) {
      const int slot = platform::Random::Range(0, slots);
      const int c = DrawIndex(weights);
      if (c >= 0 && c < static_cast<int>(candidates.size()) &&
          candidates[static_cast<size_t>(c)]->upgradeRarity > rolledUpgrades[static_cast<size_t>(slot)]->upgradeRarity) {
        UpgradePtr back = rolledUpgrades[static_cast<size_t>(slot)];
        rolledUpgrades[static_cast<size_t>(slot)] = candidates[static_cast<size_t>(c)];
        candidates.erase(candidates.begin() + c);
        weights.erase(weights.begin() + c);
        // The replaced card becomes a candidate again, with its weight pushed in the same step to
        // keep the two vectors aligned.
        weights.push_back(GetWeightOfUpgradeRarity(back->upgradeRarity));
        candidates.push_back(std::move(back));
      }
      if (TotalValue(rolledUpgrades) >= minValue) break;
    }
  }
  ProgressFailedRollRarity(rolledUpgrades);
  return rolledUpgrades;
}

int UpgradeController::RerollMinValue(const std::vector<UpgradePtr>& shown) const {
  const UpgradeGameSettings* s = Settings();
  const int increase = s ? s->rerollScoreIncrease : 2;
  // The cap is 4 points per card. Cards worth 4 in total with an increase of 2 ask for 6; three
  // cards worth 11 would ask for 13 and are capped at 12.
  return std::min(TotalValue(shown) + increase, 4 * static_cast<int>(shown.size()));
}

// Sources are tried in order: the first run's script, then a live event's list, then the weighted
// roll. The first two return early and leave rolledUpgrades and the miss counters untouched.
std::vector<UpgradePtr> UpgradeController::GetUpgrades(int amount, bool rollNewUpgrades) {
  const qv::GameSettings* settings = GameSettings();
  RunController* run = gameController ? gameController->runController.Get() : nullptr;
  LevelController* level = gameController ? gameController->levelController.Get() : nullptr;
  if (settings && run && level && run->CurrentRunCount() == 1) {
    const auto& script = settings->FTUESettings->firstTimeUpgrades;
    // Levels count from 1 and the script from 0, so level 1 reads entry 0. Floors past the end of
    // the script fall through to the other sources.
    const int floorIndex = level->currentLevel - 1;
    if (floorIndex >= 0 && floorIndex < static_cast<int>(script.size())) {
      const auto& types = script[static_cast<size_t>(floorIndex)].upgrades;
      if (static_cast<int>(types.size()) != amount)
        DevLog::LogWarning(this, "[Upgrades] The first run's floor {0} scripts {1} cards, not {2}.",
                           floorIndex + 1, static_cast<int>(types.size()), amount);
      std::vector<UpgradePtr> cards;
      for (UpgradeType type : types) {
        if (static_cast<int>(cards.size()) >= amount) break;
        if (UpgradePtr u = TypeToUpgrade(type)) {
          cards.push_back(std::move(u));
        } else {
          DevLog::LogError(this, "[Upgrades] The first run scripts the upgrade {0}, which has no definition.",
                           static_cast<int>(type));
        }
      }
      return cards;
    }
  }
  if (eventUpgrades) {
    std::vector<UpgradePtr> cards;
    if (eventUpgrades->empty()) {
      DevLog::LogWarning(this, "[Upgrades] The live event's card list is empty; no cards are offered.");
      return cards;
    }
    // Drawn evenly and with replacement, so one hand can hold the same event card twice.
    for (int i = 0; i < amount; ++i)
      cards.push_back((*eventUpgrades)[static_cast<size_t>(
          platform::Random::Range(0, static_cast<int>(eventUpgrades->size())))]);
    return cards;
  }
  if (rollNewUpgrades || rolledUpgrades.empty() || static_cast<int>(rolledUpgrades.size()) != amount)
    RollUpgrades(amount);
  return rolledUpgrades;
}

bool UpgradeController::TryShowRerollAd(std::function<void()> onSuccess) {
  RewardedVideo* ads = RewardedVideo::Instance;
  if (!ads) return false;
  // The reward arrives through a callback, so the controller is held by a Ref and tested there
  // before its state is touched.
  const platform::Ref<UpgradeController> self(this);
  return ads->ShowIncentivized(
      AdPlacement::ReRollUpgrades,
      [self, onSuccess = std::move(onSuccess)](bool rewarded) {
        if (!rewarded || !self) return;
        self->State().upgradeAdsDoneThisRun += 1;
        self->SetDirty();
        self->OnAdsViewedChanged.Invoke(self->State().upgradeAdsDoneThisRun);
        // Runs after the counter is raised and announced, so onSuccess already sees the new count.
        if (onSuccess) onSuccess();
      },
      [](bool) {});
}

// ---- grants ------------------------------------------------------------------

void UpgradeController::AddUpgradeToRun(const UpgradePtr& upgrade, bool clearRandom, bool applySilently) {
  if (!upgrade) {
    DevLog::LogError(this, "[Upgrades] A grant without an upgrade was ignored.");
    return;
  }
  // With the last roll emptied, the next GetUpgrades call that reaches the roll draws a new hand.
  if (clearRandom) rolledUpgrades.clear();
  if (!applySilently) PlayUpgradeSound(upgrade->upgradeRarity);
  // Matches by pointer, not by type: the entry sharing this definition object leaves the pool.
  // Other upgrades stay and can be offered and owned again.
  if (upgrade->oneTime)
    std::erase_if(availableUpgrades, [&](const UpgradePtr& u) { return u == upgrade; });
  currentlyOwnedUpgrades.push_back(upgrade);
  DevLog::Log(this, "[Upgrades] Granted \"" + upgrade->title + "\"" + (applySilently ? " silently" : ""));
  OnUpgradeAdded.Invoke(*upgrade, applySilently);
}

// Removes the earliest granted copy of the type and stops, so further copies stay owned. An
// unowned type changes nothing.
void UpgradeController::RemoveUpgrade(UpgradeType type) {
  for (auto it = currentlyOwnedUpgrades.begin(); it != currentlyOwnedUpgrades.end(); ++it) {
    if ((*it)->upgradeType != type) continue;
    // Keeps the definition alive past the erase, since the link still needs it.
    const UpgradePtr removed = *it;
    currentlyOwnedUpgrades.erase(it);
    if (links.RemoveCurrentUpgrade) links.RemoveCurrentUpgrade(*removed);
    return;
  }
}

void UpgradeController::PlayUpgradeSound(UpgradeRarity rarity) {
  const SoundSettings* sounds = soundSettings();
  if (!sounds) return;
  switch (rarity) {
    case UpgradeRarity::Common: PlaySFX(sounds->SFX.commonUpgrade); break;
    case UpgradeRarity::Rare: PlaySFX(sounds->SFX.rareUpgrade); break;
    case UpgradeRarity::Epic: PlaySFX(sounds->SFX.epicUpgrade); break;
    case UpgradeRarity::Legendary: PlaySFX(sounds->SFX.legendaryUpgrade); break;
  }
}

// ---- live events ---------------------------------------------------------------

void UpgradeController::SetMultipliers(const std::map<UpgradeRarity, float>& multipliers) {
  // Replaces the whole map; a rarity left out is weighted as if its multiplier were 1.
  rarityMultipliers = multipliers;
}

void UpgradeController::ResetMultipliers() {
  rarityMultipliers.clear();
  for (UpgradeRarity r : kRarities) rarityMultipliers[r] = 1;
}

std::vector<UpgradeType> UpgradeController::GetAllAvailableUpgrades() {
  std::vector<UpgradeType> types;
  for (const auto& u : availableUpgrades) types.push_back(u->upgradeType);
  return types;
}

// Asks whether a definition exists, not whether the hero owns the upgrade or the pool offers it.
bool UpgradeController::HasUpgrade(UpgradeType type) { return TypeToUpgrade(type) != nullptr; }

void UpgradeController::SetEventUpgrades(std::optional<std::vector<UpgradeType>> cards) {
  if (!cards) {
    eventUpgrades.reset();
    return;
  }
  std::vector<UpgradePtr> list;
  for (UpgradeType type : *cards) {
    if (UpgradePtr u = TypeToUpgrade(type)) {
      list.push_back(std::move(u));
    } else {
      DevLog::LogError(this, "[Upgrades] A live event offers the upgrade {0}, which has no definition; left out.",
                       static_cast<int>(type));
    }
  }
  // An empty list still counts as set: GetUpgrades then offers no cards instead of rolling.
  // Passing no list is what restores the normal roll.
  eventUpgrades = std::move(list);
}

}  // namespace qv
