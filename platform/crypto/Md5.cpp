#include "platform/crypto/Md5.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace platform::crypto {

Md5Digest Md5(std::span<const std::uint8_t> data) {
  Md5Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("MD5 digest failed");
  }
  return digest;
}

}  // namespace platform::crypto
