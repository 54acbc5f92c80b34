#pragma once
// The engine's own log: where error lines always land (stderr), and where info
// and warning lines land when the user asked for --verbose. Tests install a
// capture sink to read what was written.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Object;  // scene object or asset the line concerns (may be null)

namespace log {

using Sink = std::function<void(LogLevel, std::string_view line, const Object* context)>;

// Lowest level written to stderr. Default: errors only.
void SetVerbosity(LogLevel minimum);
LogLevel Verbosity();

// Writes one line to the engine log (stderr when its level passes the verbosity).
void Write(LogLevel level, std::string_view line, const Object* context = nullptr);

// Replaces the capture sink (called for every line, whatever the verbosity);
// returns the previous one. Pass an empty function to remove it.
Sink SetCaptureSink(Sink sink);

}  // namespace log
}  // namespace platform
