#include "platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <limits>
#include <stdexcept>

namespace platform::crypto {

Bytes SecureRandomBytes(std::size_t count) {
  Bytes bytes(count);
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)) {
    throw std::runtime_error("secure random generator failed");
  }
  return bytes;
}

}  // namespace platform::crypto
