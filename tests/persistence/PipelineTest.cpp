// The full form of the save store, layer by layer, and what damage it survives.
#include <gtest/gtest.h>

#include <string>

#include "PersistenceFixtures.h"
#include "core/SerializationExtensions.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/log/Log.h"

namespace {

using platform::crypto::Bytes;
using Dictionary = qv::SerializableDictionary<std::string, std::string>;

qv::AesCipher TestCipher() { return *qv::AesCipher::Create(Bytes(32, 0x5A), Bytes(16, 0x11)); }

Dictionary OneEntry() {
  Dictionary d;
  d.Add("RunCounter", "3");
  return d;
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(FullForm, GoldenLayers) {
  const qv::AesCipher cipher = TestCipher();
  const std::string text =
      qv::SerializationExtensions::SerializeToBase64(OneEntry(), true, &cipher);
  const std::string xml = platform::serial::ToXmlText(OneEntry());

  const auto sealed = platform::crypto::Base64Decode(text);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size() % 16, 0u);  // cipher blocks only: no IV or length in front
  const auto member = cipher.Decrypt(*sealed);
  ASSERT_TRUE(member);

  const Bytes& g = *member;
  ASSERT_GT(g.size(), 43u);
  EXPECT_EQ(g[0], 0x1F);
  EXPECT_EQ(g[1], 0x8B);
  EXPECT_EQ(g[2], 8);
  EXPECT_EQ(g[3], 0x10);  // FCOMMENT only
  EXPECT_EQ(g[8], 0);     // XFL
  EXPECT_EQ(g[9], 0xFF);  // OS
  const std::string comment(g.begin() + 10, g.begin() + 34);
  EXPECT_EQ(comment,
            platform::crypto::Base64Encode(platform::crypto::Md5(platform::crypto::ToBytes(xml))));
  EXPECT_EQ(g[34], 0);
  EXPECT_EQ(Le32(g, g.size() - 4), xml.size());

  const auto plain = qv::ZipUtility::UnzipBytes(g);
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::string(plain->begin(), plain->end()), xml);

  const Dictionary back =
      qv::SerializationExtensions::DeserializeFromBase64<Dictionary>(text, {}, true, &cipher);
  EXPECT_EQ(back, OneEntry());
}

TEST(FullForm, TamperTable) {
  const Bytes member = qv::SerializationExtensions::SerializeToByteArray(OneEntry(), true, nullptr);
  ASSERT_FALSE(member.empty());
  struct Case {
    const char* name;
    void (*damage)(Bytes&);
    bool reads;
  };
  const Case cases[] = {
      {"untouched", [](Bytes&) {}, true},
      {"ISIZE last byte", [](Bytes& b) { b.back() ^= 0x01; }, false},
      {"CRC-32", [](Bytes& b) { b[b.size() - 8] ^= 0x80; }, false},
      {"comment changed", [](Bytes& b) { b[12] = b[12] == 'A' ? 'B' : 'A'; }, true},
      {"MTIME changed",
       [](Bytes& b) {
         b[4] ^= 0xFF;
         b[7] ^= 0x7F;
       },
       true},
      {"deflate data", [](Bytes& b) { b[36] ^= 0x55; }, false},
      {"truncated", [](Bytes& b) { b.resize(b.size() - 3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes damaged = member;
    c.damage(damaged);
    const auto result = qv::SerializationExtensions::TryDeserializeFromByteArray<Dictionary>(
        damaged, true, nullptr);
    EXPECT_EQ(result.value.has_value(), c.reads) << result.error;
    if (c.reads) { EXPECT_EQ(*result.value, OneEntry()); }
  }
}

TEST(FullForm, WrongKeyOrMissingLayerGivesTheDefault) {
  const qv::AesCipher cipher = TestCipher();
  const qv::AesCipher other = *qv::AesCipher::Create(Bytes(32, 0x5B), Bytes(16, 0x11));
  const std::string text =
      qv::SerializationExtensions::SerializeToBase64(OneEntry(), true, &cipher);
  Dictionary fallback;
  fallback.Add("default", "yes");
  struct Case {
    const char* name;
    std::string text;
    const qv::AesCipher* cipher;
    bool compressed;
  };
  const Case cases[] = {
      {"wrong key", text, &other, true},
      {"no cipher for cipher text", text, nullptr, true},
      {"not base64", "%%%", &cipher, true},
      {"empty", "", &cipher, true},
      {"gzip data read as XML",
       qv::SerializationExtensions::SerializeToBase64(OneEntry(), true, nullptr), nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qv::SerializationExtensions::DeserializeFromBase64<Dictionary>(
                  c.text, fallback, c.compressed, c.cipher),
              fallback);
  }
}

TEST(PlainForm, RecordRoundTripAndEmptyRecord) {
  const persist::WalletState wallet = persist::SampleWallet();
  const std::string text = qv::SerializationExtensions::SerializeToBase64(wallet, false, nullptr);
  EXPECT_EQ(qv::SerializationExtensions::DeserializeFromBase64<persist::WalletState>(
                text, {}, false, nullptr),
            wallet);

  // A record with nothing but defaults still writes its root and reads back.
  const std::string empty =
      qv::SerializationExtensions::SerializeToBase64(persist::ItemRecord{}, false, nullptr);
  persist::ItemRecord fallback{"fallback", 9};
  EXPECT_EQ(qv::SerializationExtensions::DeserializeFromBase64(empty, fallback, false, nullptr),
            persist::ItemRecord{});
}

TEST(PlainForm, EncodingFailuresAreLoggedAndGiveNothing) {
  std::vector<std::string> errors;
  auto previous =
      platform::log::SetCaptureSink([&](platform::LogLevel level, std::string_view line, auto*) {
        if (level == platform::LogLevel::Error) errors.emplace_back(line);
      });
  const persist::ItemRecord* none = nullptr;
  EXPECT_EQ(qv::SerializationExtensions::SerializeToBase64(none, false, nullptr), "");
  persist::ItemRecord bad{std::string("\x02", 1), 1};
  EXPECT_EQ(qv::SerializationExtensions::SerializeToBase64(bad, true, nullptr), "");
  platform::log::SetCaptureSink(previous);
  ASSERT_EQ(errors.size(), 2u);
  for (const std::string& line : errors)
    EXPECT_NE(line.find("Error on Serialization: "), std::string::npos) << line;
}

}  // namespace
