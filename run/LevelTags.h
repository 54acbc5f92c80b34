#pragma once
// Tags by which run generation picks levels (stored as 32-bit integers).
#include "platform/serial/Fields.h"

namespace qv {

enum class LevelTags : int {
  Hard = 100,
  Traps = 101,
  Melee = 200,
  Ranged = 201,
  Special = 202,
  FTUE = 300,
};

}  // namespace qv

GATERUN_ENUM_NAMES(qv::LevelTags, {Hard, "Hard"}, {Traps, "Traps"}, {Melee, "Melee"},
                   {Ranged, "Ranged"}, {Special, "Special"}, {FTUE, "FTUE"});
