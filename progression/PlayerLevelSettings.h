/*
 * Maps a level or floor number to an amount of experience through a shaped curve, and groups those
 * curves for the player and the worlds. ExperienceMultiplier does the arithmetic, and
 * WorldExperienceSettings picks between a first clear and a repeat. PlayerLevelController finds a
 * world's entry by its index, so the list must follow the order of the worlds.
 */
#pragma once
// Experience curves: what each player level needs and what each world's
// floors give, and the level cap per world.
#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "progression/LevelingRewardSettings.h"

namespace qv {

struct ExperienceMultiplier {
  int baseExperience = 100;
  float multiplier = 50;
  platform::AnimationCurve multiplierCurve = platform::AnimationCurve::Linear(0, 0, 1, 1);
  int cap = 100;

  // The curve moves the result from baseExperience at 0 to multiplier times that at 1. With the
  // defaults, level 50 gives 49 * 0.5 * 100 + 100 = 2550 and level 100 gives 5000.
  int ExperienceAtLevel(int level) const {
    // The cap only scales the position on the curve and does not limit the level. A cap of 0 reads
    // the curve at 1 instead of dividing by zero.
    const float t = cap != 0 ? static_cast<float>(level) / static_cast<float>(cap) : 1.0f;
    const float base = static_cast<float>(baseExperience);
    return static_cast<int>(std::floor((multiplier - 1.0f) * multiplierCurve.Evaluate(t) * base + base));
  }
  int ExperienceAtCap() const { return ExperienceAtLevel(cap); }

  template <class V>
  void Fields(V& v) {
    v("baseExperience", baseExperience);
    v("multiplier", multiplier);
    v("multiplierCurve", multiplierCurve);
    v("cap", cap);
  }
};

struct WorldExperienceSettings {
  std::string identifier;
  ExperienceMultiplier firstClearMultiplier;
  ExperienceMultiplier standardMultiplier;

  int GetExperience(int level, bool firstClear) const {
    return (firstClear ? firstClearMultiplier : standardMultiplier).ExperienceAtLevel(level);
  }
  template <class V>
  void Fields(V& v) {
    v("identifier", identifier);
    v("firstClearMultiplier", firstClearMultiplier);
    v("standardMultiplier", standardMultiplier);
  }
};

struct PlayerLevelSettings {
  LevelingRewardSettings levelRewardSettings;
  int levelCapPerWorld = 10;
  ExperienceMultiplier playerExperience;
  std::vector<WorldExperienceSettings> worldExperienceMultipliers;

  // The label counts from 1 while the lookup index counts from 0, so "World 1" sits at index 0.
  void AddWorldMultiplier() {
    WorldExperienceSettings entry;
    entry.identifier = "World " + std::to_string(worldExperienceMultipliers.size() + 1);
    worldExperienceMultipliers.push_back(entry);
  }

  template <class V>
  void Fields(V& v) {
    v("levelRewardSettings", levelRewardSettings);
    v("levelCapPerWorld", levelCapPerWorld);
    v("playerExperience", playerExperience);
    v("worldExperienceMultipliers", worldExperienceMultipliers);
  }
};

}  // namespace qv
