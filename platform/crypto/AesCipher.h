#pragma once
// AES in CBC mode with PKCS7 padding. The output holds only the cipher
// blocks: no IV, length or marker is added.
#include <optional>
#include <span>
#include <string>

#include "platform/crypto/Bytes.h"

namespace platform::crypto {

class AesCipher {
 public:
  // Key of 16, 24 or 32 bytes and an IV of 16; nullopt for other lengths.
  static std::optional<AesCipher> Create(Bytes key, Bytes iv);
  // A fresh random 256-bit key and 128-bit IV.
  static AesCipher Generate();

  const Bytes& Key() const { return key_; }
  const Bytes& Iv() const { return iv_; }

  Bytes Encrypt(std::span<const std::uint8_t> plain) const;
  // nullopt on a wrong key, bad padding or a length that is not whole blocks.
  std::optional<Bytes> Decrypt(std::span<const std::uint8_t> cipherText) const;

 private:
  AesCipher(Bytes key, Bytes iv) : key_(std::move(key)), iv_(std::move(iv)) {}
  Bytes key_;
  Bytes iv_;
};

}  // namespace platform::crypto
