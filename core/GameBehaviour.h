#pragma once
#include "core/BaseGameBehaviour.h"

namespace qv {

// Base of every game component.
class GameBehaviour : public BaseGameBehaviour {};

}  // namespace qv
