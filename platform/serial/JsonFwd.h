#pragma once
// The JSON type by name only, for headers of value types and assets that
// declare their JSON readers and writers (Json.h has the bodies). The field
// descriptions (Fields.h) come along: such headers describe their fields too.
#include <nlohmann/json_fwd.hpp>

#include "platform/serial/Fields.h"

namespace platform::serial {

using Json = nlohmann::ordered_json;

}  // namespace platform::serial
