#pragma once
// How a live event's override applies: replace the value or scale it.
#include "platform/serial/Fields.h"

namespace qv {

enum class MutatorValueType : int { value = 0, multiplier = 1 };

}  // namespace qv

GATERUN_ENUM_NAMES(qv::MutatorValueType, {value, "value"}, {multiplier, "multiplier"});
