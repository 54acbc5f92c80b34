#pragma once
// The event type of enemy deaths: each listener receives the enemy.
#include "toolkit/Event.h"

namespace qv {

class EnemyBase;
using EnemyEvent = Event<EnemyBase*>;

}  // namespace qv
