#pragma once
// Objects to bytes and back through up to three layers: XML text, one gzip
// member and AES-CBC-PKCS7, with base64 around the whole for the preferences.
//   plain form (each record):  base64(XML)
//   full form (the whole store): base64(AES(gzip(XML)))
// Encoding never throws: failures log "Error on Serialization: ..." and give
// an empty result, which callers must not store. Decoding never throws and
// logs nothing; the Try forms say why a text was refused.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/crypto/AesCipher.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Gzip.h"
#include "platform/crypto/Md5.h"
#include "platform/serial/Xml.h"
#include "toolkit/DevLog.h"

namespace qv {

using platform::crypto::AesCipher;
using platform::crypto::Bytes;

// The gzip layer: level 9, comment = base64 of the MD5 of the data, local
// wall-clock MTIME, 2048-byte write buffer.
class ZipUtility {
 public:
  static Bytes ZipBytes(std::span<const std::uint8_t> data);
  // nullopt and the reason when the member is damaged (CRC-32, ISIZE, ...).
  static std::optional<Bytes> UnzipBytes(std::span<const std::uint8_t> data,
                                         std::string* why = nullptr);
};

class AESEncryptor {
 public:
  static AesCipher GenerateSymmetricKey() { return AesCipher::Generate(); }
  // No cipher: the bytes unchanged.
  static Bytes Encrypt(std::span<const std::uint8_t> plain, const AesCipher* cipher);
  static std::optional<Bytes> Decrypt(std::span<const std::uint8_t> data, const AesCipher* cipher);
  // Key-material text: UTF-8 of base64(key) + "|" + base64(IV).
  static Bytes GetRijndaelBytes(const AesCipher& cipher);
  // nullopt when the text has no "|", a part is not base64 or a length is wrong.
  static std::optional<AesCipher> GetRijndaelKey(std::span<const std::uint8_t> keyBytes);
};

template <class T>
struct DecodeResult {
  std::optional<T> value;  // set when the text decoded
  std::string error;       // the layer that refused it, or the first entry set aside
  bool partial = false;    // value lacks the entries in setAside
  std::vector<platform::serial::SetAsideEntry> setAside;  // what did not read, with its text
};

class SerializationExtensions {
 public:
  template <class T>
  static std::string SerializeToBase64(const T& obj, bool compress, const AesCipher* encryption) {
    const std::optional<Bytes> bytes = Encode(obj, compress, encryption);
    return bytes ? platform::crypto::Base64Encode(*bytes) : std::string();
  }
  template <class T>
  static Bytes SerializeToByteArray(const T& obj, bool compress, const AesCipher* encryption) {
    return Encode(obj, compress, encryption).value_or(Bytes{});
  }
  // A null object cannot be written: logged, empty result.
  template <class T>
  static std::string SerializeToBase64(const T* obj, bool compress, const AesCipher* encryption) {
    if (!obj) return LogNullObject(), std::string();
    return SerializeToBase64(*obj, compress, encryption);
  }
  template <class T>
  static std::string SerializeToBase64(const std::shared_ptr<T>& obj, bool compress,
                                       const AesCipher* encryption) {
    return SerializeToBase64(obj.get(), compress, encryption);
  }
  // File errors are raised to the caller; an encoding failure writes nothing.
  template <class T>
  static void SerializeToFile(const T& obj, const std::filesystem::path& file, bool compress,
                              const AesCipher* encryption) {
    const std::optional<Bytes> bytes = Encode(obj, compress, encryption);
    if (!bytes) return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + file.string());
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

  template <class T>
  static DecodeResult<T> TryDeserializeFromByteArray(std::span<const std::uint8_t> data,
                                                     bool compressed, const AesCipher* encryption) {
    DecodeResult<T> result;
    Bytes plain;
    if (encryption) {
      std::optional<Bytes> decrypted = AESEncryptor::Decrypt(data, encryption);
      if (!decrypted) return Refuse<T>("cannot decrypt (wrong key or damaged data)");
      plain = std::move(*decrypted);
    } else {
      plain.assign(data.begin(), data.end());
    }
    if (compressed) {
      std::string why;
      std::optional<Bytes> unzipped = ZipUtility::UnzipBytes(plain, &why);
      if (!unzipped) return Refuse<T>("cannot decompress: " + why);
      plain = std::move(*unzipped);
    }
    platform::serial::ReadContext ctx;
    ctx.SetLogging(false);
    T value{};
    const std::string_view text(reinterpret_cast<const char*>(plain.data()), plain.size());
    switch (platform::serial::ReadXmlText(text, value, ctx)) {
      case platform::serial::XmlReadResult::Read:
        result.value = std::move(value);
        if (!ctx.SetAsides().empty()) {
          result.partial = true;
          result.setAside = ctx.SetAsides();
          const platform::serial::SetAsideEntry& first = result.setAside.front();
          result.error = first.field + ": " + first.error;
        }
        return result;
      case platform::serial::XmlReadResult::NotFound:
        return Refuse<T>("no <" + platform::serial::XmlTypeName<T>() + "> element");
      case platform::serial::XmlReadResult::Failed:
        break;
    }
    return Refuse<T>(ctx.Diagnostics().empty() ? "XML rejected" : ctx.Diagnostics().front().Text());
  }
  template <class T>
  static DecodeResult<T> TryDeserializeFromBase64(std::string_view data, bool compressed,
                                                  const AesCipher* encryption) {
    if (data.empty()) return Refuse<T>("empty text");
    const std::optional<Bytes> bytes = platform::crypto::Base64Decode(data);
    if (!bytes) return Refuse<T>("not base64");
    return TryDeserializeFromByteArray<T>(*bytes, compressed, encryption);
  }

  template <class T>
  static T DeserializeFromBase64(std::string_view data, T defaultValue, bool compressed,
                                 const AesCipher* encryption) {
    DecodeResult<T> result = TryDeserializeFromBase64<T>(data, compressed, encryption);
    return result.value ? std::move(*result.value) : std::move(defaultValue);
  }
  template <class T>
  static T DeserializeFromByteArray(std::span<const std::uint8_t> data, T defaultValue,
                                    bool compressed, const AesCipher* encryption) {
    DecodeResult<T> result = TryDeserializeFromByteArray<T>(data, compressed, encryption);
    return result.value ? std::move(*result.value) : std::move(defaultValue);
  }
  // A missing file raises; anything undecodable gives none.
  template <class T>
  static std::optional<T> DeserializeFromFile(const std::filesystem::path& file, bool compressed,
                                              const AesCipher* encryption) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return TryDeserializeFromByteArray<T>(bytes, compressed, encryption).value;
  }

  static Bytes GetMD5(std::span<const std::uint8_t> data);
  static std::string GetMD5asBase64(std::span<const std::uint8_t> data);
  static std::string ToStringBase64(std::span<const std::uint8_t> data) {
    return platform::crypto::Base64Encode(data);
  }
  // Invalid text raises std::invalid_argument.
  static Bytes FromStringBase64(std::string_view text);

 private:
  template <class T>
  static std::optional<Bytes> Encode(const T& obj, bool compress, const AesCipher* encryption) {
    try {
      const std::string xml = platform::serial::ToXmlText(obj);
      Bytes bytes(xml.begin(), xml.end());
      if (compress) bytes = ZipUtility::ZipBytes(bytes);
      return AESEncryptor::Encrypt(bytes, encryption);
    } catch (const std::exception& e) {
      LogFailure(e);
      return std::nullopt;
    }
  }
  template <class T>
  static DecodeResult<T> Refuse(std::string why) {
    DecodeResult<T> result;
    result.error = std::move(why);
    return result;
  }
  static void LogFailure(const std::exception& e);
  static void LogNullObject();
};

}  // namespace qv
