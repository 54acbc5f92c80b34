#pragma once
// The quick read ParseJsonText tries before the library's parser.
#include <string_view>

#include "platform/serial/JsonFwd.h"

namespace platform::serial {

// Reads well-formed plain text into the document the library's parser would
// build. False, with out untouched, for text it leaves to that parser:
// anything malformed, non-ASCII bytes, \u escapes, numbers out of range for
// their kind, nesting past kMaxJsonDepth.
bool ReadPlainJson(std::string_view text, Json& out);

}  // namespace platform::serial
