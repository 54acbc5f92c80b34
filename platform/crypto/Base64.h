#pragma once
// Standard base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks).
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace platform::crypto {

std::string Base64Encode(std::span<const std::uint8_t> data);
// Strict: no blanks, no line breaks, correct padding; nullopt otherwise.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace platform::crypto
