#pragma once
// The holder of the live-event calendar payload "events_config".
#include "progression/LiveEventCalendar.h"
#include "services/remote/BaseRemoteConfig.h"

namespace qv {

class EventRemoteConfigSettings : public BaseRemoteConfig<JsonEventData> {};

}  // namespace qv
