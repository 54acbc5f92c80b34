#pragma once
// The holder of the live-event calendar payload "events_config".
#include "core/BaseRemoteConfig.h"
#include "progression/LiveEventCalendar.h"

namespace qv {

class EventRemoteConfigSettings : public BaseRemoteConfig<JsonEventData> {};

}  // namespace qv
