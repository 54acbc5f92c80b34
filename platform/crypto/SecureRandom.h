#pragma once
#include <cstddef>

#include "platform/crypto/Bytes.h"

namespace platform::crypto {

// Bytes from the system's cryptographic generator; throws when it has none.
Bytes SecureRandomBytes(std::size_t count);

}  // namespace platform::crypto
