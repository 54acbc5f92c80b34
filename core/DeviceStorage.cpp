#include "core/DeviceStorage.h"

#include <cstdio>
#include <fstream>

#include "core/SerializationExtensions.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/storage/Preferences.h"

namespace qv {

std::optional<platform::crypto::AesCipher> DeviceStorage::encryption;

bool DeviceStorage::LoadData(std::string_view key, std::string_view unique) {
  encryption.reset();
  if (key.empty() || unique.empty()) return false;
  std::optional<platform::crypto::Bytes> bytes = platform::crypto::Base64Decode(key);
  if (!bytes || bytes->empty()) return false;
  Reset(*bytes, unique);
  encryption = AESEncryptor::GetRijndaelKey(*bytes);
  return encryption.has_value();
}

void DeviceStorage::LoadData(platform::Preferences& preferences, const std::string& keyName) {
  const std::string unique = GetUniqueID();
  LoadData(preferences.GetString(keyName), unique);
  if (encryption) return;
  const platform::crypto::Bytes masked = GenerateKey(unique);
  preferences.SetString(keyName, platform::crypto::Base64Encode(masked));
}

std::string DeviceStorage::GetUniqueID() {
  std::string id;
  std::ifstream in("/etc/machine-id");
  std::getline(in, id);
  if (id.size() < 4 || id == "n/a") return GenerateUniqueID();
  return id;
}

std::string DeviceStorage::GenerateUniqueID() {
  std::string id;
  while (id.size() < 32) {
    for (std::uint8_t b : platform::crypto::SecureRandomBytes(32)) {
      if (b == 255 || id.size() >= 32) continue;  // keeps the draw uniform over 0 to 254
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", b);
      id += hex;
    }
  }
  return id;
}

platform::crypto::Bytes DeviceStorage::GenerateKey(std::string_view unique) {
  encryption = AESEncryptor::GenerateSymmetricKey();
  platform::crypto::Bytes material = AESEncryptor::GetRijndaelBytes(*encryption);
  Reset(material, unique);
  return material;
}

void DeviceStorage::Reset(platform::crypto::Bytes& data, std::string_view unique) {
  if (unique.empty()) return;  // no mask; also keeps the modulo below defined
  for (std::size_t j = 0; j < data.size(); ++j)
    data[j] ^= static_cast<std::uint8_t>(unique[j % unique.size()]);
}

}  // namespace qv
