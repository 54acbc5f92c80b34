#pragma once
// The readable form of a level, compiled by tools/levelc into the level file
// and the entry's description:
//
//   # comment (before "legend:" only: '#' may be a legend character)
//   type: Normal                 the floor type (LevelType)
//   tags: Melee, Ranged          run-generation tags (none: "tags:" left out)
//   cell: 2                      world units per grid cell (default 2)
//   spawn: 0 0 -6                the player's spawn point, or mark it with a
//                                legend entry "P spawn"
//   legend:
//     # G_Wall1                  one character, a kind, then optional
//     | G_Wall1 rot 90           "rot DEGREES" about the vertical axis,
//     ^ T_Spike y 0.5            "y HEIGHT" and, for U_EntitySpawner,
//     s U_EntitySpawner spawn E_Bat:2 E_Basic:1   the spawn list
//   grid:                        the grid runs to the end of the text
//     #####G#####                '.' and ' ' are empty cells
//     #....P....#
//
// Column c of row r (rows counted from the top, W columns, H rows) stands at
// x = (c - (W - 1) / 2) × cell and z = (H - 1 - r) × cell: the bottom row
// lies on z = 0 and the grid is centred on x = 0.
#include <string>
#include <vector>

#include "run/LevelData.h"
#include "run/LevelMetadata.h"

namespace qv {

struct CompiledLevel {
  LevelData data;
  LevelDescription description;
  bool ok = false;
  // "source:line: reason", one per problem; compiling stops at the first.
  std::vector<std::string> errors;
};

class LevelSource {
 public:
  // `source` names the text in messages (usually its path).
  static CompiledLevel Compile(const std::string& text, const std::string& source);
};

}  // namespace qv
