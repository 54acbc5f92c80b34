// The byte layers under the save store: base64, MD5, AES-CBC-PKCS7, gzip.
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/AesCipher.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Gzip.h"
#include "platform/crypto/Md5.h"

namespace {

using platform::crypto::Bytes;
using platform::crypto::ToBytes;

TEST(Base64, KnownVectorsAndStrictDecoding) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(platform::crypto::Base64Encode(ToBytes(plain)), encoded);
    EXPECT_EQ(platform::crypto::Base64Decode(encoded), ToBytes(plain));
  }
  for (const char* bad : {"Zg=", "Zm9v\n", "Zg==Zg==", "Z===", "Zm!v", "=Zm9"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(platform::crypto::Base64Decode(bad).has_value());
  }
}

TEST(Md5, KnownDigest) {
  const auto digest = platform::crypto::Md5(ToBytes("abc"));
  EXPECT_EQ(platform::crypto::Base64Encode(digest), "kAFQmDzST7DWlj99KOF/cg==");
}

TEST(AesCipher, RoundTripPadsToWholeBlocksAndRefusesWrongKeys) {
  const auto cipher = platform::crypto::AesCipher::Create(Bytes(32, 7), Bytes(16, 9));
  ASSERT_TRUE(cipher);
  for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 1000u}) {
    SCOPED_TRACE(length);
    const Bytes plain(length, 0x41);
    const Bytes sealed = cipher->Encrypt(plain);
    EXPECT_EQ(sealed.size(), (length / 16 + 1) * 16);  // PKCS7 always adds padding
    EXPECT_EQ(cipher->Decrypt(sealed), plain);
  }
  const auto other = platform::crypto::AesCipher::Create(Bytes(32, 8), Bytes(16, 9));
  const Bytes sealed = cipher->Encrypt(ToBytes("the whole store in here"));
  const auto opened = other->Decrypt(sealed);
  EXPECT_TRUE(!opened || *opened != ToBytes("the whole store in here"));
  EXPECT_FALSE(cipher->Decrypt(Bytes(15, 0)).has_value());
  EXPECT_FALSE(platform::crypto::AesCipher::Create(Bytes(20, 0), Bytes(16, 0)).has_value());
  EXPECT_FALSE(platform::crypto::AesCipher::Create(Bytes(16, 0), Bytes(8, 0)).has_value());
}

Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

TEST(AesCipher, KnownAnswerOfTheStandardsVector) {
  // NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt): four blocks, then our PKCS7
  // block of sixteen 0x10 bytes.
  const auto cipher = platform::crypto::AesCipher::Create(
      FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
      FromHex("000102030405060708090a0b0c0d0e0f"));
  ASSERT_TRUE(cipher);
  const Bytes plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const Bytes expected = FromHex(
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
      "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"
      "3f461796d6b0d6b2e0c2a72b4d80e644");
  EXPECT_EQ(cipher->Encrypt(plain), expected);
  EXPECT_EQ(cipher->Decrypt(expected), plain);
}

TEST(Gzip, ReadsOtherWritersHeadersAndRejectsTruncation) {
  const Bytes data = ToBytes(std::string(5000, 'x') + "tail");
  platform::crypto::GzipOptions options;
  options.comment = "hello";
  Bytes member = platform::crypto::GzipCompress(data, options);
  EXPECT_EQ(platform::crypto::GzipDecompress(member).data, data);

  // A member with FNAME and FEXTRA as other tools write them.
  Bytes withName = member;
  withName[3] = 0x08 | 0x04;
  Bytes extra = {3, 0, 'a', 'b', 'c', 'n', 'a', 'm', 'e', 0};
  withName.erase(withName.begin() + 10, withName.begin() + 16);  // drop "hello\0"
  withName.insert(withName.begin() + 10, extra.begin(), extra.end());
  EXPECT_EQ(platform::crypto::GzipDecompress(withName).data, data);

  for (std::size_t cut : {std::size_t{0}, std::size_t{9}, member.size() / 2, member.size() - 1}) {
    SCOPED_TRACE(cut);
    const Bytes truncated(member.begin(), member.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(platform::crypto::GzipDecompress(truncated).data.has_value());
  }
  EXPECT_FALSE(
      platform::crypto::GzipDecompress(member, 100).data.has_value());  // over the size cap
}

}  // namespace
