#pragma once
// Turns and opposites of the four grid directions.
#include "platform/math/Vector3.h"
#include "toolkit/Direction.h"

namespace qv {

struct Directional {
  // Invalid (or anything else) answers Down.
  static Direction GetOpposite(Direction dir) {
    switch (dir) {
      case Direction::Left:
        return Direction::Right;
      case Direction::Up:
        return Direction::Down;
      case Direction::Right:
        return Direction::Left;
      case Direction::Down:
        return Direction::Up;
      default:
        return Direction::Down;
    }
  }
  static Direction ClockWise(Direction walking) {
    switch (walking) {
      case Direction::Left:
        return Direction::Up;
      case Direction::Up:
        return Direction::Right;
      case Direction::Right:
        return Direction::Down;
      case Direction::Down:
        return Direction::Left;
      default:
        return Direction::Invalid;
    }
  }
  static Direction CounterClockWise(Direction walking) {
    switch (walking) {
      case Direction::Left:
        return Direction::Down;
      case Direction::Up:
        return Direction::Left;
      case Direction::Right:
        return Direction::Up;
      case Direction::Down:
        return Direction::Right;
      default:
        return Direction::Invalid;
    }
  }
  static Direction ClockWise(Direction walking, bool counter) {
    return counter ? CounterClockWise(walking) : ClockWise(walking);
  }
  static platform::Vector3 ToVector(Direction from) {
    switch (from) {
      case Direction::Left:
        return {-1, 0, 0};
      case Direction::Up:
        return {0, 1, 0};
      case Direction::Right:
        return {1, 0, 0};
      case Direction::Down:
        return {0, -1, 0};
      default:
        return {};
    }
  }
};

}  // namespace qv
