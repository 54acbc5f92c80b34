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
