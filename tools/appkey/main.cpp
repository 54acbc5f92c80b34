// Makes the save store's app key: a random 32-byte AES key and 16-byte IV,
// written as key-material text, masked with the store's SaveKey and base64
// encoded. Run once per product, commit the result to the content settings
// and never change it: saves can only be read with the key they were made with.
#include <cstdio>
#include <exception>
#include <string_view>

#include "core/DeviceStorage.h"
#include "platform/crypto/Base64.h"

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc != 2 || first == "--help" || first == "-h" || first.empty()) {
    std::fprintf(argc == 2 && !first.empty() ? stdout : stderr,
                 "usage: appkey SAVEKEY\n"
                 "Prints a fresh app key for the save store, masked with SAVEKEY (the store's\n"
                 "SaveKey setting, a short ASCII text). Put both in the save store settings.\n");
    return argc == 2 && !first.empty() ? 0 : 2;
  }
  for (const char c : first) {
    if (static_cast<unsigned char>(c) > 0x7F) {
      std::fprintf(stderr, "appkey: SAVEKEY must be ASCII\n");
      return 2;
    }
  }
  try {
    const auto masked = qv::DeviceStorage::GenerateKey(first);
    std::printf("%s\n", platform::crypto::Base64Encode(masked).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "appkey: %s\n", e.what());
    return 1;
  }
  return 0;
}
