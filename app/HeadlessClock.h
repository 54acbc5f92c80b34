#pragma once
// Where a headless session's clock starts: the first start on a fresh save
// folder, or the moment the last session in the folder reached.
#include <optional>
#include <string>

#include "platform/time/DateTime.h"

namespace qv {

// The first start of every fresh save folder.
platform::DateTime HeadlessClockFirstStart();
// Moments past this could not be counted on by the clock; a saved one is
// taken for damage.
platform::DateTime HeadlessClockLatest();

// The start for a saved text (none when there was no file). A text that is
// no time, or one too far ahead, is reported and the first start used; one
// before the first start is left behind silently, as time only goes forward.
platform::DateTime HeadlessClockStart(const std::optional<std::string>& saved);

}  // namespace qv
