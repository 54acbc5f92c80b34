#pragma once
// Grid directions (Left, Up, Right, Down) and their 3D sibling.
#include "platform/serial/Fields.h"

namespace qv {

enum class Direction { Left = 0, Up = 1, Right = 2, Down = 3, Invalid = 4 };
enum class Direction3D { Left = 0, Right = 1, Up = 2, Down = 3, Back = 4, Forward = 5 };

}  // namespace qv

GATERUN_ENUM_NAMES(qv::Direction, {Left, "Left"}, {Up, "Up"}, {Right, "Right"}, {Down, "Down"},
                   {Invalid, "Invalid"});
GATERUN_ENUM_NAMES(qv::Direction3D, {Left, "Left"}, {Right, "Right"}, {Up, "Up"}, {Down, "Down"},
                   {Back, "Back"}, {Forward, "Forward"});
