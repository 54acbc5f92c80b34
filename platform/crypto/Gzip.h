#pragma once
// One gzip member (RFC 1952) as the save store writes it: FLG = FCOMMENT
// only, XFL 0, OS 0xFF, raw deflate at level 9, CRC-32 and ISIZE trailer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace platform::crypto {

struct GzipOptions {
  std::string comment;            // ISO-8859-1 text; must not hold a NUL
  std::int32_t mtime = 0;         // written as-is (little-endian)
  std::size_t bufferSize = 2048;  // write buffer of the deflate loop
};

Bytes GzipCompress(std::span<const std::uint8_t> data, const GzipOptions& options);

// Local wall-clock seconds since 1970 counted without time-zone correction,
// as the MTIME field of the save store carries it.
std::int32_t LocalWallClockSeconds();

struct GzipResult {
  std::optional<Bytes> data;  // set on success
  std::string error;          // why the member was rejected
};

// Reads exactly one member; header fields other than the flags are ignored,
// CRC-32 and ISIZE are verified, and output past maxOutput is refused.
GzipResult GzipDecompress(std::span<const std::uint8_t> member, std::size_t maxOutput = 64u << 20);

}  // namespace platform::crypto
