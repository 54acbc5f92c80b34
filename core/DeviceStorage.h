#pragma once
// Key material of the save-game store. The AES key and IV never appear in
// code: they are unmasked at run time from the app key authored with the
// content and the store's mask text.
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/AesCipher.h"
#include "platform/crypto/Bytes.h"

namespace platform {
class Preferences;
}

namespace qv {

class DeviceStorage {
 public:
  // The cipher every store uses, or none.
  static std::optional<platform::crypto::AesCipher> encryption;

  // base64 app key -> unmask with `unique` -> "base64(key)|base64(IV)";
  // false (and no cipher) on any step that fails, an empty mask included.
  static bool LoadData(std::string_view key, std::string_view unique);
  // Per-device mode: the masked key kept in the preferences entry keyName,
  // made fresh when there is none. The game does not use it.
  static void LoadData(platform::Preferences& preferences, const std::string& keyName);
  static std::string GetUniqueID();
  // 32 upper-case hexadecimal digits from 16 random bytes of 0 to 254.
  static std::string GenerateUniqueID();
  // A new random cipher becomes `encryption`; returns its masked key material.
  static platform::crypto::Bytes GenerateKey(std::string_view unique);
  // XOR with the ASCII mask, repeated; applying it twice restores the bytes.
  static void Reset(platform::crypto::Bytes& data, std::string_view unique);
};

}  // namespace qv
