// The whole store load: base64 text through AES, gzip and XML into the
// store's dictionary, as the save store reads its preferences entry. The
// first byte picks the layers (full, gzip only, plain) so every layer is
// reached; the key is fixed, as a device's would be.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/SerializableDictionary.h"
#include "core/SerializationExtensions.h"
#include "platform/log/Log.h"

using Dictionary = qv::SerializableDictionary<std::string, std::string>;

namespace {
const qv::AesCipher& Cipher() {
  static const qv::AesCipher cipher = *qv::AesCipher::Create(qv::Bytes(32, 7), qv::Bytes(16, 9));
  return cipher;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::SetCaptureSink([](platform::LogLevel, std::string_view, const platform::Object*) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int layers = data[0] % 3;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const qv::DecodeResult<Dictionary> decoded =
      qv::SerializationExtensions::TryDeserializeFromBase64<Dictionary>(
          text, layers < 2, layers == 0 ? &Cipher() : nullptr);
  if (decoded.value) {
    // What loaded can be saved again.
    if (qv::SerializationExtensions::SerializeToBase64(*decoded.value, layers < 2,
                                                       layers == 0 ? &Cipher() : nullptr)
            .empty())
      __builtin_trap();
  }
  return 0;
}
