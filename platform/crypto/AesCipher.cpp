#include "platform/crypto/AesCipher.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/crypto/SecureRandom.h"

namespace platform::crypto {
namespace {

using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const EVP_CIPHER* CipherFor(std::size_t keyLength) {
  switch (keyLength) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    case 32:
      return EVP_aes_256_cbc();
    default:
      return nullptr;
  }
}

// Runs one whole encryption or decryption; false when OpenSSL refused.
bool Run(bool encrypt, const Bytes& key, const Bytes& iv, std::span<const std::uint8_t> in,
         Bytes& out) {
  if (in.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - 32)) return false;
  ContextPtr ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  if (EVP_CipherInit_ex(ctx.get(), CipherFor(key.size()), nullptr, key.data(), iv.data(),
                        encrypt ? 1 : 0) != 1) {
    return false;
  }
  out.resize(in.size() + 16);
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) !=
      1)
    return false;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) return false;
  out.resize(static_cast<std::size_t>(written + last));
  return true;
}

}  // namespace

std::optional<AesCipher> AesCipher::Create(Bytes key, Bytes iv) {
  if (!CipherFor(key.size()) || iv.size() != 16) return std::nullopt;
  return AesCipher(std::move(key), std::move(iv));
}

AesCipher AesCipher::Generate() { return AesCipher(SecureRandomBytes(32), SecureRandomBytes(16)); }

Bytes AesCipher::Encrypt(std::span<const std::uint8_t> plain) const {
  Bytes out;
  if (!Run(true, key_, iv_, plain, out)) throw std::runtime_error("AES encryption failed");
  return out;
}

std::optional<Bytes> AesCipher::Decrypt(std::span<const std::uint8_t> cipherText) const {
  if (cipherText.empty() || cipherText.size() % 16 != 0) return std::nullopt;
  Bytes out;
  if (!Run(false, key_, iv_, cipherText, out)) return std::nullopt;
  return out;
}

}  // namespace platform::crypto
