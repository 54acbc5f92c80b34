#include "core/SerializationExtensions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace qv {

Bytes ZipUtility::ZipBytes(std::span<const std::uint8_t> data) {
  platform::crypto::GzipOptions options;
  options.comment = SerializationExtensions::GetMD5asBase64(data);
  options.mtime = platform::crypto::LocalWallClockSeconds();
  options.bufferSize = 2048;
  return platform::crypto::GzipCompress(data, options);
}

std::optional<Bytes> ZipUtility::UnzipBytes(std::span<const std::uint8_t> data, std::string* why) {
  platform::crypto::GzipResult result = platform::crypto::GzipDecompress(data);
  if (!result.data && why) *why = result.error;
  return std::move(result.data);
}

Bytes AESEncryptor::Encrypt(std::span<const std::uint8_t> plain, const AesCipher* cipher) {
  if (!cipher) return Bytes(plain.begin(), plain.end());
  return cipher->Encrypt(plain);
}

std::optional<Bytes> AESEncryptor::Decrypt(std::span<const std::uint8_t> data,
                                           const AesCipher* cipher) {
  if (!cipher) return Bytes(data.begin(), data.end());
  return cipher->Decrypt(data);
}

Bytes AESEncryptor::GetRijndaelBytes(const AesCipher& cipher) {
  return platform::crypto::ToBytes(platform::crypto::Base64Encode(cipher.Key()) + "|" +
                                   platform::crypto::Base64Encode(cipher.Iv()));
}

std::optional<AesCipher> AESEncryptor::GetRijndaelKey(std::span<const std::uint8_t> keyBytes) {
  const std::string_view text(reinterpret_cast<const char*>(keyBytes.data()), keyBytes.size());
  const std::size_t bar = text.find('|');
  if (bar == std::string_view::npos) return std::nullopt;
  std::optional<Bytes> key = platform::crypto::Base64Decode(text.substr(0, bar));
  std::optional<Bytes> iv = platform::crypto::Base64Decode(text.substr(bar + 1));
  if (!key || !iv) return std::nullopt;
  return AesCipher::Create(std::move(*key), std::move(*iv));
}

Bytes SerializationExtensions::GetMD5(std::span<const std::uint8_t> data) {
  const platform::crypto::Md5Digest digest = platform::crypto::Md5(data);
  return Bytes(digest.begin(), digest.end());
}

std::string SerializationExtensions::GetMD5asBase64(std::span<const std::uint8_t> data) {
  return platform::crypto::Base64Encode(GetMD5(data));
}

Bytes SerializationExtensions::FromStringBase64(std::string_view text) {
  std::optional<Bytes> bytes = platform::crypto::Base64Decode(text);
  if (!bytes) throw std::invalid_argument("not valid base64 text");
  return std::move(*bytes);
}

void SerializationExtensions::LogFailure(const std::exception& e) {
  int status = 0;
  const char* mangled = typeid(e).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  const std::string kind = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  DevLog::LogError(nullptr, "Error on Serialization: " + kind + ": " + e.what());
}

void SerializationExtensions::LogNullObject() {
  DevLog::LogError(
      nullptr, "Error on Serialization: std::invalid_argument: the object to serialize is null");
}

}  // namespace qv
