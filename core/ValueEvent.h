#pragma once
// Event raised with a big number (coin balances and amounts).
#include "core/BigValue.h"
#include "toolkit/Event.h"

namespace qv {

class ValueEvent : public Event<const BigValue&> {};

}  // namespace qv
